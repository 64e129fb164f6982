// The inspector on the records that put lines of text files back (N8), which
// only uninstallers hold, and the pack tool refusing them in manifests.
#include "PackTestFolder.h"

#include "PackageReport.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using nlohmann::json;

// Bytes before the package; the trailer built by Uninstaller gives their length, 11, as the
// package start.
const std::string Image = "IMAGE-BYTES";

std::string U32(uint32_t value) {
  return PackTestFolder::U32(value);
}
// Pads text with NULs to the given width; text must not be longer than width.
std::string Field(const std::string &text, size_t width) {
  return text + std::string(width - text.size(), '\0');
}
std::string Line(const std::string &bytes) {
  return U32(uint32_t(bytes.size())) + bytes; // byte count, the line with its end
}

// An N8 body: two files, one single-byte and one UTF-16 LE.
std::string RestoreBody() {
  const std::string wide = std::string("k\0e\0y\0=\0\x36\0\r\0\n\0", 14); // "key=6\r\n"
  const std::string wideOld = std::string("k\0\r\0\n\0", 6);              // "k\r\n"
  // Each file is a 1024-byte path, one encoding byte and a hunk count. Each hunk is a position,
  // the counts of lines after and before, then those lines, the after lines first.
  return U32(2) +                                                         // file count
         Field("data\\handling.cfg", 1024) + std::string(1, '\0') +       // path, single-byte
         U32(2) +                                                         // hunk count
         U32(3) + U32(1) + U32(1) +                            // position, after and before counts
         Line("OCEANIC 1\r\n") + Line("OCEANIC\t1900.0\r\n") + // after, before
         U32(7) + U32(1) + U32(0) +                            // an inserted line
         Line("; added\n") +                                   //
         Field("data\\text.txt", 1024) + std::string(1, '\x02') + // path, UTF-16 LE
         U32(1) +                                                 // hunk count
         U32(0) + U32(1) + U32(1) + Line(wide) + Line(wideOld);
}

// Image, V1 of an uninstaller, and the given step records.
std::string Uninstaller(const std::string &steps, uint32_t stepCount) {
  // The same V1 as in the N9 tests, 2071 bytes with its header; the report gives a file that holds
  // it the kind "uninstaller".
  const std::string v1 = std::string("V") + U32(1) + std::string(1, '\x02') + U32(8) + U32(1) +
                         U32(2) + Field("", 1024) + std::string(1, '\x01') + Field("t", 1024) +
                         U32(0);
  return Image + U32(1) + v1 + U32(stepCount) + steps + U32(uint32_t(Image.size()));
}

TEST(RestoreLinesReport, ShowsEachFileWithItsLinesAfterAndBefore) {
  PackTestFolder folder;
  folder.Write("Uninstall mod.run", Uninstaller("N" + U32(8) + RestoreBody(), 1));
  const json report = folder.InspectJson(folder.Path("Uninstall mod.run"));
  ASSERT_EQ(report["complete"], true) << report.dump(2);
  EXPECT_EQ(report["kind"], "uninstaller");
  const json &record = report["steps"][0];
  EXPECT_EQ(record["id"], "N8");
  EXPECT_EQ(record["body_size"], RestoreBody().size());
  // UTF-16 LE lines appear decoded, single-byte lines keep their bytes, and line ends stay in
  // both. A hunk with no before lines lists an empty array.
  const json expected = json::parse(R"([
    {"path": "data\\handling.cfg", "encoding": "single-byte", "hunks": [
      {"position": 3, "after": ["OCEANIC 1\r\n"], "before": ["OCEANIC\t1900.0\r\n"]},
      {"position": 7, "after": ["; added\n"], "before": []}]},
    {"path": "data\\text.txt", "encoding": "UTF-16 LE", "hunks": [
      {"position": 0, "after": ["key=6\r\n"], "before": ["k\r\n"]}]}])");
  EXPECT_EQ(record["files"], expected) << record["files"].dump(2);

  const auto text = folder.Run({"inspect", folder.Path("Uninstall mod.run")});
  EXPECT_EQ(text.status, 0);
  // The text output escapes control characters inside lines and shows how many after and before
  // lines each hunk has.
  for (const char *shown :
       {"[0] N8 at ", "path: \"data\\handling.cfg\"", "encoding: \"UTF-16 LE\"", "position: 3",
        "after: 1", "[0] \"OCEANIC 1\\r\\n\"", "[0] \"OCEANIC\\t1900.0\\r\\n\"", "before: 0"})
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
}

TEST(RestoreLinesReport, EveryCutOfTheRecordStopsWithinIt) {
  PackTestFolder folder;
  const std::string body = RestoreBody();
  // 2095, as in the N9 tests: the step records start at 2090, plus the five-byte header.
  const uint64_t bodyAt = Uninstaller("", 0).size() - 4 + 5; // after the record's header
  for (size_t cut = 0; cut < body.size(); ++cut) {
    SCOPED_TRACE("body cut to " + std::to_string(cut) + " bytes");
    folder.Write("cut.run", Uninstaller("N" + U32(8) + body.substr(0, cut), 1));
    const json report = json::parse(PackageReport::Inspect(folder.Path("cut.run")).dump());
    ASSERT_EQ(report["complete"], false);
    const uint64_t stop = report["stopped"]["offset"].get<uint64_t>();
    EXPECT_GE(stop, bodyAt - 5);
    // The stop lies between the record's header and the last kept byte.
    EXPECT_LE(stop, bodyAt + cut);
    EXPECT_NE(report["stopped"]["reason"].get<std::string>().find("steps[0] (N8)"),
              std::string::npos)
        << report["stopped"];
  }
  // Counts no file could hold stop at the count itself.
  folder.Write("huge.run", Uninstaller("N" + U32(8) + U32(0xFFFFFFFF), 1));
  const json report = json::parse(PackageReport::Inspect(folder.Path("huge.run")).dump());
  // The stop is at bodyAt, where the file count sits, not after it.
  EXPECT_EQ(report["stopped"]["offset"], bodyAt);
  EXPECT_NE(report["stopped"]["reason"].get<std::string>().find("file count 4294967295"),
            std::string::npos);
}

TEST(RestoreLinesReport, AManifestCannotAskForIt) {
  PackTestFolder folder;
  // Even with an empty file list, N8 is refused by the pack command.
  folder.Write("manifest.json", R"({"info": [], "steps": [{"id": "N8", "files": []}]})");
  const auto result = folder.Run({"pack", folder.Path("manifest.json"), "-o",
                                  folder.Path("out.run"), "--image", folder.Image()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("steps[0].id: \"N8\" is written into uninstallers only"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(folder.Dir().Exists("out.run"));
}

} // namespace
} // namespace kindrel
