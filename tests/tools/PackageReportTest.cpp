/*
 * Feeds the package inspector damaged and hand-built packages and checks where and why it stops.
 * Each package sits after a fixed image and before a four-byte trailer that gives the package's
 * start offset. The helpers build the package byte by byte: a record is a kind letter and a
 * four-byte number, then its body. PackageReport::Inspect returns a report whose "complete" flag,
 * "stopped" offset and reason, sections and warnings are compared. Some tests also run the
 * command-line "inspect" and check its exit status and text. Offsets in the report are absolute,
 * counted from the file's first byte.
 */
#include "PackTestFolder.h"

#include "PackageReport.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using nlohmann::json;

// Expected stop offsets in the case tables are written from the package start and have
// Image.size() added when compared.
const std::string Image = "IMAGE-BYTES"; // the package starts at offset 11

std::string U32(uint32_t value) {
  return PackTestFolder::U32(value);
}
// Pads text with NUL bytes to a fixed-width field, e.g. Field("t", 1024) is "t" followed by 1023
// NULs; text must not be longer than width.
std::string Field(const std::string &text, size_t width) {
  return text + std::string(width - text.size(), '\0');
}
// A record header: the kind letter, then the number as four bytes, five bytes in all, which is the
// 5 added to record offsets throughout.
std::string Header(char kind, uint32_t number) {
  return std::string(1, kind) + U32(number);
}

// A small installer through the whole tool: V1, one copied file, one delete,
// one archive removal.
json SmallManifest() {
  // The "a.txt" named as the N1 source must exist in the folder before packing, which each test
  // using this manifest does first.
  return json::parse(R"({"info": [
      {"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 7, "id_game": 2,
       "default_path": "SA", "publish": 1, "title": "Small", "description": "d"}],
    "steps": [
      {"id": "N1", "files": [{"path": "data\\a.txt", "source": "a.txt"}]},
      {"id": "N2", "paths": ["data\\b.txt"]},
      {"id": "N4", "items": [{"archive": "models\\gta3.img", "entry": "x.dff"}]}]})");
}

class PackageReportDamage : public ::testing::Test {
protected:
  // Writes image + package + trailer and inspects it.
  json InspectPackage(const std::string &package, uint32_t trailer = uint32_t(Image.size())) {
    // The default trailer equals the image size, so it points at the first package byte; a test
    // passes another value to aim it elsewhere.
    folder.Write("crafted.run", Image + package + U32(trailer));
    // Dumping and parsing back gives a plain json value to compare against expectations.
    return json::parse(PackageReport::Inspect(folder.Path("crafted.run")).dump());
  }
  // Writes the bytes as given, with no image or trailer added, for cases where the trailer itself
  // is under test.
  json InspectBytes(const std::string &bytes) {
    folder.Write("crafted.run", bytes);
    return json::parse(PackageReport::Inspect(folder.Path("crafted.run")).dump());
  }

  PackTestFolder folder;
};

// Cut inside the package while the trailer stays right: every record that
// lies wholly before the cut is reported as in the whole file, and reading
// stops at or before the cut, after the last whole record.
TEST_F(PackageReportDamage, EveryCutOfThePackageStopsWhereTheDataEnds) {
  folder.Write("a.txt", "abc");
  folder.Pack(SmallManifest());
  const std::string whole = folder.Read("mod.run");
  const std::string image = folder.Read("image.bin");
  // The package is what lies between the image and the four-byte trailer of the packed file.
  const std::string package = whole.substr(image.size(), whole.size() - image.size() - 4);
  const json full = json::parse(PackageReport::Inspect(folder.Path("mod.run")).dump());
  // The intact file must read completely, because its records are the reference that every cut is
  // compared with.
  ASSERT_EQ(full["complete"], true);

  for (size_t cut = 0; cut < package.size(); ++cut) {
    SCOPED_TRACE("package cut to " + std::to_string(cut) + " bytes");
    // The trailer stays correct, so only the package is short; with cut 0 the package is empty and
    // the trailer points at its own first byte.
    folder.Write("cut.run", image + package.substr(0, cut) + U32(uint32_t(image.size())));
    const auto result = folder.Run({"inspect", folder.Path("cut.run")});
    // The command line must exit with status 1 for every cut, since no cut keeps the whole
    // package.
    ASSERT_EQ(result.status, 1);
    const json report = json::parse(PackageReport::Inspect(folder.Path("cut.run")).dump());
    ASSERT_EQ(report["complete"], false);
    // end is the first byte after the kept data; the stop must fall between the package start and
    // end, so with cut 0 both bounds are 11 and the stop must be exactly 11.
    const uint64_t end = image.size() + cut;
    const uint64_t stop = report["stopped"]["offset"].get<uint64_t>();
    EXPECT_GE(stop, image.size());
    EXPECT_LE(stop, end);
    EXPECT_NE(result.out.find("STOPPED at offset " + std::to_string(stop) + ": "),
              std::string::npos);

    uint64_t lastWholeEnd = image.size();
    for (const char *section : {"info", "steps"}) {
      for (size_t i = 0; i < full[section].size(); ++i) {
        const json &record = full[section][i];
        // A record spans its five-byte header and its body, so it ends at offset + 5 + body_size.
        const uint64_t recordEnd =
            record["offset"].get<uint64_t>() + 5 + record["body_size"].get<uint64_t>();
        // Records that reach past the cut carry no expectation here.
        if (recordEnd > end)
          continue;
        ASSERT_TRUE(report.contains(section) && report[section].size() > i);
        // A record lying wholly within the kept data must be reported identically, at the same
        // index, as in the whole file.
        EXPECT_EQ(report[section][i], record);
        lastWholeEnd = std::max(lastWholeEnd, recordEnd);
      }
    }
    // Reading must not stop before the end of the last whole record, so nothing that fits is lost.
    EXPECT_GE(stop, lastWholeEnd);
  }
}

// Cut anywhere in the file, trailer included: whatever the last four bytes
// then say, inspection ends without a crash and with failure.
TEST_F(PackageReportDamage, EveryCutOfTheFileFails) {
  folder.Write("a.txt", "abc");
  folder.Pack(SmallManifest());
  const std::string whole = folder.Read("mod.run");
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE("file cut to " + std::to_string(cut) + " bytes");
    // Cuts run from 0 to one byte short of the whole file, so the last four bytes are either too
    // few or taken from other data than the real trailer.
    folder.Write("cut.run", whole.substr(0, cut));
    const auto result = folder.Run({"inspect", folder.Path("cut.run"), "--json"});
    ASSERT_EQ(result.status, 1);
    // With --json the standard output is the report itself, which must still parse and give a
    // non-empty reason.
    const json report = json::parse(result.out);
    EXPECT_EQ(report["complete"], false);
    EXPECT_FALSE(report["stopped"]["reason"].get<std::string>().empty());
  }
}

TEST_F(PackageReportDamage, TrailerThatLeadsNowhere) {
  struct Case {
    const char *name;
    std::string bytes;
    uint64_t offset;
    std::string reason;
  };
  // Zero info records and zero step records make an eight-byte package; with the image the trailer
  // starts at offset 19 and the file is 23 bytes.
  const std::string empty = U32(0) + U32(0);
  // Against that 23-byte file, 24 is past the end, 21 lies in the trailer's own bytes 19 to 22,
  // and 19 points at the trailer, so the package is empty and its info count cannot be read. Files
  // shorter than four bytes stop at offset 0.
  const Case cases[] = {
      {"empty file", "", 0, "too few for the 4-byte trailer"},
      {"three bytes", "abc", 0, "too few for the 4-byte trailer"},
      {"trailer 0", Image + empty + U32(0), 19, "the trailer is 0"},
      {"trailer beyond the end", Image + empty + U32(24), 19, "beyond the end of the file"},
      {"trailer far beyond the end", Image + empty + U32(0xFFFFFFFF), 19,
       "points to offset 4294967295, beyond"},
      {"trailer inside itself", Image + empty + U32(21), 19, "inside the trailer itself"},
      {"trailer at itself", Image + empty + U32(19), 19, "info count: needs 4 bytes, only 0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const json report = InspectBytes(c.bytes);
    EXPECT_EQ(report["complete"], false);
    EXPECT_EQ(report["stopped"]["offset"], c.offset);
    EXPECT_NE(report["stopped"]["reason"].get<std::string>().find(c.reason), std::string::npos)
        << report["stopped"];
  }
  // A path that does not exist still yields a report, incomplete, whose reason carries the system
  // error text.
  const json missing = json::parse(PackageReport::Inspect(folder.Path("none.run")).dump());
  EXPECT_EQ(missing["complete"], false);
  EXPECT_NE(missing["stopped"]["reason"].get<std::string>().find("No such file"),
            std::string::npos);
  // An empty relative name gives the folder's own path, which must be refused as not a regular
  // file.
  const json folderReport = json::parse(PackageReport::Inspect(folder.Path("")).dump());
  EXPECT_EQ(folderReport["complete"], false);
  EXPECT_NE(folderReport["stopped"]["reason"].get<std::string>().find("not a regular file"),
            std::string::npos);
}

TEST_F(PackageReportDamage, CountsAndSizesBeyondTheData) {
  struct Case {
    const char *name;
    std::string package;
    uint64_t offset; // where reading stops, from the package start
    std::string reason;
  };
  const std::string noInfo = U32(0);
  const std::string oneStep = noInfo + U32(1);
  const std::string oneInfo = U32(1);
  // The largest four-byte value, used for every count and size that no data can hold.
  const std::string huge = U32(0xFFFFFFFF);
  // The fixed V1 fields up to the description size: 1 + 4 + 4 + 4 + 1024 + 1 + 1024 = 2062 bytes.
  const std::string v1Head = std::string(1, '\x01') + U32(8) + U32(1) + U32(2) + Field("", 1024) +
                             std::string(1, '\x01') + Field("t", 1024);
  const std::string page = std::string("\x02\x00", 2) + U32(0) + U32(0); // no models, no text
  // Counts are checked against a minimum size per element before any element is read, and the stop
  // is at the count itself. For example, 4294967295 info records of at least five header bytes
  // need 21474836475 bytes, and 65535 pages of at least ten bytes need 655350. A large V6 block
  // count is not rejected up front: the page after the two-byte page count is read, and reading
  // stops at 4 + 5 + 12 + 2 + 10 = 33, where the second block's page would begin.
  const Case cases[] = {
      {"info count", huge, 0, "info count 4294967295 needs at least 21474836475 bytes"},
      {"step count", noInfo + huge, 4, "step count 4294967295 needs at least"},
      {"N1 file count", oneStep + Header('N', 1) + huge, 13, "file count 4294967295"},
      {"N2 path count", oneStep + Header('N', 2) + huge, 13, "path count 4294967295"},
      {"N3 item count", oneStep + Header('N', 3) + huge, 13, "item count 4294967295"},
      {"N4 item count", oneStep + Header('N', 4) + huge, 13, "item count 4294967295"},
      {"N5 record count", oneStep + Header('N', 5) + huge, 13, "record count 4294967295"},
      {"N6 record count", oneStep + Header('N', 6) + huge, 13, "record count 4294967295"},
      {"V2 screenshot count", oneInfo + Header('V', 2) + huge, 9, "screenshot count 4294967295"},
      {"V6 page count", oneInfo + Header('V', 6) + U32(1) + U32(216584) + U32(5) + "\xFF\xFF", 21,
       "page count 65535 needs at least 655350 bytes"},
      {"V6 model count",
       oneInfo + Header('V', 6) + U32(1) + U32(216584) + U32(5) +
           std::string("\x01\x00\x02\x00", 4) + huge + U32(0),
       33, "model count 4294967295"},
      {"V6 block count",
       oneInfo + Header('V', 6) + huge + U32(216584) + U32(5) + std::string("\x01\x00", 2) + page,
       33, "pages[1].kind: needs 2 bytes, only 0 remain"},
      {"V1 description size", oneInfo + Header('V', 1) + v1Head + huge + "abc", 2075,
       "description: needs 4294967295 bytes, only 3 remain"},
      {"N1 file size", oneStep + Header('N', 1) + U32(1) + Field("a", 1024) + huge, 1045,
       "files[0] data: needs 4294967295 bytes"},
      {"N3 data size",
       oneStep + Header('N', 3) + U32(1) + Field("g.img", 1024) + Field("e", 100) + huge, 1145,
       "items[0] data: needs 4294967295 bytes"},
      {"V2 picture size", oneInfo + Header('V', 2) + U32(1) + "\x01" + huge, 18,
       "screenshots[0] picture: needs 4294967295 bytes"},
      {"default model picture size",
       oneInfo + Header('V', 6) + U32(1) + U32(0) + U32(5) + huge + U32(0), 29,
       "model picture: needs 4294967295 bytes"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // In the V1, N1, N3 and V2 size cases the stop is just after the size field, where the data
    // would begin, e.g. the V1 description at 4 + 5 + 2062 + 4 = 2075.
    const json report = InspectPackage(c.package);
    EXPECT_EQ(report["complete"], false);
    EXPECT_EQ(report["stopped"]["offset"], Image.size() + c.offset) << report["stopped"];
    EXPECT_NE(report["stopped"]["reason"].get<std::string>().find(c.reason), std::string::npos)
        << report["stopped"];
  }
}

TEST_F(PackageReportDamage, RecordsThatNoActionReads) {
  struct Case {
    const char *name;
    std::string package;
    uint64_t offset;
    std::string reason;
  };
  // An empty N2 record of nine bytes: its header and a zero path count.
  const std::string n2 = Header('N', 2) + U32(0);
  // The step section starts at 8, after the two counts, so the second step header is at 8 + 9 = 17
  // and the lone info record at 4. The stop is at the offending record's header, or at the first
  // left-over byte.
  const Case cases[] = {
      {"unknown step number", U32(0) + U32(2) + n2 + Header('N', 11) + U32(0), 17,
       "steps[1]: unknown record ID \"N11\""},
      {"unused info number", U32(1) + Header('V', 5), 4, "info[0]: unknown record ID \"V5\""},
      {"unknown letter", U32(1) + Header('\x01', 1), 4, "unknown record ID \"\\x011\""},
      {"step record in the info section", U32(1) + n2, 4, "\"N2\" is a step record"},
      {"info record in the step section", U32(0) + U32(1) + Header('V', 4) + Field("", 1024), 8,
       "\"V4\" is an info record"},
      {"bytes left before the trailer", U32(0) + U32(1) + n2 + "xyz", 17,
       "3 bytes between the last record and the trailer"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const json report = InspectPackage(c.package);
    EXPECT_EQ(report["complete"], false);
    EXPECT_EQ(report["stopped"]["offset"], Image.size() + c.offset) << report["stopped"];
    EXPECT_NE(report["stopped"]["reason"].get<std::string>().find(c.reason), std::string::npos)
        << report["stopped"];
  }
  // What came before the unknown record is still reported.
  const json report = InspectPackage(cases[0].package);
  // The unknown record is listed with its ID although its body could not be read, and the N2
  // before it is whole.
  ASSERT_EQ(report["steps"].size(), 2u);
  EXPECT_EQ(report["steps"][0]["paths"], json::array());
  EXPECT_EQ(report["steps"][1]["id"], "N11");
}

TEST_F(PackageReportDamage, SuspiciousFieldsAreReportedAsWarnings) {
  // Two N2 paths, one climbing out with .. and one filling its whole 1024-byte field with no NUL,
  // then an N1 whose file path has a drive letter and whose data size is 0.
  const std::string package = U32(0) + U32(2) + Header('N', 2) + U32(2) +
                              Field("..\\outside.txt", 1024) + std::string(1024, 'x') +
                              Header('N', 1) + U32(1) + Field("C:\\boot.ini", 1024) + U32(0);
  const json report = InspectPackage(package);
  // Warnings do not stop reading: the package still reads completely.
  EXPECT_EQ(report["complete"], true) << report["stopped"];
  const json &warnings = report["warnings"];
  // One warning per suspicious field, in the order the fields appear in the file.
  ASSERT_EQ(warnings.size(), 3u) << warnings;
  EXPECT_NE(warnings[0].get<std::string>().find("steps[0] (N2) paths[0]: \"..\\outside.txt\" is "
                                                "not a path inside the game folder"),
            std::string::npos);
  // The second path starts at 11 + 4 + 4 + 5 + 4 + 1024 = 1052, an absolute offset.
  EXPECT_NE(warnings[1].get<std::string>().find("paths[1]: fills all 1024 bytes at offset 1052"),
            std::string::npos)
      << warnings[1];
  EXPECT_NE(warnings[2].get<std::string>().find("steps[1] (N1) files[0].path: \"C:\\boot.ini\""),
            std::string::npos)
      << warnings[2];
}

TEST_F(PackageReportDamage, LongTextsAreCutButPassedOverWhole) {
  // 1 << 20 bytes of text and four more, so the part past the kept length can be told apart.
  const std::string description = std::string(1 << 20, 'a') + "TAIL";
  const std::string v1 = Header('V', 1) + std::string(1, '\x01') + U32(8) + U32(1) + U32(2) +
                         Field("", 1024) + std::string(1, '\x01') + Field("t", 1024) +
                         U32(uint32_t(description.size())) + description;
  const json report = InspectPackage(U32(1) + v1 + U32(1) + Header('N', 2) + U32(0));
  ASSERT_EQ(report["complete"], true) << report["stopped"];
  const json &record = report["info"][0];
  // Only the first 1 << 20 bytes are kept, yet description_size gives the full length and the N2
  // after it is still found, so the reader passed over the whole text.
  EXPECT_EQ(record["description"].get<std::string>(), std::string(1 << 20, 'a'));
  EXPECT_EQ(record["description_size"], description.size());
  EXPECT_EQ(report["steps"][0]["id"], "N2");
}

TEST_F(PackageReportDamage, ModelChoiceBlocksRepeatThePages) {
  // Two blocks of one page each; the page count is read once.
  const std::string page = std::string("\x03\x00", 2) + U32(0) + U32(3) + "[3]";
  const std::string v6 =
      Header('V', 6) + U32(2) + U32(216584) + U32(9) + std::string("\x01\x00", 2) + page + page;
  const json report = InspectPackage(U32(1) + v6 + U32(0));
  ASSERT_EQ(report["complete"], true) << report["stopped"];
  const json &record = report["info"][0];
  EXPECT_EQ(record["block_count"], 2);
  EXPECT_EQ(record["page_count"], 1);
  // pages lists the pages of every block in turn, two here.
  ASSERT_EQ(record["pages"].size(), 2u);
  EXPECT_EQ(record["pages"][1]["kind"], 3);
  EXPECT_EQ(record["pages"][1]["text"], "[3]");
}

TEST_F(PackageReportDamage, ListingStopsAtItsLimit) {
  // Nine-byte empty records are the cheapest way to ask for a huge listing.
  const uint32_t count = 100001;
  // No info records, then the step count.
  std::string package = U32(0) + U32(count);
  for (uint32_t i = 0; i < count; ++i)
    package += Header('N', 2) + U32(0);
  const json report = InspectPackage(package);
  EXPECT_EQ(report["complete"], false);
  // The listing holds at most 100000 records; the 100001st is not read.
  EXPECT_EQ(report["steps"].size(), 100000u);
  EXPECT_NE(report["stopped"]["reason"].get<std::string>().find("more than 100000"),
            std::string::npos);
  // The stop is where that record starts: 11 + 8 + 100000 × 9 = 900019.
  EXPECT_EQ(report["stopped"]["offset"], Image.size() + 8 + 100000ull * 9);
}

} // namespace
} // namespace kindrel
