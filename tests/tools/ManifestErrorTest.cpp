/*
 * Feeds faulty manifests to the pack command and checks that each one is refused. A refusal must
 * exit with 1, name the fault by its JSON location (for example steps[0].files[0].sorce) before
 * the message, and leave no output installer. Two helpers build the faulty manifests: one makes a
 * valid V1 description with a single member replaced, the other wraps raw step text in an
 * otherwise empty manifest. A second test checks that members starting with an underscore are
 * accepted at every level of the manifest.
 */
#include "PackTestFolder.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// A manifest of one valid V1 record with one member set to the given JSON.
std::string WithDescription(const char *key, const char *value) {
  // Every field a V1 record needs is present, so a case that replaces one member makes that member
  // the only fault.
  nlohmann::json v1 = {{"id", "V1"},   {"mode", 1},          {"type_mod", 8}, {"id_mod", 1},
                       {"id_game", 2}, {"default_path", ""}, {"publish", 1},  {"title", "T"}};
  // The value is parsed as JSON, so a case can pass null, a quoted string, a fraction or an
  // out-of-range number.
  v1[key] = nlohmann::json::parse(value);
  return nlohmann::json{{"info", nlohmann::json::array({v1})}, {"steps", nlohmann::json::array()}}
      .dump();
}

std::string Steps(const std::string &steps) {
  // The steps text is spliced in raw, so it may hold several comma-separated records, and a
  // location such as steps[2] can then be tested.
  return R"({"info": [], "steps": [)" + steps + "]}";
}

// One faulty manifest and the refusal it must produce.
struct Case {
  const char *name;
  std::string manifest; // JSON text
  std::string location; // what the message must start with; empty: the manifest file
  std::string message;  // what the message must contain after it
};

TEST(ManifestErrors, EachFaultIsNamedByItsLocation) {
  // 1030 bytes is 7 over the 1023-byte path limit in the messages; 100 is one over the 99-byte
  // entry limit.
  const std::string longPath(1030, 'p');
  const std::string longEntry(100, 'e');
  // The locations use the indexes of the record in the input: the long path sits in the third step
  // and is reported as steps[2]. The absolute path "/etc/passwd" is reported with backslashes as
  // "\etc\passwd". The two V3 records are caught as duplicates even with a V1 between them. The
  // syntax-error case has an empty location, so its prefix is the manifest path.
  const Case cases[] = {
      {"unknown step ID", Steps(R"({"id": "N11"})"), "steps[0].id",
       "unknown record ID \"N11\"; steps takes N1, N2, N3, N4, N5, N6"},
      {"kind only uninstallers hold", Steps(R"({"id": "N7", "folders": ["a"]})"), "steps[0].id",
       "\"N7\" is written into uninstallers only; steps takes N1, N2, N3, N4, N5, N6"},
      {"unknown info ID", R"({"info": [{"id": "V5"}], "steps": []})", "info[0].id",
       "unknown record ID \"V5\""},
      {"step record among the info", R"({"info": [{"id": "N1", "files": []}], "steps": []})",
       "info[0].id", "\"N1\" is a step record; put it under \"steps\""},
      {"info record among the steps", Steps(R"({"id": "V4", "name": "x"})"), "steps[0].id",
       "is an info record"},
      {"ID of the wrong type", Steps(R"({"id": 1})"), "steps[0].id", "expected a string, found 1"},
      {"missing record field", R"({"info": [{"id": "V1", "mode": 1}], "steps": []})",
       "info[0].type_mod", "required field is missing"},
      {"missing title", WithDescription("title", R"(null)"), "info[0].title",
       "expected a string, found null"},
      {"number given as text", WithDescription("id_mod", R"("9494")"), "info[0].id_mod",
       "expected a whole number from 0 to 4294967295, found a string"},
      {"negative number", WithDescription("id_game", R"(-1)"), "info[0].id_game", "found -1"},
      {"fraction", WithDescription("type_mod", R"(1.5)"), "info[0].type_mod", "found 1.5"},
      {"byte out of range", WithDescription("mode", R"(256)"), "info[0].mode",
       "expected a whole number from 0 to 255, found 256"},
      {"NUL inside a text", WithDescription("title", R"("a\u0000b")"), "info[0].title",
       "contains a NUL character"},
      {"unknown field", Steps(R"({"id": "N1", "files": [{"path": "a", "sorce": "a.txt"}]})"),
       "steps[0].files[0].sorce", "unknown field (known here: path, source)"},
      {"path too long",
       Steps(R"({"id": "N2", "paths": []}, {"id": "N2", "paths": []},
                {"id": "N1", "files": [{"path": ")" +
             longPath + R"(", "source": "a.txt"}]})"),
       "steps[2].files[0].path", "1030 bytes, at most 1023 fit"},
      {"entry name too long",
       Steps(R"({"id": "N4", "items": [{"archive": "m\\g.img", "entry": ")" + longEntry +
             R"("}]})"),
       "steps[0].items[0].entry", "100 bytes, at most 99 fit"},
      {"absolute path", Steps(R"({"id": "N2", "paths": ["ok.txt", "/etc/passwd"]})"),
       "steps[0].paths[1]", "absolute path \"\\etc\\passwd\" refused"},
      {"drive letter", Steps(R"({"id": "N2", "paths": ["C:\\Windows\\win.ini"]})"),
       "steps[0].paths[0]", "has a drive letter or colon"},
      {"parent component",
       Steps(R"({"id": "N6", "records": [{"path": "data/../../x.cfg", "model_link": 1,
                 "search_key": "k", "replace_value": "v"}]})"),
       "steps[0].records[0].path", "has a \"..\" component"},
      {"empty path", Steps(R"({"id": "N2", "paths": [""]})"), "steps[0].paths[0]", "empty path"},
      {"missing source file",
       Steps(R"({"id": "N1", "files": [{"path": "a", "source": "files/missing.txt"}]})"),
       "steps[0].files[0].source", "cannot read files/missing.txt"},
      {"source is a folder",
       Steps(
           R"({"id": "N3", "items": [{"archive": "m\\g.img", "entry": "e", "source": "files"}]})"),
       "steps[0].items[0].source", "is not a regular file"},
      {"data size on an install item",
       Steps(R"({"id": "N3", "items": [{"archive": "g.img", "entry": "e", "source": "a.txt",
                 "size": 3}]})"),
       "steps[0].items[0].size", "unknown field"},
      {"unknown search type name",
       Steps(R"({"id": "N5", "records": [{"search_type": "stFoo", "replace_type": 0,
                 "path": "f", "search_text": "", "replace_text": "", "inserting": 1}]})"),
       "steps[0].records[0].search_type", "unknown name \"stFoo\""},
      {"picture type out of range",
       R"({"info": [{"id": "V2", "screenshots": [{"type": 7, "source": "a.txt"}]}], "steps": []})",
       "info[0].screenshots[0].type", "expected 1 (JPEG), 2 (BMP), 3 (GIF) or 4 (PNG)"},
      {"picture type not known from the name",
       R"({"info": [{"id": "V2", "screenshots": [{"source": "a.txt"}]}], "steps": []})",
       "info[0].screenshots[0].source", "cannot tell the picture type"},
      {"page kind beyond 16 bits",
       R"({"info": [{"id": "V6", "form": "replace", "default_model": 1,
                     "pages": [{"kind": 40000, "text": "", "models": []}]}], "steps": []})",
       "info[0].pages[0].kind", "expected a whole number from -32768 to 32767, found 40000"},
      {"model without picture",
       R"({"info": [{"id": "V6", "form": "default", "model": {"id": 1, "data": ""}}],
           "steps": []})",
       "info[0].model.picture_source", "required field is missing"},
      {"unknown model form", R"({"info": [{"id": "V6", "form": "other"}], "steps": []})",
       "info[0].form", "expected \"replace\" or \"default\""},
      {"description twice",
       R"({"info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
                     "default_path": "", "publish": 1, "title": "T"},
                    {"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 2, "id_game": 2,
                     "default_path": "", "publish": 1, "title": "U"}], "steps": []})",
       "info[1].id", "\"V1\" is in info twice"},
      {"author twice, apart",
       R"({"info": [{"id": "V3", "name": "A", "mail": "a@example.org"},
                    {"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
                     "default_path": "", "publish": 1, "title": "T"},
                    {"id": "V3", "name": "B", "mail": "b@example.org"}], "steps": []})",
       "info[2].id", "\"V3\" is in info twice"},
      {"steps not an array", R"({"info": [], "steps": {"id": "N1"}})", "steps",
       "expected an array, found an object"},
      {"info missing", R"({"steps": []})", "info", "required field is missing"},
      {"unknown top-level member", R"({"info": [], "steps": [], "image": "x"})", "image",
       "unknown field"},
      {"not an object", "[]", "manifest", "expected an object, found an array"},
      {"syntax error", "{\"info\": [],\n \"steps\": [}", "", "parse error at line 2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PackTestFolder folder;
    // a.txt gives the cases a source that can be read, so each one fails only on its own fault.
    folder.Write("a.txt", "data");
    // Makes "files" a folder, for the case whose source is "files" and must be refused as not a
    // regular file.
    folder.Write("files/keep", "");
    folder.Write("manifest.json", c.manifest);
    const std::string manifest = folder.Path("manifest.json");
    const auto result =
        folder.Run({"pack", manifest, "-o", folder.Path("out.run"), "--image", folder.Image()});
    EXPECT_EQ(result.status, 1);
    // For example, the syntax-error case expects "kindrel-pack: <path of manifest.json>: "
    // followed by the parse error.
    const std::string prefix =
        "kindrel-pack: " + (c.location.empty() ? manifest : c.location) + ": ";
    // rfind with a start position of 0 can only match at the beginning, so this checks that the
    // message starts with the prefix.
    EXPECT_EQ(result.err.rfind(prefix, 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // A refused manifest must not leave a partly written installer behind.
    EXPECT_FALSE(folder.Dir().Exists("out.run"));
  }
}

TEST(ManifestErrors, CommentMembersAreAllowedEverywhere) {
  PackTestFolder folder;
  folder.Write("a.txt", "data");
  // Underscore members sit at the top level, in an info record, in a step record and in a nested
  // file object. Any other unknown member, such as "sorce" in the first test, is refused as an
  // unknown field.
  const nlohmann::json manifest = nlohmann::json::parse(R"({"_about": "test", "info": [
      {"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2, "default_path": "",
       "publish": 1, "title": "T", "_why": "a title"}],
      "steps": [{"id": "N1", "_note": 1, "files": [{"path": "a", "source": "a.txt",
                 "_why": "x"}]}]})");
  const auto result = folder.Run({"pack", folder.WriteManifest(manifest), "-o",
                                  folder.Path("out.run"), "--image", folder.Image()});
  EXPECT_EQ(result.status, 0) << result.err;
}

} // namespace
} // namespace kindrel
