#pragma once

#include <stdexcept>

namespace kindrel {

// A fault in a pack manifest. The message begins with the JSON location it
// concerns, for example "steps[2].files[0].path: 1030 bytes, at most 1023 fit".
class ManifestError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace kindrel
