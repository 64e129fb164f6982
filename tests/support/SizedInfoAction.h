#pragma once

#include "engine/TVxAction.h"

#include <string>
#include <vector>

namespace kindrel {

// An info action for tests whose record body is a 32-bit length and that
// many bytes. It keeps each body whole for the uninstaller and notes every
// call the manager makes.
class SizedInfoAction : public TVxAction {
public:
  explicit SizedInfoAction(std::string id) { SetComponentID(std::move(id)); }

  std::vector<std::string> bodies; // payloads in delivery order
  int languageChanges = 0;
  int finishes = 0;
  std::vector<std::pair<std::string, std::string>> accounts;

  void ReadData() override;
  void SetLanguage() override { ++languageChanges; }
  void Finish() override { ++finishes; }
  void SetAccount(std::string wPath, std::string wData) override {
    accounts.emplace_back(std::move(wPath), std::move(wData));
  }
};

} // namespace kindrel
