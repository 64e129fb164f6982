#pragma once

#include "app/MainView.h"

#include "platform/Processes.h"
#include "platform/Shell.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kindrel {

// The game runs when a test says so.
class GameProcesses : public Processes {
public:
  bool IsRunning(const std::string &name) override { return gameRunning && name == runningProgram; }
  std::string CurrentExecutablePath() override { return {}; }
  bool gameRunning = false;
  std::string runningProgram = "gta_sa.exe";
};

// A shell whose special folders are one fixed folder.
class FixedShell : public Shell {
public:
  std::string GetSpecialFolder(SpecialFolder) override { return "/home/player/"; }
  bool DeleteTree(const std::string &) override { return true; }
};

// The window's widgets as the controller's tests need them: a strip of a
// set size, labels six pixels a character, and counts of what was asked.
class FakeMainView : public MainView {
public:
  void ShowState() override {}
  void ProcessMessages() override {
    if (processMessages)
      processMessages();
  }
  void SetTaskbarProgress(int64_t, int64_t) override {}
  void ShowLanguagePicker() override {
    if (languagePicker)
      languagePicker();
  }
  void UiLanguage(const std::string &language) override { uiLanguage = language; }
  std::string uiLanguage;
  int TextWidth(const std::string &text) override { return int(text.size()) * 6; }
  int StripCount() override { return stripCount; }
  bool StripFindNext() override { return false; }
  bool StripFindFirst() override { return true; }
  void StripScroll(int) override {}
  void StripClear() override { ++stripCleared; }
  void StripLock(bool) override {}
  void RefreshDataControls() override {}
  std::string DescriptionText() override { return description; }
  void BringToFront() override {}
  void CloseWindow() override { ++closed; }

  int stripCount = 2;
  int stripCleared = 0;
  int closed = 0;
  std::string description;
  std::function<void()> processMessages;
  std::function<void()> languagePicker;
};

} // namespace kindrel
