#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace kindrel {

class TNbImageScroll;
class ZephCheckBox;
class ZephImageButton;
class ZephLabelButton;
class ZephLabelColor;
class ZephPageGraphicControl;
class ZephProgressPng;
class ZephSlider;
class ZephStechButton;

// Dresses the controls in the program's own art and sets the values the
// windows lay them out with, so every window looks alike.
namespace KindrelSkins {

inline const QColor TextColor{0xE8, 0xEB, 0xF0};
inline const QColor MutedTextColor{0x9A, 0xA3, 0xB0};
inline const QColor AccentColor{0xF2, 0xA9, 0x3B};
inline const QColor WarningColor{0xFF, 0x6A, 0x55};
// Text on the amber surfaces (buttons under the mouse, ribbons).
inline const QColor OnAccentColor{0x1A, 0x12, 0x06};

// The 28-pixel button (install, browse, change).
void Button(ZephStechButton &button);
// The 42-pixel button of the top-right dock (exit, language).
void TopButton(ZephStechButton &button);
// The installation-type selector.
void TypeSelector(ZephLabelButton &button);
void StripUpButton(ZephImageButton &button);
void StripDownButton(ZephImageButton &button);
void CloseButton(ZephImageButton &button);
void ViewerPreviousButton(ZephImageButton &button);
void ViewerNextButton(ZephImageButton &button);
void CheckBox(ZephCheckBox &box);
// The main window's slim slider and the picker's wide one.
void DescriptionSlider(ZephSlider &slider);
void PickerSlider(ZephSlider &slider);
void Progress(ZephProgressPng &progress);
void ScreenshotStrip(TNbImageScroll &strip);
// The picker grid whole: PickerLayout and PickerArt.
void Picker(ZephPageGraphicControl &grid);
// Its layout, fonts, texts and the small pieces a vehicle's picture is
// drawn on, which the main window shows too.
void PickerLayout(ZephPageGraphicControl &grid);
// The art only the grid's own painting uses: a picker can take it when it
// first shows, and a start that never opens it decodes none of it.
void PickerArt(ZephPageGraphicControl &grid);

// A plain picture at a point (in a box of the given size, centred, when one
// is given).
QLabel *Picture(QWidget *parent, const QPoint &at, const QImage &image, const QSize &box = {});
// A label in the interface font and text colour.
ZephLabelColor *Label(QWidget *parent, const QRect &area, const QString &text, int pixelSize,
                      bool bold = false);

} // namespace KindrelSkins

} // namespace kindrel
