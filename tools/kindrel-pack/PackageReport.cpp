/*
 * Builds the JSON report of an installer or uninstaller file. Inspect reads the 4-byte trailer at
 * the end for the package offset, then lets a BodyReader bounded by that offset and the trailer
 * walk the info section and then the step section, handing each record to the reader its ID
 * selects in RecordFormats. Any ReadStop, thrown by the checks here or inside BodyReader, ends
 * reading at once; Inspect records where and why and keeps everything read before it. The summary
 * comes from the first V1, V3 and V4 records, and the digest is judged last on the same open file.
 */
#include "PackageReport.h"

#include "BodyReader.h"
#include "DigestFormat.h"
#include "RecordFormats.h"
#include "engine/LittleEndian.h"
#include "engine/RecordLayout.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace kindrel {

namespace {

using Json = nlohmann::ordered_json;

// Printable ASCII kinds other than space read as a character: kind 'N' with number 3 gives "N3",
// while kind 0x05 with number 2 gives "\x05" followed by "2".
std::string RecordId(uint8_t kind, uint32_t number) {
  if (kind >= 0x21 && kind < 0x7F)
    return std::string(1, char(kind)) + std::to_string(number);
  // The escape takes four characters plus the terminator, which fits the buffer.
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(kind));
  return hex + std::to_string(number);
}

void ReadSection(BodyReader &reader, bool info, Json &report) {
  const char *section = info ? "info" : "steps";
  const std::string countName = info ? "info count" : "step count";
  // The context is cleared so a fault in the count is not labelled with the last record of the
  // previous section.
  reader.SetContext("");
  const uint32_t count =
      reader.Count(RecordLayout::CountSize, RecordLayout::RecordHeaderSize, countName);
  report[info ? "info_count" : "step_count"] = count;
  Json &records = report[section] = Json::array();
  // Each record is named "info[i]" or "steps[i]" in faults and warnings, then narrowed with its ID
  // once that has been read.
  for (uint32_t i = 0; i < count; ++i) {
    const std::string at = std::string(section) + "[" + std::to_string(i) + "]";
    reader.SetContext(at);
    reader.CountItem();
    const uint64_t offset = reader.Offset();
    const uint8_t kind = reader.U8("record kind");
    const uint32_t number = reader.U32("record number");
    const std::string id = RecordId(kind, number);
    // The record enters the report before its body is read, so a stop inside the body still leaves
    // its ID and offset in the listing.
    Json &record = records.emplace_back(Json{{"id", id}, {"offset", offset}});
    const RecordFormat *format = RecordFormats::Find(id);
    // Without a format the body length is unknown, so reading stops at the record's own offset.
    if (format == nullptr)
      reader.Stop(offset, at + ": unknown record ID \"" + id +
                              "\"; no action reads it, so where its body ends cannot be known");
    // A known ID in the wrong section, e.g. "N1" among info records, stops the same way.
    if (format->info != info)
      reader.Stop(offset, at + ": \"" + id + "\" is " + (info ? "a step" : "an info") +
                              " record; no " + (info ? "info" : "step") +
                              " action reads it, so where its body ends cannot be known");
    reader.SetContext(at + " (" + id + ")");
    format->read(reader, record);
    // body_size counts what the format reader consumed after the header: a record at offset 100
    // whose reader ends at 140 gets 40 minus the header size.
    record["body_size"] = reader.Offset() - offset - RecordLayout::RecordHeaderSize;
  }
}

// The first record with this ID, or nullptr.
const Json *FirstRecord(const Json &report, const char *id) {
  if (!report.contains("info"))
    return nullptr;
  for (const Json &record : report["info"]) {
    // value("id", "") makes a record lacking an ID compare as empty rather than throwing.
    if (record.value("id", "") == id)
      return &record;
  }
  return nullptr;
}

// The mod's identity from its info records, for the top of the report.
void Summarize(const Json &records, Json &report) {
  if (!records.contains("info"))
    return;
  const Json *description = FirstRecord(records, "V1");
  // A missing V1, or one without a mode, still gives a kind, so any report with an info section
  // has one.
  if (description == nullptr || !description->contains("mode")) {
    report["kind"] = "unknown (no mode byte)";
  } else {
    const unsigned mode = (*description)["mode"].get<unsigned>();
    // Mode 1 is an installer and 2 an uninstaller; any other value, e.g. 7, shows as "unknown
    // (mode 7)" and is still kept in "mode".
    report["kind"] = mode == 1   ? "installer"
                     : mode == 2 ? "uninstaller"
                                 : "unknown (mode " + std::to_string(mode) + ")";
    report["mode"] = mode;
  }
  if (description != nullptr) {
    for (const char *key : {"title", "id_mod", "id_game", "type_mod"}) {
      if (description->contains(key))
        report[key] = (*description)[key];
    }
  }
  if (const Json *author = FirstRecord(records, "V3"); author && author->contains("name"))
    report["author"] = (*author)["name"];
  if (const Json *uploader = FirstRecord(records, "V4"); uploader && uploader->contains("name"))
    report["uploader"] = (*uploader)["name"];
}

} // namespace

Json PackageReport::Inspect(const std::string &path) {
  Json head{{"file", path}};
  Json records = Json::object();
  Json warnings = Json::array();
  bool complete = false;
  Json stopped;
  // fclose is the deleter, so the file closes on every return path, after DigestFormat::Judge has
  // used it.
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"),
                                                        std::fclose);
  try {
    // Failures to open or size the file go through the same ReadStop as a bad package, so
    // "stopped" carries their reason.
    if (!file)
      throw ReadStop(0, path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
      throw ReadStop(0, path + ": not a regular file");
    if (::fseeko(file.get(), 0, SEEK_END) != 0)
      throw ReadStop(0, path + ": cannot find its size: " + std::strerror(errno));
    const uint64_t length = uint64_t(::ftello(file.get()));
    head["file_size"] = length;
    if (length < RecordLayout::TrailerSize)
      throw ReadStop(0, "the file has " + std::to_string(length) +
                            " bytes, too few for the 4-byte trailer");
    // For a 1000-byte file the trailer is at 996, so a package offset of 998 lies inside the
    // trailer and 1200 past the end.
    const uint64_t trailerAt = length - RecordLayout::TrailerSize;
    BodyReader trailerReader(file.get(), trailerAt, length);
    trailerReader.SetContext("trailer");
    const uint32_t packageOffset = trailerReader.U32("package offset");
    head["package_offset"] = packageOffset;
    if (packageOffset == 0)
      throw ReadStop(trailerAt, "the trailer is 0: the file holds no package");
    if (packageOffset > length)
      throw ReadStop(trailerAt, "the trailer points to offset " + std::to_string(packageOffset) +
                                    ", beyond the end of the file (" + std::to_string(length) +
                                    " bytes)");
    if (packageOffset > trailerAt)
      throw ReadStop(trailerAt, "the trailer points to offset " + std::to_string(packageOffset) +
                                    ", inside the trailer itself");
    // Records are read only between the package offset and the trailer, so no record can run into
    // it.
    BodyReader reader(file.get(), packageOffset, trailerAt);
    // The inner catch copies the reader's warnings before rethrowing, because the reader is gone
    // by the time the outer catch runs.
    try {
      ReadSection(reader, true, records);
      ReadSection(reader, false, records);
      // Leftover bytes make the read incomplete even though every record parsed.
      if (reader.Remaining() != 0)
        reader.Stop(reader.Offset(), std::to_string(reader.Remaining()) +
                                         " bytes between the last record and the trailer "
                                         "belong to no record");
      complete = true;
    } catch (const ReadStop &) {
      for (const std::string &warning : reader.Warnings())
        warnings.push_back(warning);
      throw;
    }
    // On a full read the warnings are copied here instead.
    for (const std::string &warning : reader.Warnings())
      warnings.push_back(warning);
  } catch (const ReadStop &stop) {
    stopped = Json{{"offset", stop.Offset()}, {"reason", stop.Reason()}};
  }

  // ordered_json keeps insertion order, so the report lists the head, the summary, the records in
  // this fixed order, then warnings and status.
  Json report = std::move(head);
  Summarize(records, report);
  for (const char *key : {"info_count", "info", "step_count", "steps"}) {
    if (records.contains(key))
      report[key] = std::move(records[key]);
  }
  report["warnings"] = std::move(warnings);
  // The digest is judged only when the file opened and the info count was read.
  if (file && report.contains("info_count"))
    DigestFormat::Judge(file.get(), report);
  report["complete"] = complete;
  // "stopped" appears only on an incomplete read; a complete report has none.
  if (!complete)
    report["stopped"] = stopped;
  return report;
}

} // namespace kindrel
