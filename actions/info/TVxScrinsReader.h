#pragma once

#include "engine/TVxAction.h"

#include <QImage>

#include <functional>

namespace kindrel {

// "V2": the mod's screenshots. Each picture is decoded while the package
// loads and handed to the host through OnScrinLoad; the record is kept as
// read for the uninstaller.
class TVxScrinsReader : public TVxAction {
public:
  enum ImageType : uint8_t { Jpeg = 1, Bitmap = 2, Gif = 3, Png = 4 };
  static constexpr size_t EntryHeaderSize = 5;

  TVxScrinsReader();

  // Published: the decoded picture and its place in the record. The picture
  // is the handler's to copy; it is gone once the handler returns.
  std::function<void(const QImage &Image, int Index)> OnScrinLoad;

  void ReadData() override;

  // The Qt image format of a type byte; null for a type that is no picture.
  static const char *FormatOf(uint8_t type);
};

} // namespace kindrel
