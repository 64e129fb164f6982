#pragma once

#include "platform/Dialogs.h"

namespace kindrel {

// Boxes answered at once and shown nowhere: fuzzing meets thousands.
class FuzzDialogs : public Dialogs {
public:
  MessageResult MessageBox(const std::string &, const std::string &, MessageIcon, MessageButtons,
                           bool) override {
    return MessageResult::Ok;
  }
  std::optional<std::string> BrowseForFolder(const std::string &, const std::string &,
                                             const std::string &) override {
    return std::nullopt;
  }
};

} // namespace kindrel
