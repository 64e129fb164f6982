#pragma once

#include <string>
#include <vector>

namespace kindrel {

// The main window's 29 phrases in a language ("RU", "EN" or "DE"), as the
// lines "n=text" that a TkoLang holds; empty for any other code.
std::vector<std::string> MainWindowPhrases(const std::string &code);

} // namespace kindrel
