// MANIFEST.md's manifest to start from packs as it stands.
#include "PackTestFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kindrel {
namespace {

using nlohmann::json;

// EXPECT rather than ASSERT, because gtest ASSERT macros cannot be used in a function that returns
// a value. A missing guide gives an empty text, and the test's emptiness check then fails.
std::string Guide() {
  // From the source tree itself: a compiler cache may give __FILE__ relative
  // to a folder the tests do not run in.
  const auto path = std::filesystem::path(KINDREL_SOURCE_DIR) / "tools/kindrel-pack/MANIFEST.md";
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first JSON block after the heading.
std::string JsonBlockAfter(const std::string &text, const std::string &heading) {
  // The heading must be a whole line, with a newline on both sides. A heading on the very first
  // line of the file is therefore not found.
  const size_t at = text.find("\n" + heading + "\n");
  if (at == std::string::npos)
    return {};
  // When start is npos, find from npos also gives npos, so the single check below covers both
  // missing fences.
  const size_t start = text.find("```json\n", at);
  const size_t end = text.find("\n```", start);
  if (start == std::string::npos || end == std::string::npos)
    return {};
  // 8 is the length of "```json\n", so the block is taken without its opening fence or the newline
  // before the closing one.
  return text.substr(start + 8, end - start - 8);
}

// Walks the manifest at any depth and creates every file named by a "source" string, with the text
// "bytes of " plus its path, so the guide's manifest packs without real mod files.
void WriteSources(const PackTestFolder &folder, const json &value) {
  if (value.is_object()) {
    for (const auto &[key, member] : value.items()) {
      // Only a "source" member that is a string is written; its value is not walked further.
      if (key == "source" && member.is_string())
        folder.Write(member.get<std::string>(), "bytes of " + member.get<std::string>());
      else
        WriteSources(folder, member);
    }
  } else if (value.is_array()) {
    for (const json &item : value)
      WriteSources(folder, item);
  }
}

TEST(ManifestGuide, TheManifestToStartFromPacksIntoAWholeInstaller) {
  const std::string text = JsonBlockAfter(Guide(), "## A manifest to start from");
  ASSERT_FALSE(text.empty());
  const json manifest = json::parse(text);
  PackTestFolder folder;
  WriteSources(folder, manifest);
  folder.Write("manifest.json", text);
  const auto result = folder.Run({"pack", folder.Path("manifest.json"), "-o",
                                  folder.Path("MyFirstMod.run"), "--image", folder.Image()});
  ASSERT_EQ(result.status, 0) << result.err;

  int status = -1;
  // status receives the exit code of the inspection of the packed installer.
  const json report = PackTestFolder::Authored(folder.InspectJson(folder.Path("MyFirstMod.run"), &status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(report["kind"], "installer");
  ASSERT_EQ(report["info"].size(), manifest["info"].size());
  ASSERT_EQ(report["steps"].size(), manifest["steps"].size());
  const json &v1 = manifest["info"][0];
  EXPECT_EQ(v1["id"], "V1");
  // These description fields must come back as the guide wrote them; default_path is not compared.
  for (const char *key : {"mode", "type_mod", "id_mod", "id_game", "publish", "title"})
    EXPECT_EQ(report["info"][0][key], v1[key]) << key;
  // Steps are compared only by ID, position by position.
  for (size_t i = 0; i < manifest["steps"].size(); ++i)
    EXPECT_EQ(report["steps"][i]["id"], manifest["steps"][i]["id"]);
}

} // namespace
} // namespace kindrel
