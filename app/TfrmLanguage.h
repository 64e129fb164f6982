#pragma once

#include <QDialog>

namespace kindrel {

class TkoLangManager;

// The language picker: one 24-pixel row per registered language, flag and
// name, in the order they registered; a click selects that language and
// closes the picker. Closed without a click, the language stays.
class TfrmLanguage : public QDialog {
public:
  static constexpr int RowHeight = 24;
  static constexpr int PickerWidth = 140;

  explicit TfrmLanguage(TkoLangManager &manager, QWidget *owner = nullptr);

  // Selects the language of row `row` and closes.
  void LanguageClick(int row);
  // The row under a point of the window; -1 outside every row.
  int RowAt(QPoint point) const;

protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  TkoLangManager &manager_;
};

} // namespace kindrel
