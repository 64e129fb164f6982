#pragma once

#include <string>
#include <vector>

namespace kindrel {

// The phrase table of the archive install actions, shared by the three
// versions; the delete actions that have no table of their own take their
// failure texts from it too.
class ImgPhrases {
public:
  enum class Tool { ImgTool, CrazyImgEditor };

  static const std::vector<std::string> &Lines();
  // The download page of an archive tool on the site, which ends phrases 4
  // and 5.
  static std::string ToolAddress(const std::string &siteUrl, Tool tool);
};

} // namespace kindrel
