#pragma once

#include <cstdint>
#include <string>

namespace kindrel {

// What the main window's logic asks of its widgets. The window implements
// it; tests fake it once. UI thread only.
class MainView {
public:
  virtual ~MainView() = default;

  // Shows the controller's state, after each of its handlers.
  virtual void ShowState() = 0;
  // Lets the window paint and take input while a run goes on.
  virtual void ProcessMessages() = 0;
  virtual void SetTaskbarProgress(int64_t completed, int64_t total) = 0;
  // The language picker, shown modally; it selects through the
  // controller's language manager.
  virtual void ShowLanguagePicker() = 0;
  // The window's language changed ("RU", "EN", "DE"): the toolkit's own
  // dialogs follow it.
  virtual void UiLanguage(const std::string &language) = 0;
  // The width a label takes for a text (the finish offers are autosized).
  virtual int TextWidth(const std::string &text) = 0;

  // The screenshot strip.
  virtual int StripCount() = 0;
  virtual bool StripFindNext() = 0;
  virtual bool StripFindFirst() = 0;
  virtual void StripScroll(int step) = 0;
  virtual void StripClear() = 0;
  virtual void StripLock(bool locked) = 0;

  // The author, uploader and vehicle blocks re-read their captions.
  virtual void RefreshDataControls() = 0;
  virtual std::string DescriptionText() = 0;
  virtual void BringToFront() = 0;
  virtual void CloseWindow() = 0;
};

} // namespace kindrel
