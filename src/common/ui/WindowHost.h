#pragma once
// Writing a job's texts, colours and progress into Qt controls, and a host that does so for the
// controls of one window before passing every call on to the program's host. A window hands
// its jobs a WindowHost, so its own boxes change also when the program's host is a recorder.
#include "common/Host.h"

#include <string_view>

#include <QString>

class QWidget;

namespace gf {

QString ToQString(std::string_view utf8);
// A status box, label or (for any other widget) the window title.
void ApplyText(QWidget* control, std::string_view text);
// Back colour 0xRRGGBB.
void ApplyColor(QWidget* control, unsigned rgb);
void ApplyProgress(QWidget* control, int value, int maximum);

class WindowHost : public Host {
public:
    // `window` is matched by its objectName ("Window.Control" names its children).
    WindowHost(QWidget& window, Host& next) : window_(window), next_(next) {}

    MessageAnswer Message(std::string_view text, MessageButtons buttons) override;
    void SetText(std::string_view box, std::string_view text) override;
    void SetColor(std::string_view box, unsigned rgb) override;
    void SetProgress(std::string_view bar, int value, int maximum) override;
    void PumpEvents() override;
    bool OpenUrl(std::string_view url) override;
    bool StartProgram(std::string_view path) override;

private:
    // The child named by "Window.Control" when Window is this window; nullptr otherwise.
    QWidget* Own(std::string_view box) const;

    QWidget& window_;
    Host& next_;
};

}  // namespace gf
