/*
 * Runs the pack tool's commands in process through PackTestFolder and checks their effects. These
 * are the packed file's overall layout (image, package, then a trailer giving the image size) and
 * its execute bits, and how the default program image is found. They also cover refusal to
 * overwrite an input, usage errors with status 2 and a hint to help, and the text form of inspect.
 * OneFileManifest is the smallest installer used: one V1 and one N1 step with one file.
 */
#include "PackTestFolder.h"

#include "engine/LittleEndian.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kindrel {
namespace {

using nlohmann::json;

json OneFileManifest() {
  return json::parse(R"({"info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 5,
      "id_game": 2, "default_path": "", "publish": 1, "title": "One"}],
    "steps": [{"id": "N1", "files": [{"path": "data\\a.txt", "source": "a.txt"}]}]})");
}

TEST(PackTool, PackWritesImagePackageAndTrailerAsAnExecutable) {
  PackTestFolder folder;
  folder.Write("a.txt", "file data");
  const auto result = folder.Run({"pack", folder.WriteManifest(OneFileManifest()), "-o",
                                  folder.Path("one.run"), "--image", folder.Image()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Wrote " + folder.Path("one.run")), std::string::npos);

  const std::string image = folder.Read("image.bin");
  const std::string bytes = folder.Read("one.run");
  EXPECT_EQ(bytes.substr(0, image.size()), image);
  // The last 4 bytes are a little-endian u32 holding the image's length, the offset at which the
  // package starts.
  const auto *tail = reinterpret_cast<const uint8_t *>(bytes.data()) + bytes.size() - 4;
  EXPECT_EQ(LittleEndian::ReadU32(tail), image.size());
  // Image, counts, the digest, one V1, one N1 with its file, trailer.
  EXPECT_EQ(bytes.size(), image.size() + 4 + 5 + 16 + 5 + 2066 + 4 + 5 + 4 + 1028 + 9 + 4);
  struct stat info {};
  ASSERT_EQ(::stat(folder.Path("one.run").c_str(), &info), 0);
  // 0111 selects the execute bits for owner, group and others, and all three must be set.
  EXPECT_EQ(info.st_mode & 0111, 0111u);
}

TEST(PackTool, DefaultImageIsTheKindrelProgramBesideTheTool) {
  PackTestFolder folder;
  folder.Write("a.txt", "x");
  const std::string manifest = folder.WriteManifest(OneFileManifest());

  // With no --image, the tool looks for bin/kindrel beside bin/kindrel-pack. While that file is
  // missing, pack exits with 1, names the path and --image, and writes no output.
  const auto missing = folder.Run({"pack", manifest, "-o", folder.Path("one.run")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("the program image " + folder.Path("bin/kindrel") + " is missing"),
            std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find("--image"), std::string::npos);
  EXPECT_FALSE(folder.Dir().Exists("one.run"));

  folder.Write("bin/kindrel", "the kindrel program");
  const auto found = folder.Run({"pack", manifest, "-o", folder.Path("one.run")});
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(folder.Read("one.run").rfind("the kindrel program", 0), 0u);
}

TEST(PackTool, RefusesToOverwriteAnInputOfThePackage) {
  PackTestFolder folder;
  folder.Write("a.txt", "keep me");
  const std::string manifest = folder.WriteManifest(OneFileManifest());
  // The output is pointed at the manifest's source and then at the image. Each run must exit with
  // 1 and leave the file's bytes as they were.
  for (const std::string &output : {folder.Path("a.txt"), folder.Image()}) {
    SCOPED_TRACE(output);
    // Cutting off the folder's path prefix turns the absolute path back into the relative name
    // that Read takes.
    const std::string before = folder.Read(output.substr(folder.Path("").size()));
    const auto result = folder.Run({"pack", manifest, "-o", output, "--image", folder.Image()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("which the package is read from"), std::string::npos) << result.err;
    EXPECT_EQ(folder.Read(output.substr(folder.Path("").size())), before);
  }
}

TEST(PackTool, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // None of these files exist, which does not matter, since each error comes from argument
  // parsing; every case must exit with 2 and mention --help.
  const Case cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"pack"}, "pack: no manifest given"},
      {{"pack", "m.json"}, "pack: no output given"},
      {{"pack", "m.json", "-o"}, "pack: -o needs a value"},
      {{"pack", "m.json", "-o", "x.run", "--zip"}, "pack: unknown option '--zip'"},
      {{"pack", "a.json", "b.json", "-o", "x.run"}, "more than one manifest"},
      {{"inspect"}, "inspect: no file given"},
      {{"inspect", "a.run", "b.run"}, "more than one file"},
      {{"inspect", "a.run", "--xml"}, "unknown option '--xml'"},
      {{"sample-game"}, "sample-game: give exactly one folder"},
  };
  PackTestFolder folder;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    const auto result = folder.Run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos);
  }
}

TEST(PackTool, HelpNamesEveryCommand) {
  PackTestFolder folder;
  const auto result = folder.Run({"--help"});
  EXPECT_EQ(result.status, 0);
  for (const char *text : {"pack MANIFEST.json -o NAME.run [--image PROGRAM]",
                           "inspect FILE [--json]", "sample-game DIR"})
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
}

TEST(PackTool, InspectTextShowsSummaryRecordsAndCompletion) {
  PackTestFolder folder;
  folder.Write("a.txt", "file data");
  const std::string installer = folder.Pack(OneFileManifest());
  const auto result = folder.Run({"inspect", installer});
  EXPECT_EQ(result.status, 0);
  const std::string image = folder.Read("image.bin");
  // Past the counts, the digest and V1.
  const std::string n1At = std::to_string(image.size() + 4 + 5 + 16 + 5 + 2066 + 4);
  for (const std::string &text :
       {"Package offset:  " + std::to_string(image.size()),
        std::string("Kind:            installer"), std::string("Title:           \"One\""),
        std::string("mode: 1 (installer)"), "[0] N1 at " + n1At + ", body 1041 bytes",
        "[0] path \"data\\a.txt\", size 9, offset " +
            std::to_string(std::stoul(n1At) + 5 + 4 + 1028),
        std::string("Complete:")})
    EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
}

} // namespace
} // namespace kindrel
