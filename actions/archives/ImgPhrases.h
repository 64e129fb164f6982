#pragma once

#include <string>
#include <vector>

namespace kindrel {

// The numbers of the archive actions' phrase table, as the table numbers
// them (the German block lacks 14: its 14 is the decryption failure).
enum class ImgPhrase {
  ImportInstructions = 1, // manual mode: import with one of the tools
  Files = 2,
  IntoArchive = 3,
  ImgToolAt = 4,     // followed by the tool's address
  CrazyEditorAt = 5, // followed by the tool's address
  ImportFolder = 6,  // the folder manual mode unpacks into
  Title = 7,
  Error = 8,
  Locked = 9,
  ErrorCode = 10,
  OriginalNotSaved = 11,
  ImportNotCompleted = 12,
  RolledBack = 13,
  GameFolder = 14,
  DecryptFailed = 15,
};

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
