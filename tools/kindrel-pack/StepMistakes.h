#pragma once

#include <string>

namespace kindrel {

class ManifestNode;

// What no game folder can make work, checked on a step record once it has
// been built: an archive entry without a name or with one longer than an
// archive directory holds, and a text edit without a search text. The
// installer would fail such an item or skip such a record; pack refuses it.
// The ManifestError names the step with its ID, the record and its file:
// "steps[2] (N3) items[0].entry: ...".
class StepMistakes {
public:
  // modelChoice: the manifest has a V6 record, whose chosen vehicle may give
  // a settings record the key it lacks.
  static void Check(const ManifestNode &step, const std::string &id, bool modelChoice);
};

} // namespace kindrel
