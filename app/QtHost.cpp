/*
 * Lets jobs work with the open windows by name: a box called "Window.Control" is looked up among
 * the application's widgets, remembered, and handed to the Apply functions. Updates held back for
 * the controls are flushed before a message appears and when PumpEvents runs the event loop, so a
 * long job has to call PumpEvents regularly for the windows to follow it.
 */
#include "QtHost.h"

#include "common/ui/WindowHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace gf {

QWidget* QtHost::FindControl(std::string_view box) {
    QString name = ToQString(box);
    QString window = name.section('.', 0, 0);
    // Everything after the first dot is the control's name; with no dot it is empty and the window
    // itself is the answer.
    QString control = name.section('.', 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != window) continue;
        if (control.isEmpty()) return top;
        // When this window lacks the control, the search goes on, as another may bear the same
        // name.
        if (auto* w = top->findChild<QWidget*>(control)) return w;
    }
    return nullptr;
}

QWidget* QtHost::Control(std::string_view box) {
    auto it = controls_.find(box);
    // The QPointer turns null when its widget is deleted, which sends the call on to a new search.
    // A failed search is not stored, so a window opened later is found.
    if (it != controls_.end() && it->second) return it->second;
    QWidget* found = FindControl(box);
    if (!found) return nullptr;
    // A window deleted and made anew has new controls: the entry follows the live one.
    if (it != controls_.end())
        it->second = found;
    else
        controls_.emplace(std::string(box), found);
    return found;
}

MessageAnswer QtHost::Message(std::string_view text, MessageButtons buttons) {
    FlushControls();  // the boxes behind the message say what the job has done so far
    QMessageBox box(QApplication::activeWindow());
    box.setText(ToQString(text));
    switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    // Also covers an OK-only box that was closed without pressing the button.
    default: return MessageAnswer::Ok;
    }
}

void QtHost::SetText(std::string_view box, std::string_view text) { ApplyText(Control(box), text); }

void QtHost::SetColor(std::string_view box, unsigned rgb) { ApplyColor(Control(box), rgb); }

void QtHost::SetProgress(std::string_view bar, int value, int maximum) { ApplyProgress(Control(bar), value, maximum); }

void QtHost::PumpEvents() {
    const auto now = std::chrono::steady_clock::now();
    // A call 39 ms after the last pump returns at once, with nothing flushed; one at 40 ms goes
    // on.
    if (now - lastPump_ < std::chrono::milliseconds(kPumpIntervalMs)) return;
    FlushDueControls();
    QApplication::processEvents();
    // Read again after the events, so that time spent in their handlers does not use up the job's
    // next interval.
    lastPump_ = std::chrono::steady_clock::now();
}

bool QtHost::OpenUrl(std::string_view url) { return QDesktopServices::openUrl(QUrl(ToQString(url))); }

bool QtHost::StartProgram(std::string_view path) { return QProcess::startDetached(ToQString(path), {}); }

}  // namespace gf
