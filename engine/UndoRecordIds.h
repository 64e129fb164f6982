#pragma once

#include <cstdint>

namespace kindrel::UndoRecordIds {

// Step numbers of the record kinds that only uninstallers hold. Uninstallers
// always run the program image they carry, so these kinds never meet a
// program that does not know them; packages from authors never hold them.
//
// N7: folders an install created, removed again when they are empty.
constexpr uint32_t RemoveFolder = 7;
// N8: lines of a text file put back as they were before an edit.
constexpr uint32_t RestoreLines = 8;
// N9: an archive put back as it was before one item changed it.
constexpr uint32_t RestoreArchive = 9;
// N10: the digest of the undo records before it (TVxActionUndoSeal).
constexpr uint32_t Seal = 10;

} // namespace kindrel::UndoRecordIds
