#pragma once
// The controls every window makes the same way, and the text helper for the captions written
// in the source. A control's objectName is its name in the system (Command2, Text1), so the
// program's host and the tests find it.
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace gf {

// A caption of the source (UTF-8 literal) as a QString.
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A read-only text box the jobs write their status texts into; `text` is its first text.
QLineEdit* StatusBox(QWidget* parent, const char* name, const char* text = "");
// The height of the buttons of the main window and the windows it shows for odds and real-time
// data.
inline constexpr int kButtonHeight = 30;

// A push button; a `minHeight` of 0 keeps the style's height.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, int minHeight = 0);
// A frame around a group of controls, with its caption.
QGroupBox* Frame(QWidget* parent, const char* name, const char* caption);
// A label of explaining text, wrapped at the label's width.
QLabel* Note(QWidget* parent, const char* name, const QString& text);
// A progress bar from 0 to 100, at 0.
QProgressBar* ProgressBar(QWidget* parent, const char* name);

}  // namespace gf
