// The inspector on the records that put an archive back (N9), which only
// uninstallers hold; the pack tool refusing them in manifests, and refusing
// archive entries without a name.
#include "PackTestFolder.h"

#include "PackageReport.h"

#include <gtest/gtest.h>

#include <utility>

namespace kindrel {
namespace {

using nlohmann::json;

// Bytes before the package; the trailer built by Uninstaller gives their length, 11, as the
// package start.
const std::string Image = "IMAGE-BYTES";

std::string U32(uint32_t value) {
  return PackTestFolder::U32(value);
}
// Eight bytes: the low 32 bits, then the high 32 bits, each written through U32.
std::string U64(uint64_t value) {
  return U32(uint32_t(value)) + U32(uint32_t(value >> 32));
}
// Pads text with NULs to the given width; text must not be longer than width.
std::string Field(const std::string &text, size_t width) {
  return text + std::string(width - text.size(), '\0');
}

// An N9 body of a San Andreas item that replaced "a.dff": the header, two
// chunks (the entry's former data and its former directory record), the end.
std::string RestoreBody() {
  const std::string former = U32(1) + U32(2) + Field("a.dff", 24); // offset, sectors, name
  // The fields before the chunks take 1024 + 2 + 100 + 32 + 40 + 32 + 1 = 1231 bytes, where the
  // tests expect the first chunk. Each chunk is a one-byte file, an eight-byte offset, a four-byte
  // size and the data, so its header is 13 bytes.
  return Field("models\\gta3.img", 1024) +                         // archive
         std::string("\x02\x03", 2) +                              // layout SA, undo: put back
         Field("a.dff", 100) +                                     // entry
         former +                                                  // former record
         U64(6144) + U64(0) + U64(2048) +                          // lengths before, keep
         U64(10240) + U64(0) +                                     // lengths after
         std::string(31, '\0') + "\xAB" +                          // digest
         std::string(1, '\x01') +                                  // done
         std::string(1, '\x01') + U64(2048) + U32(4) + "DATA" +    // chunk in the .img
         std::string(1, '\x01') + U64(8) + U32(2) + "RE" +         //
         std::string(1, '\0');                                     // end
}

// Image, V1 of an uninstaller, and the given step records.
std::string Uninstaller(const std::string &steps, uint32_t stepCount) {
  // With its five-byte header this V1 takes 2071 bytes and ends in a description size of 0.
  const std::string v1 = std::string("V") + U32(1) + std::string(1, '\x02') + U32(8) + U32(1) +
                         U32(2) + Field("", 1024) + std::string(1, '\x01') + Field("t", 1024) +
                         U32(0);
  // One info record, then the step count and steps. With no steps the file is 11 + 4 + 2071 + 4 +
  // 4 = 2094 bytes.
  return Image + U32(1) + v1 + U32(stepCount) + steps + U32(uint32_t(Image.size()));
}

TEST(RestoreArchiveReport, ShowsTheHeaderAndEveryChunk) {
  PackTestFolder folder;
  folder.Write("Uninstall mod.run", Uninstaller("N" + U32(9) + RestoreBody(), 1));
  const json report = folder.InspectJson(folder.Path("Uninstall mod.run"));
  ASSERT_EQ(report["complete"], true) << report.dump(2);
  json record = report["steps"][0];
  EXPECT_EQ(record["id"], "N9");
  EXPECT_EQ(record["body_size"], RestoreBody().size());
  // Chunks begin after the record's five-byte header and the 1231 bytes of fixed fields.
  const uint64_t chunksAt = record["offset"].get<uint64_t>() + 5 + 1231;
  // The digest's 32 bytes appear as 64 hex digits: 31 zero bytes give 62 zeros, then "ab". Each
  // data_offset skips a 13-byte chunk header, so the second is chunksAt + 13 + 4 + 13.
  const json expected = {
      {"archive", "models\\gta3.img"},
      {"layout", "SA"},
      {"undo", "put back"},
      {"entry", "a.dff"},
      {"former_record", {{"offset", 1}, {"sectors", 2}, {"name", "a.dff"}}},
      {"img_length_before", 6144},
      {"dir_length_before", 0},
      {"keep_length", 2048},
      {"img_length_after", 10240},
      {"dir_length_after", 0},
      {"digest", std::string(62, '0') + "ab"},
      {"done", true},
      {"chunks",
       {{{"file", "img"}, {"offset", 2048}, {"size", 4}, {"data_offset", chunksAt + 13}},
        {{"file", "img"}, {"offset", 8}, {"size", 2}, {"data_offset", chunksAt + 13 + 4 + 13}}}},
  };
  // Position and size fields are removed so the decoded content can be compared as one object.
  for (const char *key : {"id", "offset", "body_size"})
    record.erase(key);
  EXPECT_EQ(record, expected) << record.dump(2);

  // The text output must show the same fields, with the chunk count and one line per chunk.
  const auto text = folder.Run({"inspect", folder.Path("Uninstall mod.run")});
  EXPECT_EQ(text.status, 0);
  for (const char *shown : {"[0] N9 at ", "archive: \"models\\gta3.img\"", "undo: \"put back\"",
                            "former_record:", "chunks: 2", "[1] file \"img\", offset 8, size 2"})
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
}

TEST(RestoreArchiveReport, EveryCutOfTheRecordStopsWithinIt) {
  PackTestFolder folder;
  const std::string body = RestoreBody();
  // The step records of the stepless file would start 4 bytes before its trailer, at 2090; the
  // body follows the five-byte header, at 2095.
  const uint64_t bodyAt = Uninstaller("", 0).size() - 4 + 5; // after the record's header
  // Every cut leaves the N9 body short, so the stop must fall between the record's header and the
  // last kept byte, and the reason must name the record.
  for (size_t cut = 0; cut < body.size(); ++cut) {
    SCOPED_TRACE("body cut to " + std::to_string(cut) + " bytes");
    folder.Write("cut.run", Uninstaller("N" + U32(9) + body.substr(0, cut), 1));
    const json report = json::parse(PackageReport::Inspect(folder.Path("cut.run")).dump());
    ASSERT_EQ(report["complete"], false);
    const uint64_t stop = report["stopped"]["offset"].get<uint64_t>();
    EXPECT_GE(stop, bodyAt - 5);
    EXPECT_LE(stop, bodyAt + cut);
    EXPECT_NE(report["stopped"]["reason"].get<std::string>().find("steps[0] (N9)"),
              std::string::npos)
        << report["stopped"];
  }
  // A chunk of a file the record cannot name stops at its file byte.
  std::string bad = body;
  const size_t firstChunk = 1231;
  // The first chunk's file byte sits at 1231 in the body.
  bad[firstChunk] = '\x07';
  folder.Write("bad.run", Uninstaller("N" + U32(9) + bad, 1));
  const json report = json::parse(PackageReport::Inspect(folder.Path("bad.run")).dump());
  // The stop is at that file byte itself, bodyAt + 1231, not at the record start.
  EXPECT_EQ(report["stopped"]["offset"], bodyAt + firstChunk);
  EXPECT_NE(report["stopped"]["reason"].get<std::string>().find("chunks[0]: file 7"),
            std::string::npos)
      << report["stopped"];
}

TEST(RestoreArchiveReport, AManifestCannotAskForIt) {
  PackTestFolder folder;
  // A manifest that asks for N9 must fail before any output file is written.
  folder.Write("manifest.json", R"({"info": [], "steps": [{"id": "N9"}]})");
  const auto result = folder.Run({"pack", folder.Path("manifest.json"), "-o",
                                  folder.Path("out.run"), "--image", folder.Image()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("steps[0].id: \"N9\" is written into uninstallers only"),
            std::string::npos)
      << result.err;
  // No partial output is left behind after the refusal.
  EXPECT_FALSE(folder.Dir().Exists("out.run"));
}

TEST(RestoreArchiveReport, AnArchiveEntryNeedsAName) {
  // In each manifest the first item is valid and the second has an empty entry, so the error must
  // name items[1].
  const std::pair<const char *, const char *> manifests[] = {
      {"N3", R"({"info": [], "steps": [{"id": "N3", "items": [
           {"archive": "models/gta3.img", "entry": "a.dff", "source": "a.dff"},
           {"archive": "models/gta3.img", "entry": "", "source": "a.dff"}]}]})"},
      {"N4", R"({"info": [], "steps": [{"id": "N4", "items": [
           {"archive": "models/gta3.img", "entry": "a.dff"},
           {"archive": "models/gta3.img", "entry": ""}]}]})"},
  };
  for (const auto &[id, manifest] : manifests) {
    SCOPED_TRACE(manifest);
    // A fresh folder per manifest, so the out.run check sees only this case.
    PackTestFolder folder;
    // The source file that the N3 items name.
    folder.Write("a.dff", "data");
    folder.Write("manifest.json", manifest);
    const auto result = folder.Run({"pack", folder.Path("manifest.json"), "-o",
                                    folder.Path("out.run"), "--image", folder.Image()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("steps[0] (" + std::string(id) +
                              ") items[1].entry: an archive entry needs a name"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(folder.Dir().Exists("out.run"));
  }
}

} // namespace
} // namespace kindrel
