#pragma once

#include "ManagerPhrases.h"

#include <string>

namespace kindrel {

class TVxActionManager;

// Composes the manual-mode readme in the manager's ReadmeLines: the mod's
// name and description, one numbered step per kind of step that produced
// output, the people behind the mod and the site's note; then saves it as
// "readme.txt" (UTF-8 with a byte-order mark, CR LF) beside the site
// shortcut "Fennwick.url" in the manager's GamePath.
class ReadmeComposer {
public:
  explicit ReadmeComposer(TVxActionManager &manager) : manager_(manager) {}

  void Prepare();
  // The k-th kind in ManualSteps "ALL" gives "k) " + its title, its own lines
  // and a separator.
  void AddSteps();
  // A file that cannot be written is left out; the unpacked files stay.
  void Finalize();

private:
  std::string Phrase(ManagerPhrase number) const;
  void AddText(const std::string &text);
  bool Save();

  TVxActionManager &manager_;
};

} // namespace kindrel
