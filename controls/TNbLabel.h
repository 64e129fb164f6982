#pragma once

#include "TNbCustomLabel.h"

namespace kindrel {

// The label as windows place it; all its behaviour is TNbCustomLabel's.
class TNbLabel : public TNbCustomLabel {
public:
  using TNbCustomLabel::TNbCustomLabel;
};

} // namespace kindrel
