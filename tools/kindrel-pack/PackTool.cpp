#include "PackTool.h"

#include "ImgList.h"
#include "Manifest.h"
#include "PackageReport.h"
#include "ReportPrinter.h"
#include "SampleGame.h"
#include "engine/PackageWriter.h"

#include <filesystem>
#include <sys/stat.h>

namespace kindrel {

namespace {

constexpr const char *HelpText = R"(Usage:
  kindrel-pack pack MANIFEST.json -o NAME.run [--image PROGRAM]
      Builds an installer: the program image, the package described by the
      manifest (see MANIFEST.md) and the trailer. The image defaults to the
      "kindrel" program in the folder of kindrel-pack itself. Source files
      are found relative to the manifest's folder.
  kindrel-pack inspect FILE [--json]
      Shows what an installer or uninstaller holds: package offset, mode,
      the mod's ids and names, and every record with its offset, counts,
      paths, sizes and fields. On a damaged file it shows what it could
      read, says where and why it stopped, and exits with status 1.
  kindrel-pack sample-game DIR
      Writes a small sample game folder (gta_sa.exe, the data files
      handling.cfg, vehicles.ide, carcols.dat, carmods.dat and the main
      archive models/gta3.img) into DIR.
  kindrel-pack img-list FILE
      Lists the entries of a game archive: a San Andreas .img, a plain GTA IV
      .img, or a Vice City .img with its .dir beside it. Exits with status 1
      when the file is not such an archive or its directory is damaged.
  kindrel-pack --help
      Shows this text.

Exit status: 0 success, 1 failure or damaged file, 2 usage error.
)";

constexpr int Success = 0;
constexpr int Failure = 1;
constexpr int UsageError = 2;

int Usage(std::ostream &err, const std::string &message) {
  err << "kindrel-pack: " << message << "\nTry 'kindrel-pack --help'.\n";
  return UsageError;
}

bool SameFile(const std::string &a, const std::string &b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A file the package is read from, that the output would overwrite.
std::string InputOverwritten(const PackageWriter &writer, const PackageBody &image,
                             const std::string &output) {
  std::vector<const PackageBody *> bodies{&image};
  for (const auto *records : {&writer.InfoRecords(), &writer.StepRecords()}) {
    for (const PackageWriter::Record &record : *records)
      bodies.push_back(&record.body);
  }
  for (const PackageBody *body : bodies) {
    for (const PackageBody::Part &part : body->Parts()) {
      if (!part.file.empty() && SameFile(part.file, output))
        return part.file;
    }
  }
  return {};
}

} // namespace

PackTool::PackTool(std::string selfPath) : selfPath_(std::move(selfPath)) {}

std::string PackTool::SelfPath() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string PackTool::DefaultImage() const {
  if (selfPath_.empty())
    return {};
  return (std::filesystem::path(selfPath_).parent_path() / "kindrel").string();
}

int PackTool::Run(const std::vector<std::string> &args, std::ostream &out,
                  std::ostream &err) const {
  if (args.empty())
    return Usage(err, "no command given");
  const std::string &command = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") {
    out << HelpText;
    return Success;
  }
  if (command == "pack")
    return Pack(rest, out, err);
  if (command == "inspect")
    return Inspect(rest, out, err);
  if (command == "sample-game")
    return WriteSampleGame(rest, out, err);
  if (command == "img-list")
    return ListArchive(rest, out, err);
  return Usage(err, "unknown command '" + command + "'");
}

int PackTool::Pack(const std::vector<std::string> &args, std::ostream &out,
                   std::ostream &err) const {
  std::string manifestPath, outputPath, imagePath;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    if (arg == "-o" || arg == "--output" || arg == "--image") {
      if (i + 1 == args.size())
        return Usage(err, "pack: " + arg + " needs a value");
      (arg == "--image" ? imagePath : outputPath) = args[++i];
    } else if (!arg.empty() && arg.front() == '-') {
      return Usage(err, "pack: unknown option '" + arg + "'");
    } else if (manifestPath.empty()) {
      manifestPath = arg;
    } else {
      return Usage(err, "pack: more than one manifest given ('" + arg + "')");
    }
  }
  if (manifestPath.empty())
    return Usage(err, "pack: no manifest given");
  if (outputPath.empty())
    return Usage(err, "pack: no output given (-o NAME.run)");

  if (imagePath.empty()) {
    imagePath = DefaultImage();
    if (imagePath.empty()) {
      err << "kindrel-pack: cannot find the program image: the folder of kindrel-pack is "
             "unknown; pass --image PROGRAM\n";
      return Failure;
    }
    if (!std::filesystem::exists(imagePath)) {
      err << "kindrel-pack: the program image " << imagePath
          << " is missing; build the kindrel program next to kindrel-pack or pass "
             "--image PROGRAM\n";
      return Failure;
    }
  }
  PackageBody image;
  if (!image.File(imagePath)) {
    err << "kindrel-pack: cannot read the program image " << imagePath << "\n";
    return Failure;
  }

  PackageWriter writer;
  if (std::string error = Manifest::Load(manifestPath, writer); !error.empty()) {
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  if (std::string input = InputOverwritten(writer, image, outputPath); !input.empty()) {
    err << "kindrel-pack: the output " << outputPath << " is " << input
        << ", which the package is read from\n";
    return Failure;
  }
  if (std::string error = writer.Write(outputPath, image); !error.empty()) {
    std::error_code ignored;
    std::filesystem::remove(outputPath, ignored);
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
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
  for (const std::string &arg : args) {
    if (arg == "--json")
      json = true;
    else if (!arg.empty() && arg.front() == '-')
      return Usage(err, "inspect: unknown option '" + arg + "'");
    else if (path.empty())
      path = arg;
    else
      return Usage(err, "inspect: more than one file given ('" + arg + "')");
  }
  if (path.empty())
    return Usage(err, "inspect: no file given");
  const nlohmann::ordered_json report = PackageReport::Inspect(path);
  if (json)
    out << report.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  else
    ReportPrinter::Print(report, out);
  return report.value("complete", false) ? Success : Failure;
}

int PackTool::WriteSampleGame(const std::vector<std::string> &args, std::ostream &out,
                              std::ostream &err) const {
  if (args.size() != 1 || args.front().empty() || args.front().front() == '-')
    return Usage(err, "sample-game: give exactly one folder");
  if (std::string error = SampleGame::Write(args.front()); !error.empty()) {
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  out << "Wrote the sample game folder " << args.front() << "\n";
  return Success;
}

int PackTool::ListArchive(const std::vector<std::string> &args, std::ostream &out,
                          std::ostream &err) const {
  if (args.size() != 1 || args.front().empty() || args.front().front() == '-')
    return Usage(err, "img-list: give exactly one archive");
  ImgList::Listing listing;
  if (std::string error = ImgList::Read(args.front(), listing); !error.empty()) {
    err << "kindrel-pack: " << error << "\n";
    return Failure;
  }
  ImgList::Print(args.front(), listing, out);
  return Success;
}

} // namespace kindrel
