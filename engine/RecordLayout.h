#pragma once

#include <cstddef>
#include <cstdint>

// Widths of the container and of the record bodies. The actions read and
// write records with them and the pack tool builds and inspects packages
// with them, so both sides agree on every width.
namespace kindrel::RecordLayout {

constexpr size_t TrailerSize = 4;
constexpr size_t RecordHeaderSize = 5; // kind letter + number
constexpr size_t CountSize = 4;

constexpr size_t PathSize = 1024; // paths and most text fields
constexpr size_t EntryNameSize = 100;
constexpr size_t FileHeaderSize = PathSize + 4;
constexpr size_t ArchiveItemRecordSize = PathSize + EntryNameSize + 4;    // 1128
constexpr size_t SettingsRecordSize = PathSize + 1 + PathSize + PathSize; // 3073
constexpr size_t StringRecordSize = 4 + 4 + PathSize * 3 + 1;             // 3081

constexpr size_t DescriptionHeaderSize = 1 + 4 + 4 + 4 + PathSize + 1 + PathSize + 4; // 2066
constexpr size_t AuthorRecordSize = PathSize * 3;
constexpr size_t UploaderRecordSize = PathSize;
constexpr size_t ScreenshotHeaderSize = 1 + 4;

// The longest text an info record may hold (a description, a page's text):
// far beyond any text a window shows, and small enough that a damaged size
// cannot make a load allocate without bound.
constexpr uint32_t MaxInfoTextSize = 1 << 20;

constexpr uint32_t ReplaceMarker = 216584;
constexpr size_t PageHeaderSize = 2 + 4 + 4;
constexpr size_t ModelHeaderSize = 4 + 4 + 4;

} // namespace kindrel::RecordLayout
