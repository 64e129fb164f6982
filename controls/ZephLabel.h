#pragma once

#include "TNbLabel.h"

namespace kindrel {

// A scrolling label whose text colour is a property of its own.
class ZephLabel : public TNbLabel {
public:
  using TNbLabel::TNbLabel;

  QColor FontColor() const { return TextColor(); }
  void FontColor(const QColor &color) { TextColor(color); }
};

} // namespace kindrel
