/*
 * Shows the digest and seal records and checks a package against its digest. Read stores the V9
 * record's digest as hex together with the offset where the value starts. Judge then scans the
 * finished report's info records, recomputes the digest from the open file with
 * InstallerDigest::OfStream, and compares the hex texts. Verify inspects a path and turns the
 * result into one line and a pass or fail.
 */
#include "DigestFormat.h"

#include "BodyReader.h"
#include "PackageReport.h"

#include "run/InstallerCheck.h"

namespace kindrel {

void DigestFormat::Read(BodyReader &reader, nlohmann::ordered_json &record) {
  // The offset is taken before Hex advances the reader, so it marks the first byte of the stored
  // value, which is handed to OfStream.
  record["value_offset"] = reader.Offset();
  record["digest"] = reader.Hex(InstallerDigest::Size, "digest");
}

void DigestFormat::ReadSeal(BodyReader &reader, nlohmann::ordered_json &record) {
  record["seal"] = reader.Hex(InstallerDigest::Size, "seal");
}

void DigestFormat::Judge(std::FILE *file, nlohmann::ordered_json &report) {
  const nlohmann::ordered_json *found = nullptr;
  if (report.contains("info"))
    for (const auto &record : report["info"])
      if (record.value("id", "") == "V9" && record.contains("digest"))
        found = &record;
  if (!found) {
    report["digest"] = nullptr;
    if (report.value("kind", "") == "installer")
      report["warnings"].push_back(InstallerCheck::NoDigest);
    return;
  }
  // The last one counts: the installer's action keeps the last it read.
  const int64_t valueAt = (*found)["value_offset"].get<int64_t>();
  InstallerDigest::Value value;
  const bool read = InstallerDigest::OfStream(file, valueAt, value);
  const std::string stored = (*found)["digest"].get<std::string>();
  report["digest"] = {{"value", stored},
                      {"value_offset", valueAt},
                      {"holds", read && InstallerDigest::Hex(value) == stored}};
  // This is set after the comparison and overrides it: an uninstaller storing 2×Size '0'
  // characters gets null rather than false.
  if (report.value("kind", "") == "uninstaller" &&
      stored == std::string(2 * InstallerDigest::Size, '0'))
    report["digest"]["holds"] = nullptr;
}

bool DigestFormat::Verify(const std::string &path, std::ostream &out) {
  const nlohmann::ordered_json report = PackageReport::Inspect(path);
  // A report without a digest key is treated as holding no package; the reason comes from
  // "stopped" when reading stopped.
  if (!report.contains("digest")) {
    const std::string reason =
        report.contains("stopped") ? report["stopped"].value("reason", "") : "no package";
    out << path << ": holds no package that can be checked: " << reason << "\n";
    return false;
  }
  const nlohmann::ordered_json &digest = report["digest"];
  // The checks run in this order: no digest record, then an undecided holds, then a failing holds.
  // A null holds must be caught before value("holds", false) would read it as false.
  if (digest.is_null()) {
    out << path << ": " << InstallerCheck::NoDigest << "\n";
    return false;
  }
  if (digest["holds"].is_null()) {
    out << path << ": an uninstaller whose run did not end: only its records' seals can be "
                   "checked, by running it\n";
    return false;
  }
  if (!digest.value("holds", false)) {
    out << path << ": the digest does not hold: the file is damaged\n";
    return false;
  }
  out << path << ": the digest holds (XXH3-128 " << digest.value("value", "") << ")\n";
  return true;
}

} // namespace kindrel
