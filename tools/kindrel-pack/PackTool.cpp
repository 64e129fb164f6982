/*
 * Turns a kindrel-pack command line into one of its commands and an exit status. Run takes the
 * first argument as the command, answers help requests from PackHelp before any option parsing,
 * and hands the remaining arguments to one private handler per command. Each handler parses its
 * own options, writes results to out and faults to err, and returns one of the three statuses
 * below; Usage builds every usage error so they share one format. Pack and Check (for manifests)
 * need a program image, which LoadImage reads from --image or from the "kindrel" file beside the
 * tool, found through selfPath_.
 */
#include "PackTool.h"

#include "ModCheck.h"

#include "DigestFormat.h"

#include "ImgList.h"
#include "InstalledListing.h"
#include "Manifest.h"
#include "PackHelp.h"
#include "PackageReport.h"
#include "RegistryListing.h"
#include "ReportPrinter.h"
#include "SampleArchives.h"
#include "SampleGame.h"
#include "SampleRecords.h"
#include "engine/PackageWriter.h"
#include "engine/Settings.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixRegistry.h"
#include "run/StderrDialogs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace kindrel {

namespace {

// Exit statuses: each handler returns one of these three, and Run passes it back unchanged.
constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int UsageError = 2;

// command: the command whose help the message points at; empty for the
// overview.
int Usage(std::ostream &err, const std::string &message, const std::string &command = {}) {
  err << "kindrel-pack: " << (command.empty() ? "" : command + ": ") << message
      << "\nTry 'kindrel-pack " << (command.empty() ? "" : command + " ") << "--help'.\n";
  return UsageError;
}

// Both spellings are accepted wherever help is looked for, after a command as well as in place of
// one.
bool IsHelp(const std::string &arg) {
  return arg == "--help" || arg == "-h";
}

// Any argument starting with '-' counts, so a lone "-" is an option too, while an empty argument
// is not.
bool IsOption(const std::string &arg) {
  return !arg.empty() && arg.front() == '-';
}

// For a command that takes one operand and no option.
int CheckOneOperand(const std::vector<std::string> &args, const std::string &what,
                    const std::string &command, std::ostream &err) {
  // Options are rejected before the count is checked, so "-x a b" reports the unknown option
  // rather than the number of operands.
  for (const std::string &arg : args) {
    if (IsOption(arg))
      return Usage(err, "unknown option '" + arg + "'", command);
  }
  // An empty operand is refused as well, so an argument "" counts as giving none.
  if (args.size() != 1 || args.front().empty())
    return Usage(err, "give exactly one " + what, command);
  return Success;
}

// A manifest is JSON text; anything else given to check is taken as an
// installer.
bool IsManifest(const std::string &path) {
  // Only leading whitespace is read; the first other byte decides.
  std::ifstream in(path, std::ios::binary);
  char c = 0;
  // The loop ends on the first non-space byte or at end of input; c keeps the last byte read.
  while (in.get(c) && std::isspace(static_cast<unsigned char>(c))) {
  }
  // A file that cannot be opened, is empty or holds only whitespace leaves the stream failed and
  // is routed down the manifest path; otherwise "  {" is a manifest and any other first byte an
  // installer.
  return !in || c == '{';
}

bool SameFile(const std::string &a, const std::string &b) {
  // Compares device and inode rather than names, so a hard link or a differently spelled path to
  // the same file still matches; when either file is missing, stat fails and the answer is false.
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A file the package is read from, that the output would overwrite.
std::string InputOverwritten(const PackageWriter &writer, const PackageBody &image,
                             const std::string &output) {
  // The program image and the body of every info and step record are the places file parts can
  // come from.
  std::vector<const PackageBody *> bodies{&image};
  for (const auto *records : {&writer.InfoRecords(), &writer.StepRecords()}) {
    for (const PackageWriter::Record &record : *records)
      bodies.push_back(&record.body);
  }
  for (const PackageBody *body : bodies) {
    for (const PackageBody::Part &part : body->Parts()) {
      // Parts with no file name cannot collide; the first part whose file is the output is
      // returned, and an empty string when none is.
      if (!part.file.empty() && SameFile(part.file, output))
        return part.file;
    }
  }
  return {};
}

} // namespace

PackTool::PackTool(std::string selfPath) : selfPath_(std::move(selfPath)) {}

// Reads the /proc/self/exe link, so it needs that Linux file; any failure gives an empty path,
// which in turn makes DefaultImage empty.
std::string PackTool::SelfPath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string PackTool::DefaultImage() const {
  if (selfPath_.empty())
    return {};
  // For a tool at /opt/bin/kindrel-pack this gives /opt/bin/kindrel; an empty self path gives
  // empty so LoadImage can ask for --image.
  return (std::filesystem::path(selfPath_).parent_path() / "kindrel").string();
}

int PackTool::Run(const std::vector<std::string> &args, std::ostream &out,
                  std::ostream &err) const {
  if (args.empty())
    return Usage(err, "no command given");
  const std::string &command = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // "--help", "-h", "help", "help --help" and "help -h" all show the overview; "help pack" shows
  // one page; "help nosuch" or "help a b" is a usage error.
  if (IsHelp(command) || command == "help") {
    if (command != "help" || rest.empty() || IsHelp(rest.front())) {
      out << PackHelp::Overview();
      return Success;
    }
    // A page is only looked up when exactly one name follows, so two names fall into the error
    // below with "(give one)" appended.
    const char *help = rest.size() == 1 ? PackHelp::Command(rest.front()) : nullptr;
    if (help == nullptr)
      return Usage(err, "no command '" + rest.front() + "' to show help for" +
                            (rest.size() > 1 ? " (give one)" : ""));
    out << help;
    return Success;
  }
  // A help flag anywhere after a known command wins over everything else, so "pack -o --help"
  // prints the pack page instead of taking "--help" as the output name.
  if (const char *help = PackHelp::Command(command)) {
    if (std::find_if(rest.begin(), rest.end(), IsHelp) != rest.end()) {
      out << help;
      return Success;
    }
  }
  if (command == "pack")
    return Pack(rest, out, err);
  if (command == "inspect")
    return Inspect(rest, out, err);
  if (command == "verify")
    return Verify(rest, out, err);
  if (command == "check")
    return Check(rest, out, err);
  if (command == "sample-game")
    return WriteSampleGame(rest, out, err);
  if (command == "img-list")
    return ListArchive(rest, out, err);
  if (command == "installed")
    return ListInstalled(rest, out, err);
  if (command == "registry")
    return ListRegistry(rest, out, err);
  if (command == "sample-records")
    return WriteSampleRecords(rest, out, err);
  // A leading '-' means a mistaken global option, so the message says option instead of command.
  return Usage(err, std::string(IsOption(command) ? "unknown option '" : "unknown command '") +
                        command + "'");
}

bool PackTool::LoadImage(std::string imagePath, PackageBody &image, std::ostream &err) const {
  // Only the default location is checked for existence, so its message can say how to fix it; an
  // explicit --image path goes straight to image.File, whose failure gives the general message.
  if (imagePath.empty()) {
    imagePath = DefaultImage();
    if (imagePath.empty()) {
      err << "kindrel-pack: cannot find the program image: the folder of kindrel-pack is "
             "unknown; pass --image PROGRAM\n";
      return false;
    }
    if (!std::filesystem::exists(imagePath)) {
      err << "kindrel-pack: the program image " << imagePath
          << " is missing; build the kindrel program next to kindrel-pack or pass "
             "--image PROGRAM\n";
      return false;
    }
  }
  if (!image.File(imagePath)) {
    err << "kindrel-pack: cannot read the program image " << imagePath << "\n";
    return false;
  }
  return true;
}

int PackTool::Check(const std::vector<std::string> &args, std::ostream &out,
                    std::ostream &err) const {
  std::string manifestPath, gameDir, imagePath;
  bool json = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // Both options share one branch: the value is the next argument, a flag at the end with
    // nothing after it is a usage error, and a repeated option keeps the last value.
    if (arg == "--game-dir" || arg == "--image") {
      if (i + 1 == args.size())
        return Usage(err, arg + " needs a value", "check");
      (arg == "--image" ? imagePath : gameDir) = args[++i];
    } else if (arg == "--json") {
      json = true;
    } else if (IsOption(arg)) {
      return Usage(err, "unknown option '" + arg + "'", "check");
    } else if (manifestPath.empty()) {
      manifestPath = arg;
    } else {
      return Usage(err, "more than one manifest given ('" + arg + "')", "check");
    }
  }
  // Required operands are checked only after the whole loop, so options and the manifest may come
  // in any order.
  if (manifestPath.empty())
    return Usage(err, "no manifest given", "check");
  if (gameDir.empty())
    return Usage(err, "no game folder given (--game-dir DIR)", "check");
  ModCheck::Result result;
  std::string error;
  PackageBody image;
  // An installer is run as it stands and needs no program image; only a manifest gets the image
  // loaded and is checked through ModCheck::Run.
  if (!IsManifest(manifestPath)) {
    if (!ModCheck::RunInstaller(manifestPath, gameDir, result, error)) {
      err << "kindrel-pack: " << error << "\n";
      return Failure;
    }
  } else if (!LoadImage(imagePath, image, err)) {
    return Failure;
  } else if (!ModCheck::Run(manifestPath, image, gameDir, result, error)) {
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  // The report is printed even when it lists errors; the status then turns to Failure, so scripts
  // see 1 while the text still explains why.
  out << (json ? ModCheck::Json(result) : ModCheck::Text(result));
  return result.errors.empty() ? Success : Failure;
}

int PackTool::Verify(const std::vector<std::string> &args, std::ostream &out,
                     std::ostream &err) const {
  // DigestFormat::Verify writes its own findings to out; only its true or false becomes the
  // status.
  if (const int status = CheckOneOperand(args, "file", "verify", err); status != Success)
    return status;
  return DigestFormat::Verify(args.front(), out) ? Success : Failure;
}

int PackTool::Pack(const std::vector<std::string> &args, std::ostream &out,
                   std::ostream &err) const {
  std::string manifestPath, outputPath, imagePath;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    // -o and --output are the same option; as in Check, a repeated option keeps the last value
    // given.
    if (arg == "-o" || arg == "--output" || arg == "--image") {
      if (i + 1 == args.size())
        return Usage(err, arg + " needs a value", "pack");
      (arg == "--image" ? imagePath : outputPath) = args[++i];
    } else if (IsOption(arg)) {
      return Usage(err, "unknown option '" + arg + "'", "pack");
    } else if (manifestPath.empty()) {
      manifestPath = arg;
    } else {
      return Usage(err, "more than one manifest given ('" + arg + "')", "pack");
    }
  }
  if (manifestPath.empty())
    return Usage(err, "no manifest given", "pack");
  if (outputPath.empty())
    return Usage(err, "no output given (-o NAME.run)", "pack");
  PackageBody image;
  // The image is loaded before the manifest, so a missing program is reported even when the
  // manifest is also bad.
  if (!LoadImage(imagePath, image, err))
    return Failure;

  PackageWriter writer;
  writer.AddDigest();
  if (std::string error = Manifest::Load(manifestPath, writer); !error.empty()) {
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  // Checked after the manifest has named every input file and before Write opens the output,
  // because writing would truncate an input that the output names, e.g. a record body taking its
  // bytes from the very file given to -o.
  if (std::string input = InputOverwritten(writer, image, outputPath); !input.empty()) {
    err << "kindrel-pack: the output " << outputPath << " is " << input
        << ", which the package is read from\n";
    return Failure;
  }
  if (std::string error = writer.Write(outputPath, image); !error.empty()) {
    std::error_code ignored;
    // A failed write leaves no partial package behind; the removal error is ignored because the
    // write error is the one reported.
    std::filesystem::remove(outputPath, ignored);
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  // The package starts right after the image, so its offset equals the image size; the total adds
  // the 4-byte trailer, e.g. a 1000-byte image and a 200-byte package give 1204 bytes.
  const uint64_t packageSize = writer.Package().Size();
  out << "Wrote " << outputPath << ": program image " << image.Size() << " bytes, package at "
      << image.Size() << " with " << writer.InfoRecords().size() << " info and "
      << writer.StepRecords().size() << " step records (" << packageSize << " bytes), "
      << image.Size() + packageSize + 4 << " bytes in all.\n";
  return Success;
}

int PackTool::Inspect(const std::vector<std::string> &args, std::ostream &out,
                      std::ostream &err) const {
  std::string path;
  bool json = false;
  // Options and the file may come in any order; a second file is a usage error.
  for (const std::string &arg : args) {
    if (arg == "--json")
      json = true;
    else if (IsOption(arg))
      return Usage(err, "unknown option '" + arg + "'", "inspect");
    else if (path.empty())
      path = arg;
    else
      return Usage(err, "more than one file given ('" + arg + "')", "inspect");
  }
  if (path.empty())
    return Usage(err, "no file given", "inspect");
  const nlohmann::ordered_json report = PackageReport::Inspect(path);
  // The replace handler substitutes invalid UTF-8 in paths and texts instead of letting dump
  // throw.
  if (json)
    out << report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  else
    ReportPrinter::Print(report, out);
  // Only a digest object whose "holds" is false or missing counts as damage. Success needs both a
  // complete read and no damage, so a fully read file with a wrong digest exits 1.
  const bool damaged = report["digest"].is_object() && !report["digest"].value("holds", false);
  return report.value("complete", false) && !damaged ? Success : Failure;
}

int PackTool::WriteSampleGame(const std::vector<std::string> &args, std::ostream &out,
                              std::ostream &err) const {
  std::vector<std::string> operands;
  SampleGame::Game game = SampleGame::Game::SA;
  // Every argument except a --game pair becomes an operand, so stray options reach CheckOneOperand
  // and are reported there; without --game the SA folder is written, and a later --game overrides
  // an earlier one.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--game") {
      operands.push_back(args[i]);
      continue;
    }
    if (i + 1 == args.size())
      return Usage(err, "--game needs a value", "sample-game");
    if (!SampleGame::GameNamed(args[++i], game))
      return Usage(err, "--game takes sa, vc or iv, not '" + args[i] + "'", "sample-game");
  }
  if (int status = CheckOneOperand(operands, "folder", "sample-game", err); status != Success)
    return status;
  if (std::string error = SampleGame::Write(operands.front(), game); !error.empty()) {
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  out << "Wrote the sample game folder " << operands.front() << "\n";
  // Only for the IV sample are the key and the setting it belongs under printed.
  if (game == SampleGame::Game::IV)
    out << "Its encrypted archive pc/models/cdimages/weapons.img opens with the samples' key "
        << SampleArchives::KeyHex(SampleArchives::SampleKey())
        << " (ImgArchiveKey under HKEY_LOCAL_MACHINE\\" << Settings::Key << ")\n";
  return Success;
}

int PackTool::ListArchive(const std::vector<std::string> &args, std::ostream &out,
                          std::ostream &err) const {
  if (int status = CheckOneOperand(args, "archive", "img-list", err); status != Success)
    return status;
  // The key of encrypted GTA IV archives is a setting; looking must not
  // create the store.
  std::optional<ImgCipher::Key> key;
  // When no store file exists the key stays unset and ImgList::Read is given none.
  if (const std::string store = PosixRegistry::DefaultPath(); std::filesystem::exists(store)) {
    PosixRegistry registry(store);
    key = Settings::Load(registry).ImgArchiveKey;
  }
  ImgList::Listing listing;
  if (std::string error = ImgList::Read(args.front(), listing, key); !error.empty()) {
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  ImgList::Print(args.front(), listing, out);
  return Success;
}

int PackTool::ListInstalled(const std::vector<std::string> &args, std::ostream &out,
                            std::ostream &err) const {
  std::string gameDir;
  bool json = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (arg == "--game-dir") {
      if (i + 1 == args.size())
        return Usage(err, arg + " needs a value", "installed");
      gameDir = args[++i];
    } else if (arg == "--json") {
      json = true;
    } else if (IsOption(arg)) {
      return Usage(err, "unknown option '" + arg + "'", "installed");
    } else {
      // The folder is given only through --game-dir, so any bare argument is refused.
      return Usage(err, "no operand is taken ('" + arg + "')", "installed");
    }
  }
  if (gameDir.empty())
    return Usage(err, "no game folder given (--game-dir DIR)", "installed");
  // Checked here so a wrong path fails before any ledger is read.
  if (!std::filesystem::is_directory(gameDir)) {
    err << "kindrel-pack: " << gameDir << " is not a folder\n";
    return Failure;
  }
  PosixFileSystem files;
  StderrDialogs dialogs;
  // The folder is always passed ending in '/', e.g. "game" becomes "game/" while "game/" stays as
  // it is.
  InstalledMods mods(files, dialogs, gameDir.ends_with('/') ? gameDir : gameDir + "/");
  // Only a damaged ledger stops the listing; every other state of Read goes on to list.
  if (mods.Read() == ModLedger::State::Damaged) {
    err << "kindrel-pack: the ledger of installed mods in " << gameDir << " is damaged (Fennwick/"
        << ModLedger::FileName << ")\n";
    return Failure;
  }
  // The listing reads from mods after Read has filled it, so these two calls must stay in this
  // order.
  const nlohmann::ordered_json listing = InstalledListing::Read(mods, gameDir);
  if (json)
    out << listing.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  else
    out << InstalledListing::Text(listing);
  return Success;
}

int PackTool::ListRegistry(const std::vector<std::string> &args, std::ostream &out,
                           std::ostream &err) const {
  bool json = false;
  for (const std::string &arg : args) {
    if (arg == "--json")
      json = true;
    else if (IsOption(arg))
      return Usage(err, "unknown option '" + arg + "'", "registry");
    else
      return Usage(err, "no operand is taken ('" + arg + "')", "registry");
  }
  const std::string path = PosixRegistry::DefaultPath();
  // This listing with no keys is what gets printed when no store exists, so the command still
  // succeeds and shows where the store would be.
  nlohmann::ordered_json listing = {{"store", path}, {"keys", nlohmann::ordered_json::array()}};
  // Looking must not create the store.
  if (std::filesystem::exists(path)) {
    PosixRegistry registry(path);
    listing = RegistryListing::Read(registry, path);
  }
  if (json)
    out << listing.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  else
    out << RegistryListing::Text(listing);
  return Success;
}

int PackTool::WriteSampleRecords(const std::vector<std::string> &args, std::ostream &out,
                                 std::ostream &err) const {
  if (int status = CheckOneOperand(args, "folder", "sample-records", err); status != Success)
    return status;
  // Unlike the listing commands, this opens the default store without checking it exists, since
  // SampleRecords::Write registers the database there.
  PosixRegistry registry(PosixRegistry::DefaultPath());
  std::string database;
  // database receives the path of the written database, used only for the message below.
  if (std::string error = SampleRecords::Write(args.front(), registry, database); !error.empty()) {
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  out << "Wrote the installed-mod database " << database << " and registered it in "
      << PosixRegistry::DefaultPath() << "\n";
  return Success;
}

} // namespace kindrel
