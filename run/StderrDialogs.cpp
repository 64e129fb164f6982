/*
 * Answers dialog requests without anyone at hand: message boxes are printed to the stream given at
 * construction and answered at once, and a folder request gets no folder.
 */
#include "StderrDialogs.h"

namespace kindrel {

MessageResult StderrDialogs::MessageBox(const std::string &caption, const std::string &text,
                                        MessageIcon, MessageButtons buttons, bool) {
  // With an empty caption the text is printed alone, with no "caption: " before it.
  if (caption.empty())
    std::fprintf(out_, "%s\n", text.c_str());
  else
    std::fprintf(out_, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(out_);
  // Yes/No and Yes/No/Cancel boxes are answered Yes, and every other kind is answered Ok.
  return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
             ? MessageResult::Yes
             : MessageResult::Ok;
}

std::optional<std::string> StderrDialogs::BrowseForFolder(const std::string &, const std::string &,
                                                          const std::string &) {
  return std::nullopt;
}

} // namespace kindrel
