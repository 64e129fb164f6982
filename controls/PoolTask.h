#pragma once

#include <functional>

namespace kindrel {

// Runs task on Qt's shared thread pool, its hand-off marked for
// ThreadSanitizer (platform/HandOff.h). Any thread.
void StartOnPool(std::function<void()> task);

} // namespace kindrel
