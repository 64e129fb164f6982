#pragma once

#include "controls/LazyPicture.h"
#include "engine/RecordLayout.h"
#include "engine/TVxAction.h"

#include <functional>

namespace kindrel {

// "V2": the mod's screenshots. Each picture is handed to the host through
// OnScrinLoad as stored, undecoded: the host decodes what it shows when it
// shows it, and leaves out one that cannot be decoded. The record is kept
// as read for the uninstaller.
class TVxScrinsReader : public TVxAction {
public:
  enum ImageType : uint8_t { Jpeg = 1, Bitmap = 2, Gif = 3, Png = 4 };
  static constexpr size_t EntryHeaderSize = RecordLayout::ScreenshotHeaderSize;

  TVxScrinsReader();

  // Published: a screenshot of a picture type and its place in the record.
  std::function<void(const LazyPicture &Picture, int Index)> OnScrinLoad;

  void ReadData() override;

  // The Qt image format of a type byte; null for a type that is no picture.
  static const char *FormatOf(uint8_t type);
};

} // namespace kindrel
