/*
 * Renders a package report, held as ordered JSON, as text: a summary of whichever top-level fields
 * are present, then the info and step records, the warnings, and a closing complete or stopped
 * line. Record fields go through the mutually recursive PrintField and PrintItem, which indent
 * nested objects and arrays. Every scalar passes through Scalar, which quotes strings with Quote
 * and tags numbers that have named values through Meaning. Absent fields are skipped rather than
 * printed empty, so a partly read report prints whatever it holds.
 */
#include "ReportPrinter.h"

#include "TextEditFormat.h"

#include <cstdio>

namespace kindrel {

namespace {

using Json = nlohmann::ordered_json;

// Longer strings are cut after this many source bytes. An escape counts as one byte here, so the
// quoted output can run longer.
constexpr size_t ShownTextBytes = 72;
// Indexed by a record's "type" value minus one, so only the values 1 to 4 get a name.
constexpr const char *PictureTypes[] = {"JPEG", "BMP", "GIF", "PNG"};

// Shows a string on one line. CR, LF, tab and the double quote get backslash escapes, other
// control bytes and 0x7F become \xHH, and bytes from 0x80 up pass through unchanged. A 100-byte
// text shows its first 72 bytes followed by ... (100 bytes).
std::string Quote(const std::string &text) {
  std::string quoted = "\"";
  for (size_t i = 0; i < text.size() && i < ShownTextBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\r')
      quoted += "\\r";
    else if (c == '\n')
      quoted += "\\n";
    else if (c == '\t')
      quoted += "\\t";
    else if (c == '"')
      quoted += "\\\"";
    else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(c));
      quoted += hex;
    } else
      quoted += char(c);
  }
  quoted += "\"";
  if (text.size() > ShownTextBytes)
    quoted += "... (" + std::to_string(text.size()) + " bytes)";
  return quoted;
}

// What a number means, where the field has named values.
std::string Meaning(const std::string &key, const Json &value) {
  // Only unsigned integers are looked up, and any other value returns no suffix.
  if (!value.is_number_unsigned())
    return {};
  const uint64_t n = value.get<uint64_t>();
  std::string name;
  if (key == "mode")
    name = n == 1 ? "installer" : n == 2 ? "uninstaller" : "unknown";
  else if (key == "search_type")
    name = TextEditFormat::SearchTypeName(n);
  else if (key == "replace_type")
    name = TextEditFormat::ReplaseTypeName(n);
  else if (key == "type" && n >= 1 && n <= 4)
    name = PictureTypes[n - 1];
  // An empty name, from an unnamed key or an out-of-range type, adds nothing. Type 3, for
  // instance, yields " (GIF)".
  return name.empty() ? std::string() : " (" + name + ")";
}

std::string Scalar(const std::string &key, const Json &value) {
  if (value.is_string())
    return Quote(value.get<std::string>());
  return value.dump() + Meaning(key, value);
}

// True when no member is an array or an object, so an empty object also counts as flat.
bool IsFlat(const Json &item) {
  for (const auto &member : item) {
    if (member.is_structured())
      return false;
  }
  return true;
}

void PrintField(std::ostream &out, const std::string &key, const Json &value, int indent);

void PrintItem(std::ostream &out, size_t index, const Json &item, int indent) {
  const std::string pad(size_t(indent), ' ');
  out << pad << "[" << index << "]";
  if (!item.is_object()) {
    out << " " << Scalar("", item) << "\n";
    return;
  }
  // A flat object fits on its index line, for example [0] name "a", size 5. Anything nested gets
  // its own lines, four columns further in.
  if (IsFlat(item)) {
    const char *separator = " ";
    for (const auto &[key, member] : item.items()) {
      out << separator << key << " " << Scalar(key, member);
      separator = ", ";
    }
    out << "\n";
    return;
  }
  out << "\n";
  for (const auto &[key, member] : item.items())
    PrintField(out, key, member, indent + 4);
}

void PrintField(std::ostream &out, const std::string &key, const Json &value, int indent) {
  const std::string pad(size_t(indent), ' ');
  // Arrays show their length after the key, then each element under its index, two columns deeper.
  if (value.is_array()) {
    out << pad << key << ": " << value.size() << "\n";
    for (size_t i = 0; i < value.size(); ++i)
      PrintItem(out, i, value[i], indent + 2);
  } else if (value.is_object()) {
    out << pad << key << ":\n";
    for (const auto &[member, memberValue] : value.items())
      PrintField(out, member, memberValue, indent + 2);
  } else {
    out << pad << key << ": " << Scalar(key, value) << "\n";
  }
}

void PrintRecords(std::ostream &out, const Json &report, const char *section, const char *count,
                  const char *title) {
  // Without the count, the whole section is left out. With the count but no record list, only the
  // title line is printed.
  if (!report.contains(count))
    return;
  out << "\n" << title << ": " << report[count].get<uint64_t>() << "\n";
  if (!report.contains(section))
    return;
  const Json &records = report[section];
  for (size_t i = 0; i < records.size(); ++i) {
    const Json &record = records[i];
    out << "  [" << i << "] " << record.value("id", "?") << " at "
        << record.value("offset", uint64_t(0));
    // A record lacks body_size when reading stopped inside it, and the printer says so instead of
    // giving a size.
    if (record.contains("body_size"))
      out << ", body " << record["body_size"].get<uint64_t>() << " bytes\n";
    else
      out << ", not read to its end\n";
    // The three header fields are already on the record's own line, so only the remaining fields
    // are listed below it.
    for (const auto &[key, value] : record.items()) {
      if (key != "id" && key != "offset" && key != "body_size")
        PrintField(out, key, value, 6);
    }
  }
}

} // namespace

void ReportPrinter::Print(const Json &report, std::ostream &out) {
  out << "File:            " << report.value("file", "") << " ("
      << report.value("file_size", uint64_t(0)) << " bytes)\n";
  if (report.contains("package_offset")) {
    const uint64_t offset = report["package_offset"].get<uint64_t>();
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%llX", static_cast<unsigned long long>(offset));
    out << "Package offset:  " << offset << " (" << hex << ")\n";
  }
  if (report.contains("kind"))
    out << "Kind:            " << report["kind"].get<std::string>() << "\n";
  if (report.contains("title"))
    out << "Title:           " << Scalar("title", report["title"]) << "\n";
  if (report.contains("id_mod")) {
    out << "Mod:             id_mod " << report["id_mod"].dump();
    if (report.contains("id_game"))
      out << ", id_game " << report["id_game"].dump();
    if (report.contains("type_mod"))
      out << ", type_mod " << report["type_mod"].dump();
    out << "\n";
  }
  if (report.contains("author"))
    out << "Author:          " << Scalar("author", report["author"]) << "\n";
  if (report.contains("uploader"))
    out << "Uploader:        " << Scalar("uploader", report["uploader"]) << "\n";

  if (report.contains("digest")) {
    const Json &digest = report["digest"];
    // A null digest means the package carries none; otherwise "holds" tells whether the stored
    // value matched.
    out << "Digest:          "
        << (digest.is_null() ? std::string("none: damage cannot be detected")
            : digest.value("holds", false)
                ? digest.value("value", "") + " (XXH3-128), holds"
                : digest.value("value", "") + " (XXH3-128), DOES NOT HOLD: the file is damaged")
        << "\n";
  }

  PrintRecords(out, report, "info", "info_count", "Info records");
  PrintRecords(out, report, "steps", "step_count", "Step records");

  if (report.contains("warnings") && !report["warnings"].empty()) {
    out << "\nWarnings:\n";
    for (const Json &warning : report["warnings"])
      out << "  " << warning.get<std::string>() << "\n";
  }
  out << "\n";
  // A report that is neither complete nor stopped ends with the blank line alone.
  if (report.value("complete", false)) {
    out << "Complete: every record read; the package ends at the trailer.\n";
  } else if (report.contains("stopped")) {
    const Json &stopped = report["stopped"];
    out << "STOPPED at offset " << stopped.value("offset", uint64_t(0)) << ": "
        << stopped.value("reason", std::string()) << "\n";
  }
}

} // namespace kindrel
