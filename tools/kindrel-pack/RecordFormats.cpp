/*
 * Holds the single table of record formats, each pairing an ID with its record number, its section
 * (info or step), a builder for packing and a reader for inspecting. Find looks IDs up for
 * PackageReport, and Ids lists the IDs that can be packed; a null builder marks a kind that is
 * only read.
 */
#include "RecordFormats.h"

#include "ArchiveStepFormat.h"
#include "DigestFormat.h"
#include "FileStepFormat.h"
#include "ModInfoFormat.h"
#include "ModelChoiceFormat.h"
#include "TextEditFormat.h"

namespace kindrel {

const std::vector<RecordFormat> &RecordFormats::All() {
  // Built once on first use; Find returns pointers into it, which stay valid for the whole run.
  static const std::vector<RecordFormat> formats = {
      {"V1", 1, true, ModInfoFormat::BuildDescription, ModInfoFormat::ReadDescription},
      {"V2", 2, true, ModInfoFormat::BuildScreenshots, ModInfoFormat::ReadScreenshots},
      {"V3", 3, true, ModInfoFormat::BuildAuthor, ModInfoFormat::ReadAuthor},
      {"V4", 4, true, ModInfoFormat::BuildUploader, ModInfoFormat::ReadUploader},
      {"V6", 6, true, ModelChoiceFormat::Build, ModelChoiceFormat::Read},
      // Written by pack itself, never from a manifest.
      {"V9", InstallerDigest::RecordNumber, true, nullptr, DigestFormat::Read},
      {"N1", 1, false, FileStepFormat::BuildCopy, FileStepFormat::ReadCopy},
      {"N2", 2, false, FileStepFormat::BuildDelete, FileStepFormat::ReadDelete},
      {"N3", 3, false, ArchiveStepFormat::BuildInstall, ArchiveStepFormat::ReadInstall},
      {"N4", 4, false, ArchiveStepFormat::BuildDelete, ArchiveStepFormat::ReadDelete},
      {"N5", 5, false, TextEditFormat::BuildStrings, TextEditFormat::ReadStrings},
      {"N6", 6, false, TextEditFormat::BuildSettings, TextEditFormat::ReadSettings},
      // Kinds that only uninstallers hold: shown, never packed.
      {"N7", 7, false, nullptr, FileStepFormat::ReadRemoveFolder},
      {"N8", 8, false, nullptr, TextEditFormat::ReadRestoreLines},
      {"N9", 9, false, nullptr, ArchiveStepFormat::ReadRestore},
      {"N10", 10, false, nullptr, DigestFormat::ReadSeal},
  };
  return formats;
}

const RecordFormat *RecordFormats::Find(std::string_view id) {
  // Linear search in table order; an unknown ID gives nullptr.
  for (const RecordFormat &format : All()) {
    if (format.id == id)
      return &format;
  }
  return nullptr;
}

std::string RecordFormats::Ids(bool info) {
  std::string ids;
  for (const RecordFormat &format : All()) {
    // Kinds without a builder are left out, so Ids(true) gives "V1, V2, V3, V4, V6" and Ids(false)
    // gives "N1, N2, N3, N4, N5, N6".
    if (format.info == info && format.build != nullptr)
      ids += (ids.empty() ? "" : ", ") + std::string(format.id);
  }
  return ids;
}

} // namespace kindrel
