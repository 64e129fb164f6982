/*
 * Tests the pack tool's help and its usage errors. Each command in Commands must print its
 * PackHelp::Command text to stdout with status 0, whichever way help is asked for. The options a
 * help page lists must be ones the command accepts, and the top-level overview must name every
 * command. An unknown option or a bad argument must write a two-line error that points at the
 * right help, with status 2 and empty stdout. ListedOptions parses a page's "Options:" block so
 * the tests can compare it with a fixed list and feed each option back to the tool.
 */
#include "PackHelp.h"
#include "PackTestFolder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

namespace kindrel {
namespace {

// The order matters: EachListedOptionIsOneTheCommandTakes pairs expected[i] with Commands[i] by
// index.
const char *const Commands[] = {"pack", "inspect", "sample-game", "img-list", "installed"};

// The options a help page lists: the first word of each line of its
// "Options:" block, and a second one after a comma ("-o, --output").
std::vector<std::string> ListedOptions(const std::string &help) {
  std::vector<std::string> options;
  const size_t block = help.find("\nOptions:\n");
  if (block == std::string::npos)
    return options;
  // Adding 10 skips the ten characters of "\nOptions:\n", so the stream starts at the first option
  // line; a help without that block yields no options.
  std::istringstream lines(help.substr(block + 10));
  // The block ends at the first blank line, for which getline gives an empty string, or at the end
  // of the text.
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    std::istringstream words(line);
    std::string word;
    // Words are taken only while they start with '-', so the description that follows an option
    // ends the line's scan. For example, "  -o, --output FILE" gives "-o" (comma stripped, more is
    // true) and then "--output" (no comma, break).
    while (words >> word && word.front() == '-') {
      const bool more = word.back() == ',';
      if (more)
        word.pop_back();
      options.push_back(word);
      if (!more)
        break;
    }
  }
  return options;
}

TEST(PackHelp, EveryCommandShowsItsOwnHelpOnStdout) {
  PackTestFolder folder;
  // Each name is copied into a std::string so that the concatenations below work on it.
  for (const std::string command : Commands) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{command, "--help"},
          {command, "-h"},
          {"help", command},
          // Help wins over whatever else is given, which is not carried out.
          {command, folder.Path("x.json"), "--help", "-o", folder.Path("out.run")}}) {
      // Only the first two arguments go into the trace, which is enough to tell the four forms
      // apart.
      SCOPED_TRACE(args[0] + " " + args[1]);
      const auto result = folder.Run(args);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, PackHelp::Command(command));
      // rfind with position 0 can only match at the start, so this is a starts-with check on the
      // usage line.
      EXPECT_EQ(result.out.rfind("Usage: kindrel-pack " + command + " ", 0), 0u) << result.out;
      EXPECT_NE(result.out.find("\nOptions:\n"), std::string::npos);
      EXPECT_NE(result.out.find("\nExit status: 0 "), std::string::npos);
    }
  }
  // This holds only if the last form, which names -o out.run, never packed anything for any
  // command.
  EXPECT_FALSE(folder.Dir().Exists("out.run"));
}

TEST(PackHelp, EachListedOptionIsOneTheCommandTakes) {
  // Each row lists a command's options in the order its help page shows them.
  const std::vector<std::string> expected[] = {
      {"-o", "--output", "--image", "-h", "--help"},
      {"--json", "-h", "--help"},
      {"--game", "-h", "--help"},
      {"-h", "--help"},
      {"--game-dir", "--json", "-h", "--help"},
  };
  PackTestFolder folder;
  for (size_t i = 0; i < std::size(Commands); ++i) {
    const std::string command = Commands[i];
    SCOPED_TRACE(command);
    const std::vector<std::string> options = ListedOptions(PackHelp::Command(command));
    EXPECT_EQ(options, expected[i]);
    for (const std::string &option : options) {
      // Each option is passed alone, so the command may still fail, for instance -o without a
      // value. The test only requires that the option is not rejected as unknown.
      const auto result = folder.Run({command, option});
      EXPECT_EQ(result.err.find("unknown option"), std::string::npos) << option << result.err;
    }
  }
}

TEST(PackHelp, OverviewNamesEveryCommandAndHowToGetItsHelp) {
  PackTestFolder folder;
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
    const auto result = folder.Run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, PackHelp::Overview());
  }
  const std::string overview = PackHelp::Overview();
  for (const std::string command : Commands)
    EXPECT_NE(overview.find("\n  " + command + " "), std::string::npos) << command;
  EXPECT_NE(overview.find("'kindrel-pack COMMAND --help'"), std::string::npos);
  // An unknown command name has no help page, and the call returns nullptr.
  EXPECT_EQ(PackHelp::Command("frobnicate"), nullptr);
}

TEST(PackHelp, UnknownOptionNamesItselfAndTheHelpToRead) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Argument-count errors, such as img-list with no archive, and help for an unknown command share
  // the two-line form. When no command is resolved, the second line points at the top-level help.
  const Case cases[] = {
      {{"pack", "m.json", "--zip", "-o", "x.run"},
       "kindrel-pack: pack: unknown option '--zip'\nTry 'kindrel-pack pack --help'.\n"},
      {{"inspect", "--xml", "a.run"},
       "kindrel-pack: inspect: unknown option '--xml'\nTry 'kindrel-pack inspect --help'.\n"},
      {{"sample-game", "--force", "dir"},
       "kindrel-pack: sample-game: unknown option '--force'\n"
       "Try 'kindrel-pack sample-game --help'.\n"},
      {{"img-list", "a.img", "-v"},
       "kindrel-pack: img-list: unknown option '-v'\nTry 'kindrel-pack img-list --help'.\n"},
      {{"--version"}, "kindrel-pack: unknown option '--version'\nTry 'kindrel-pack --help'.\n"},
      {{"img-list"},
       "kindrel-pack: img-list: give exactly one archive\nTry 'kindrel-pack img-list --help'.\n"},
      {{"help", "frobnicate"},
       "kindrel-pack: no command 'frobnicate' to show help for\nTry 'kindrel-pack --help'.\n"},
  };
  PackTestFolder folder;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.front());
    const auto result = folder.Run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

} // namespace
} // namespace kindrel
