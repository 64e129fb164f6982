/*
 * Builds packages from inline manifests with Manifest::Build into a PackageWriter and checks each
 * record body's bytes at fixed offsets. Integers are read little-endian through LittleEndian, and
 * text fields of fixed width must be padded with NULs to their width. SetUp writes two sources,
 * a.bin with 5 bytes and pic.png with 6, whose sizes and contents reappear inside the bodies. Body
 * flattens a record through PackTestFolder::Flatten, which reads in any parts that refer to files.
 */
#include "PackTestFolder.h"

#include "Manifest.h"
#include "engine/LittleEndian.h"
#include "engine/PackageWriter.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using nlohmann::json;

// Checks the body bytes directly, without the inspector, so that a width
// that the builders and the readers got wrong the same way still shows.
class PackLayout : public ::testing::Test {
protected:
  void SetUp() override {
    // These sizes, 5 and 6, are the size fields checked below, for example U32At(n1, 1028) and the
    // picture sizes in V2 and V6.
    folder.Write("a.bin", "ABCDE");
    folder.Write("pic.png", "PNGPNG");
  }

  // Builds the manifest and returns the writer's records.
  PackageWriter Build(const json &manifest) {
    PackageWriter writer;
    // The folder's own path is the base that relative sources are resolved against; an empty error
    // string means the build succeeded.
    const std::string error = Manifest::Build(manifest, folder.Path(""), writer);
    EXPECT_EQ(error, "");
    return writer;
  }

  static std::string Body(const PackageWriter::Record &record) {
    return PackTestFolder::Flatten(record.body);
  }
  // Reads four bytes at the given byte offset, lowest first.
  static uint32_t U32At(const std::string &bytes, size_t offset) {
    return LittleEndian::ReadU32(reinterpret_cast<const uint8_t *>(bytes.data()) + offset);
  }
  static uint16_t U16At(const std::string &bytes, size_t offset) {
    return LittleEndian::ReadU16(reinterpret_cast<const uint8_t *>(bytes.data()) + offset);
  }
  // A fixed-width field: the text, then NUL bytes to the field's end.
  static void ExpectField(const std::string &bytes, size_t offset, size_t width,
                          const std::string &text) {
    // An ASSERT inside a void helper returns only from this helper, so the calling test goes on to
    // its next check.
    ASSERT_LE(offset + width, bytes.size());
    // For "N" in a 1024-byte field, this checks 1 byte of text and then 1023 NUL bytes.
    EXPECT_EQ(bytes.substr(offset, text.size()), text);
    EXPECT_EQ(bytes.substr(offset + text.size(), width - text.size()),
              std::string(width - text.size(), '\0'))
        << "field at " << offset << " is not NUL-padded";
  }

  PackTestFolder folder;
};

TEST_F(PackLayout, PackageStartsWithCountsAndRecordHeaders) {
  // Five info records, the first V1 with mode 1 and type 8: the package must
  // begin 05 00 00 00 56 01 00 00 00 01 08 00 00 00.
  const json manifest = json::parse(R"({"info": [
      {"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 9494, "id_game": 2,
       "default_path": "", "publish": 1, "title": "T"},
      {"id": "V2", "screenshots": []}, {"id": "V3", "name": ""}, {"id": "V4", "name": ""},
      {"id": "V6", "form": "replace", "default_model": 0, "pages": []}],
    "steps": [{"id": "N2", "paths": []}]})");
  // The whole package is flattened, not a single record, so the counts and record headers around
  // the bodies are checked as well.
  const std::string package = PackTestFolder::Flatten(Build(manifest).Package());
  EXPECT_EQ(package.substr(0, 14),
            std::string("\x05\x00\x00\x00\x56\x01\x00\x00\x00\x01\x08\x00\x00\x00", 14));
  // An empty N2 is its count alone, right behind the step count.
  EXPECT_EQ(package.substr(package.size() - 13),
            std::string("\x01\x00\x00\x00N\x02\x00\x00\x00\x00\x00\x00\x00", 13));
}

TEST_F(PackLayout, InfoBodies) {
  const json manifest = json::parse(R"({"info": [
      {"id": "V1", "mode": 2, "type_mod": 8, "id_mod": 9494, "id_game": 3,
       "default_path": "Games\\SA", "publish": 1, "title": "Title", "description": "D\r\nE"},
      {"id": "V2", "screenshots": [{"source": "pic.png"}]},
      {"id": "V3", "name": "N", "mail": "M", "web": "W"},
      {"id": "V4", "name": "U"},
      {"id": "V6", "form": "replace", "default_model": 77, "pages": [
        {"kind": -2, "text": "[x]", "models": [{"id": 77, "picture_source": "pic.png",
                                                 "data": "dd"}]}]}],
    "steps": []})");
  const PackageWriter writer = Build(manifest);
  ASSERT_EQ(writer.InfoRecords().size(), 5u);

  const std::string v1 = Body(writer.InfoRecords()[0]);
  // The 2066 bytes are a mode byte at 0, three u32 values at 1, 5 and 9, a 1024-byte path at 13, a
  // publish byte at 1037, a 1024-byte title at 1038 and a description length at 2062. The
  // description "D\r\nE" adds 4 more.
  ASSERT_EQ(v1.size(), 2066u + 4);
  EXPECT_EQ(v1[0], 2);
  EXPECT_EQ(U32At(v1, 1), 8u);
  EXPECT_EQ(U32At(v1, 5), 9494u);
  EXPECT_EQ(U32At(v1, 9), 3u);
  ExpectField(v1, 13, 1024, "Games\\SA");
  EXPECT_EQ(v1[1037], 1);
  ExpectField(v1, 1038, 1024, "Title");
  EXPECT_EQ(U32At(v1, 2062), 4u);
  EXPECT_EQ(v1.substr(2066), "D\r\nE");

  const std::string v2 = Body(writer.InfoRecords()[1]);
  // With no type given, the screenshot's type byte is 4 for this .png source; the count and size
  // come before the picture bytes.
  EXPECT_EQ(v2, PackTestFolder::U32(1) + "\x04" + PackTestFolder::U32(6) + "PNGPNG");

  const std::string v3 = Body(writer.InfoRecords()[2]);
  // V3 is three 1024-byte fields (name, mail, web) with nothing else; V4 is one.
  ASSERT_EQ(v3.size(), 3072u);
  ExpectField(v3, 0, 1024, "N");
  ExpectField(v3, 1024, 1024, "M");
  ExpectField(v3, 2048, 1024, "W");
  const std::string v4 = Body(writer.InfoRecords()[3]);
  ASSERT_EQ(v4.size(), 1024u);
  ExpectField(v4, 0, 1024, "U");

  const std::string replace = Body(writer.InfoRecords()[4]);
  EXPECT_EQ(U32At(replace, 0), 1u);      // block count
  EXPECT_EQ(U32At(replace, 4), 216584u); // replace marker
  EXPECT_EQ(U32At(replace, 8), 77u);     // default model
  EXPECT_EQ(U16At(replace, 12), 1u);     // page count
  // The page kind is stored as 16 bits and is read back as signed, so -2 must round-trip through
  // two's complement.
  EXPECT_EQ(int16_t(U16At(replace, 14)), -2);
  EXPECT_EQ(U32At(replace, 16), 1u); // model count
  EXPECT_EQ(U32At(replace, 20), 3u); // text size
  EXPECT_EQ(replace.substr(24, 3), "[x]");
  // The 3 text bytes end at 27, where the model id follows. Then come the picture size at 31 and
  // the data size at 35, so both sizes precede both payloads, which start at 39.
  EXPECT_EQ(U32At(replace, 27), 77u);
  EXPECT_EQ(U32At(replace, 31), 6u); // picture size
  EXPECT_EQ(U32At(replace, 35), 2u); // data size
  EXPECT_EQ(replace.substr(39), "PNGPNGdd");

  // A package holds one V6: the default form is built on its own.
  const PackageWriter defaultForm = Build(json::parse(R"({"info": [{"id": "V6", "form": "default",
      "model": {"id": 78, "picture_source": "pic.png", "data": "ddd"}}], "steps": []})"));
  ASSERT_EQ(defaultForm.InfoRecords().size(), 1u);
  const std::string fallback = Body(defaultForm.InfoRecords()[0]);
  // The default form has the same shape as a replace body with one model, except that 0 stands
  // where the replace form has 216584, and there is no default model, page count or page text.
  EXPECT_EQ(fallback, PackTestFolder::U32(1) + PackTestFolder::U32(0) + PackTestFolder::U32(78) +
                          PackTestFolder::U32(6) + PackTestFolder::U32(3) + "PNGPNGddd");
}

TEST_F(PackLayout, StepBodies) {
  const json manifest = json::parse(R"({"info": [], "steps": [
      {"id": "N1", "files": [{"path": "d\\a", "source": "a.bin"}]},
      {"id": "N2", "paths": ["p1", "p2"]},
      {"id": "N3", "items": [{"archive": "m\\g.img", "entry": "e.dff", "source": "a.bin"}]},
      {"id": "N4", "items": [{"archive": "m\\g.img", "entry": "e.dff", "size": 9}]},
      {"id": "N5", "records": [{"search_type": 2, "replace_type": 1, "path": "f",
        "search_text": "s", "replace_text": "r", "inserting": 1}]},
      {"id": "N6", "records": [{"path": "h", "model_link": 4, "search_key": "k",
        "replace_value": "v"}]}]})");
  const PackageWriter writer = Build(manifest);
  // Step records come out in manifest order, one per step.
  ASSERT_EQ(writer.StepRecords().size(), 6u);
  std::vector<std::string> bodies;
  for (const PackageWriter::Record &record : writer.StepRecords()) {
    EXPECT_EQ(record.kind, 'N');
    bodies.push_back(Body(record));
  }
  // A step's number is the digit of its id, here 5 for N5.
  EXPECT_EQ(writer.StepRecords()[4].number, 5u);

  const std::string &n1 = bodies[0];
  // N1: a 4-byte file count, a 1024-byte path, a 4-byte size at 1028 and then the 5 bytes of
  // a.bin.
  ASSERT_EQ(n1.size(), 4u + 1028 + 5);
  EXPECT_EQ(U32At(n1, 0), 1u);
  ExpectField(n1, 4, 1024, "d\\a");
  EXPECT_EQ(U32At(n1, 1028), 5u);
  EXPECT_EQ(n1.substr(1032), "ABCDE");

  const std::string &n2 = bodies[1];
  // N2: a count, then a 1024-byte field per path.
  ASSERT_EQ(n2.size(), 4u + 2 * 1024);
  EXPECT_EQ(U32At(n2, 0), 2u);
  ExpectField(n2, 4, 1024, "p1");
  ExpectField(n2, 1028, 1024, "p2");

  const std::string &n3 = bodies[2];
  // N3: a 1024-byte archive, a 100-byte entry at 1028 and a size at 1128, which makes 1128 bytes
  // per item before the data at 1132.
  ASSERT_EQ(n3.size(), 4u + 1128 + 5);
  ExpectField(n3, 4, 1024, "m\\g.img");
  ExpectField(n3, 1028, 100, "e.dff");
  EXPECT_EQ(U32At(n3, 1128), 5u);
  EXPECT_EQ(n3.substr(1132), "ABCDE");

  const std::string &n4 = bodies[3];
  // N4 has the same fields but takes its size from the manifest (9), and no data follows.
  ASSERT_EQ(n4.size(), 4u + 1128);
  ExpectField(n4, 1028, 100, "e.dff");
  EXPECT_EQ(U32At(n4, 1128), 9u);

  const std::string &n5 = bodies[4];
  // N5's 3081 bytes are two u32 types at 4 and 8, three 1024-byte fields at 12, 1036 and 2060, and
  // an inserting byte at 3084.
  ASSERT_EQ(n5.size(), 4u + 3081);
  EXPECT_EQ(U32At(n5, 4), 2u);
  EXPECT_EQ(U32At(n5, 8), 1u);
  ExpectField(n5, 12, 1024, "f");
  ExpectField(n5, 1036, 1024, "s");
  ExpectField(n5, 2060, 1024, "r");
  EXPECT_EQ(n5[3084], 1);

  const std::string &n6 = bodies[5];
  // N6's 3073 bytes are a 1024-byte path, a model_link byte at 1028, and a 1024-byte key and value
  // at 1029 and 2053.
  ASSERT_EQ(n6.size(), 4u + 3073);
  ExpectField(n6, 4, 1024, "h");
  EXPECT_EQ(n6[1028], 4);
  ExpectField(n6, 1029, 1024, "k");
  ExpectField(n6, 2053, 1024, "v");
}

TEST_F(PackLayout, TextThatFillsTheFieldButTheTerminatorFits) {
  // 1023 characters leave room for exactly one NUL in a 1024-byte field. Build's empty-error check
  // shows the text is accepted, and ExpectField checks that byte 1027 is that NUL.
  const std::string longest(1023, 'x');
  const json manifest = {{"info", json::array()},
                         {"steps", {{{"id", "N2"}, {"paths", {longest}}}}}};
  const std::string n2 = Body(Build(manifest).StepRecords()[0]);
  ExpectField(n2, 4, 1024, longest);
}

} // namespace
} // namespace kindrel
