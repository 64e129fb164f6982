/*
 * Packs full manifests with the tool, runs "inspect --json" on the result, and checks that the
 * report gives back every authored field. Expected turns each source or picture_source into the
 * size the report shows, and WithoutOffsets drops the offset fields a manifest cannot state.
 * ExpectDataAtOffsets follows each reported offset into the packed file and finds the source's
 * bytes there. Sources is the one table of source files, used both to write them into the folder
 * and to compute expected sizes and contents. A last test checks that slashes, names and booleans
 * in a manifest are stored in their numeric, backslashed form.
 */
#include "PackTestFolder.h"

#include "Manifest.h"
#include "RecordFormats.h"
#include "engine/LittleEndian.h"
#include "engine/PackageWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kindrel {
namespace {

using nlohmann::json;

// Source files of the manifests, relative to the manifest's folder.
const std::map<std::string, std::string> &Sources() {
  // A function-local static, built once. It includes an empty file and files holding NUL bytes
  // (one.jpg's length of 26 is given so its embedded NUL is kept), so the offset checks cover
  // zero-length and NUL-bearing data.
  static const std::map<std::string, std::string> sources = {
      {"files/readme.txt", "Hello, San Andreas\r\n"},
      {"files/empty.bin", ""},
      {"shots/one.jpg", std::string("\xFF\xD8\xFF\xE0 jpeg bytes \0 with NUL", 26)},
      {"shots/two.png", "\x89PNG\r\n\x1A\n picture two"},
      {"pics/1414.png", "\x89PNG 1414"},
      {"pics/1480.png", "\x89PNG 1480 longer picture"},
      {"models/bravura.dff", std::string(3000, '\x5A') + std::string(5, '\0')},
      {"models/bravura.txd", "txd data"},
  };
  return sources;
}

void WriteSources(const PackTestFolder &folder) {
  for (const auto &[path, bytes] : Sources())
    folder.Write(path, bytes);
}

// Every record kind with every field given, as an author would write it.
json InstallerManifest() {
  // The steps are out of numeric order, and N2 appears twice, once empty, so the report must keep
  // the manifest's order and its duplicates; N4 also holds a size of 0.
  return json::parse(R"({
    "info": [
      {"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 9494, "id_game": 2,
       "default_path": "Rockstar Games\\GTA San Andreas", "publish": 1,
       "title": "Bravura Classic",
       "description": "A restored Bravura.\r\nSecond paragraph: \u0436 and tabs\there."},
      {"id": "V2", "screenshots": [{"type": 1, "source": "shots/one.jpg"},
                                   {"type": 4, "source": "shots/two.png"}]},
      {"id": "V3", "name": "Author Name", "mail": "", "web": "http://example.org/author"},
      {"id": "V4", "name": "uploader_1"},
      {"id": "V6", "form": "replace", "default_model": 1480, "pages": [
        {"kind": 1, "text": "[1]\r\nen = All\r\nru = \u0412\u0441\u0435\r\n", "models": []},
        {"kind": 2, "text": "[2]\r\nen = Passenger cars\r\n", "models": [
          {"id": 1414, "picture_source": "pics/1414.png",
           "data": "[1414]\r\nen = Oceanic\r\n[N3]\r\n0 = oceanic.dff\r\n"},
          {"id": 1480, "picture_source": "pics/1480.png",
           "data": "[1480]\r\nen = Bravura\r\n[N6]\r\n2 = BRAVURA\r\n"}]},
        {"kind": -3, "text": "", "models": []}]}
    ],
    "steps": [
      {"id": "N3", "items": [
        {"archive": "models\\gta3.img", "entry": "bravura.dff", "source": "models/bravura.dff"},
        {"archive": "models\\gta3.img", "entry": "bravura.txd", "source": "models/bravura.txd"}]},
      {"id": "N1", "files": [
        {"path": "readme\\bravura.txt", "source": "files/readme.txt"},
        {"path": "data\\empty.dat", "source": "files/empty.bin"}]},
      {"id": "N2", "paths": ["data\\old.dat", "models\\old.txd"]},
      {"id": "N2", "paths": []},
      {"id": "N4", "items": [
        {"archive": "models\\gta3.img", "entry": "old.dff", "size": 0},
        {"archive": "models\\gta3.img", "entry": "old.txd", "size": 4096}]},
      {"id": "N6", "records": [
        {"path": "data\\handling.cfg", "model_link": 2, "search_key": "BRAVURA",
         "replace_value": "1300.0 2200.0 1.7"},
        {"path": "data\\vehicles.ide", "model_link": 1,
         "search_key": "401, bravura,\tbravura, car, BRAVURA, BRAVURA,",
         "replace_value": "null, normal,  10,  0, 0,  -1, 0.7, 0.7,  0"}]},
      {"id": "N5", "records": [
        {"search_type": 0, "replace_type": 2, "path": "data\\gta.dat",
         "search_text": "IMG DATA\\", "replace_text": "IMG DATA\\BRAVURA.IMG", "inserting": 1},
        {"search_type": 2, "replace_type": 3, "path": "data\\x.txt",
         "search_text": "old", "replace_text": "", "inserting": 0}]}
    ]
  })");
}

// An uninstaller's shape: mode 2, the chosen model in its default form.
json UninstallerManifest() {
  // Mode 2, publish 0 and an empty description, with only V1 and a default-form V6 among the info
  // records.
  return json::parse(R"({
    "info": [
      {"id": "V1", "mode": 2, "type_mod": 8, "id_mod": 9494, "id_game": 2,
       "default_path": "C:\\Games\\GTA San Andreas\\", "publish": 0, "title": "Bravura",
       "description": ""},
      {"id": "V6", "form": "default",
       "model": {"id": 1480, "picture_source": "pics/1480.png", "data": "[1480]\r\nen = B\r\n"}}
    ],
    "steps": [
      {"id": "N1", "files": [{"path": "data\\handling.cfg", "source": "files/readme.txt"}]},
      {"id": "N4", "items": [{"archive": "models\\gta3.img", "entry": "bravura.dff", "size": 0}]}
    ]
  })");
}

// What inspect should show for a manifest value: a source file becomes its
// size; everything else stays as written.
json Expected(const json &value) {
  // Arrays map item by item and scalars stay as they are. In objects, "source" becomes "size" and
  // "picture_source" becomes "picture_size", holding the file's length; for example,
  // files/readme.txt gives a size of 20. Sources().at throws for a path that is not in the table.
  if (value.is_array()) {
    json out = json::array();
    for (const json &item : value)
      out.push_back(Expected(item));
    return out;
  }
  if (!value.is_object())
    return value;
  json out = json::object();
  for (const auto &[key, member] : value.items()) {
    if (key == "source")
      out["size"] = Sources().at(member.get<std::string>()).size();
    else if (key == "picture_source")
      out["picture_size"] = Sources().at(member.get<std::string>()).size();
    else
      out[key] = Expected(member);
  }
  return out;
}

// The inspected value without the offsets, which a manifest does not state.
json WithoutOffsets(const json &value) {
  // Drops offset, picture_offset and body_size at every depth, and keeps everything else
  // unchanged.
  if (value.is_array()) {
    json out = json::array();
    for (const json &item : value)
      out.push_back(WithoutOffsets(item));
    return out;
  }
  if (!value.is_object())
    return value;
  json out = json::object();
  for (const auto &[key, member] : value.items()) {
    if (key != "offset" && key != "picture_offset" && key != "body_size")
      out[key] = WithoutOffsets(member);
  }
  return out;
}

// Walks manifest and report side by side and checks that every data offset
// the report gives points at the source file's bytes in the installer.
void ExpectDataAtOffsets(const json &manifest, const json &report, const std::string &installer,
                         int &checked) {
  if (manifest.is_array()) {
    // Array lengths must match before indexing; the ASSERTs return only from this call of the
    // helper.
    ASSERT_TRUE(report.is_array());
    ASSERT_EQ(manifest.size(), report.size());
    for (size_t i = 0; i < manifest.size(); ++i)
      ExpectDataAtOffsets(manifest[i], report[i], installer, checked);
    return;
  }
  if (!manifest.is_object())
    return;
  for (const auto &[key, member] : manifest.items()) {
    if (key == "source" || key == "picture_source") {
      const std::string prefix = key == "source" ? "" : "picture_";
      // "source" pairs with offset and size, and "picture_source" with picture_offset and
      // picture_size, both read from the report object at the same position as the manifest
      // object.
      const size_t offset = report.at(prefix + "offset").get<size_t>();
      const size_t size = report.at(prefix + "size").get<size_t>();
      EXPECT_EQ(installer.substr(offset, size), Sources().at(member.get<std::string>())) << member;
      ++checked;
    } else if (member.is_structured()) {
      // report.at throws when the report lacks a structured key that the manifest has, which fails
      // the test.
      ExpectDataAtOffsets(member, report.at(key), installer, checked);
    }
  }
}

TEST(PackRoundTrip, InspectShowsEveryFieldOfEveryRecordKindAsWritten) {
  PackTestFolder folder;
  WriteSources(folder);
  const json manifest = InstallerManifest();
  // Packs to mod.run in the folder with image.bin as the program image.
  const std::string installer = folder.Pack(manifest);

  int status = -1;
  // Authored removes the V9 record that pack puts first, so the report's info lines up with the
  // manifest's info index by index.
  const json report = PackTestFolder::Authored(folder.InspectJson(installer, &status));
  EXPECT_EQ(status, 0) << report.dump(2);
  EXPECT_EQ(report["complete"], true);
  EXPECT_EQ(report["warnings"], json::array());
  EXPECT_EQ(WithoutOffsets(report["info"]), Expected(manifest["info"]));
  EXPECT_EQ(WithoutOffsets(report["steps"]), Expected(manifest["steps"]));

  const std::string bytes = folder.Read("mod.run");
  const std::string image = folder.Read("image.bin");
  // The package begins right after the image, so its offset equals the image's length.
  EXPECT_EQ(report["package_offset"], image.size());
  EXPECT_EQ(report["file_size"], bytes.size());
  int checked = 0;
  // The whole manifest and report are walked together; only their shared "info" and "steps" keys
  // lead to sources.
  ExpectDataAtOffsets(manifest, report, bytes, checked);
  // 8 are two screenshots, two model pictures, two N3 items and two N1 files, one for each entry
  // of Sources.
  EXPECT_EQ(checked, 8);

  EXPECT_EQ(report["kind"], "installer");
  EXPECT_EQ(report["title"], "Bravura Classic");
  EXPECT_EQ(report["id_mod"], 9494);
  EXPECT_EQ(report["author"], "Author Name");
  EXPECT_EQ(report["uploader"], "uploader_1");

  // The manifest above is meant to cover the whole table of record kinds a
  // manifest takes; the kinds only uninstallers hold cannot be packed.
  std::set<std::string> ids;
  for (const char *section : {"info", "steps"})
    for (const json &record : report[section])
      ids.insert(record["id"].get<std::string>());
  // Adding a record kind that has a build function fails this test until InstallerManifest
  // contains a record of that kind.
  for (const RecordFormat &format : RecordFormats::All()) {
    if (format.build != nullptr) {
      EXPECT_TRUE(ids.count(std::string(format.id))) << format.id;
    }
  }
}

TEST(PackRoundTrip, UninstallerShapeWithTheDefaultModelForm) {
  PackTestFolder folder;
  WriteSources(folder);
  const json manifest = UninstallerManifest();
  int status = -1;
  // Pack returns the output path, which is passed straight to inspect.
  const json report = PackTestFolder::Authored(folder.InspectJson(folder.Pack(manifest), &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(report["kind"], "uninstaller");
  EXPECT_EQ(WithoutOffsets(report["info"]), Expected(manifest["info"]));
  EXPECT_EQ(WithoutOffsets(report["steps"]), Expected(manifest["steps"]));
}

TEST(PackRoundTrip, SlashesBecomeBackslashesAndPictureTypesFollowTheExtension) {
  PackTestFolder folder;
  WriteSources(folder);
  // Leaves out type, description, mail, web and N4's size, and gives the N5 fields as names and
  // true. The N1 source is written with a backslash, and the size check below shows that it still
  // finds files/readme.txt.
  json manifest = json::parse(R"({"info": [
      {"id": "V1", "mode": 1, "type_mod": 0, "id_mod": 1, "id_game": 2,
       "default_path": "Rockstar Games/GTA San Andreas", "publish": 0, "title": "t"},
      {"id": "V2", "screenshots": [{"source": "shots/one.jpg"}, {"source": "shots/two.png"}]},
      {"id": "V3", "name": "only a name"}],
    "steps": [
      {"id": "N1", "files": [{"path": "data/sub/a.txt", "source": "files\\readme.txt"}]},
      {"id": "N2", "paths": ["models/old.txd"]},
      {"id": "N3", "items": [{"archive": "models/gta3.img", "entry": "a.dff",
                              "source": "models/bravura.txd"}]},
      {"id": "N4", "items": [{"archive": "models/gta3.img", "entry": "a.dff"}]},
      {"id": "N5", "records": [{"search_type": "stWholeLine", "replace_type": "rtInsertAfter",
        "path": "data/x.txt", "search_text": "s", "replace_text": "r", "inserting": true}]},
      {"id": "N6", "records": [{"path": "data/handling.cfg", "model_link": 0,
        "search_key": "k", "replace_value": "v"}]}]})");
  const json report = PackTestFolder::Authored(folder.InspectJson(folder.Pack(manifest)));
  ASSERT_EQ(report["complete"], true) << report.dump(2);
  const json &info = report["info"];
  const json &steps = report["steps"];
  EXPECT_EQ(info[0]["default_path"], "Rockstar Games\\GTA San Andreas");
  EXPECT_EQ(info[0]["description"], "");
  // With no type given, the .jpg screenshot gets 1 and the .png gets 4.
  EXPECT_EQ(info[1]["screenshots"][0]["type"], 1);
  EXPECT_EQ(info[1]["screenshots"][1]["type"], 4);
  EXPECT_EQ(info[2]["mail"], "");
  EXPECT_EQ(info[2]["web"], "");
  EXPECT_EQ(steps[0]["files"][0]["path"], "data\\sub\\a.txt");
  EXPECT_EQ(steps[0]["files"][0]["size"], Sources().at("files/readme.txt").size());
  EXPECT_EQ(steps[1]["paths"][0], "models\\old.txd");
  EXPECT_EQ(steps[2]["items"][0]["archive"], "models\\gta3.img");
  EXPECT_EQ(steps[3]["items"][0]["size"], 0);
  // The names stWholeLine and rtInsertAfter are stored as 1 and 2, and true is stored as 1.
  EXPECT_EQ(steps[4]["records"][0]["search_type"], 1);
  EXPECT_EQ(steps[4]["records"][0]["replace_type"], 2);
  EXPECT_EQ(steps[4]["records"][0]["inserting"], 1);
  EXPECT_EQ(steps[4]["records"][0]["path"], "data\\x.txt");
  EXPECT_EQ(steps[5]["records"][0]["path"], "data\\handling.cfg");
}

} // namespace
} // namespace kindrel
