#pragma once
// Writing a job's texts, colours and progress into Qt controls, and a host that does so for the
// controls of one window before passing every call on to the program's host. A window hands
// its jobs a WindowHost, so its own boxes change also when the program's host is a recorder.
//
// A job may set a text or a progress value thousands of times a second, and a progress bar
// repaints at once when its value changes. Each control is therefore drawn at most every
// kRedrawInterval: a value that comes sooner is held and shown at the next pump after the
// interval, when the event loop runs again, or when the job ends (FlushControls), whichever is
// first. The last value is always shown; only when the screen catches up changes.
#include "common/Host.h"

#include <map>
#include <string>
#include <string_view>

#include <QPointer>
#include <QString>

class QWidget;

namespace gf {

QString ToQString(std::string_view utf8);
// A status box, label or (for any other widget) the window title; paced.
void ApplyText(QWidget* control, std::string_view text);
// Back colour 0xRRGGBB, at once.
void ApplyColor(QWidget* control, unsigned rgb);
// A progress bar's value and maximum; paced.
void ApplyProgress(QWidget* control, int value, int maximum);

// At most 25 redraws a second per control.
inline constexpr int kRedrawIntervalMs = 40;
// Shows every held text and progress value now: at the end of a job.
void FlushControls();
// Shows the held values of the controls whose interval has passed: at each event pump.
void FlushDueControls();

class WindowHost : public Host {
public:
    // `window` is matched by its objectName ("Window.Control" names its children).
    WindowHost(QWidget& window, Host& next) : window_(window), next_(next) {}
    // The job that used this host has ended: what it held back is shown.
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    MessageAnswer Message(std::string_view text, MessageButtons buttons) override;
    void SetText(std::string_view box, std::string_view text) override;
    void SetColor(std::string_view box, unsigned rgb) override;
    void SetProgress(std::string_view bar, int value, int maximum) override;
    void PumpEvents() override;
    bool OpenUrl(std::string_view url) override;
    bool StartProgram(std::string_view path) override;

private:
    // The child named by "Window.Control" when Window is this window; nullptr otherwise. Found
    // once per box while the child lives.
    QWidget* Own(std::string_view box);

    QWidget& window_;
    Host& next_;
    std::map<std::string, QPointer<QWidget>, std::less<>> own_;
};

}  // namespace gf
