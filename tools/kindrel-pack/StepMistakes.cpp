/*
 * Rejects built step records that the installer could not carry out. Check picks the test by step
 * ID: N3 and N4 steps get the archive entry check, N5 and N6 get the search text check, and any
 * other ID passes unchecked. Each mistake goes through Fail, which throws a ManifestError naming
 * the step, its ID and the record's place within the step.
 */
#include "StepMistakes.h"

#include "ManifestError.h"
#include "ManifestNode.h"
#include "engine/RecordLayout.h"

#include "actions/archives/ImgLayout.h"

namespace kindrel {

namespace {

using RecordLayout::PathSize;

// The installer runs every archive step with the San Andreas archive code,
// whose directory field holds a name and its terminator.
constexpr size_t MaxEntryName = ImgLayout::MaxDirNameLength;

// The record's location must begin with the step's. For example, step "steps[2]" and record
// "steps[2].items[0]" leave ".items[0]", and substr(1) drops the dot.
[[noreturn]] void Fail(const ManifestNode &step, const std::string &id, const ManifestNode &record,
                       const std::string &field, const std::string &message) {
  // The record's own location less the step's, which the ID follows.
  const std::string inStep = record.Location().substr(step.Location().size());
  throw ManifestError(step.Location() + " (" + id + ") " + inStep.substr(1) + "." + field + ": " +
                      message);
}

// True for an empty string too. Only spaces and tabs count as blank, so a newline or other
// whitespace counts as text.
bool Blank(const std::string &text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

void CheckArchiveItems(const ManifestNode &step, const std::string &id) {
  for (const ManifestNode &item : step.Field("items").Items()) {
    // The archive path is used here only in the messages.
    const std::string archive = item.Field("archive").PackagePath(PathSize);
    const std::string name = item.Field("entry").Text(RecordLayout::EntryNameSize);
    if (name.empty())
      Fail(step, id, item, "entry", "an archive entry needs a name (archive " + archive + ")");
    // A name exactly MaxEntryName bytes long passes; one byte more fails.
    if (name.size() > MaxEntryName)
      Fail(step, id, item, "entry",
           "\"" + name + "\" in " + archive + ": " + std::to_string(name.size()) +
               " bytes, at most " + std::to_string(MaxEntryName) + " fit an archive's directory");
  }
}

void CheckSearchTexts(const ManifestNode &step, const std::string &id, bool modelChoice) {
  // N5 records are checked on search_text and fail only when it is empty, so a text of blanks
  // passes. N6 records are checked on search_key and fail when it is blank.
  const bool settings = id == "N6";
  // A vehicle choice may give a settings record the key it lacks.
  if (settings && modelChoice)
    return;
  const std::string field = settings ? "search_key" : "search_text";
  for (const ManifestNode &record : step.Field("records").Items()) {
    const std::string path = record.Field("path").PackagePath(PathSize);
    const std::string search = record.Field(field).Text(PathSize);
    if (settings ? Blank(search) : search.empty())
      Fail(step, id, record, field,
           std::string(settings ? "empty (blanks and tabs do not count)" : "empty") + ", for " +
               path + "; the installer skips a record without one");
  }
}

} // namespace

// IDs other than these four are not checked here.
void StepMistakes::Check(const ManifestNode &step, const std::string &id, bool modelChoice) {
  if (id == "N3" || id == "N4")
    CheckArchiveItems(step, id);
  else if (id == "N5" || id == "N6")
    CheckSearchTexts(step, id, modelChoice);
}

} // namespace kindrel
