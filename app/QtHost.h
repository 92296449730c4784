#pragma once
// The host of the jobs inside the program: Qt message boxes, the named boxes of the open
// windows, the event pump, the browser and other programs.
#include "common/Host.h"

#include <chrono>
#include <map>
#include <string>

#include <QPointer>

class QWidget;

namespace gf {

class QtHost : public Host {
public:
    MessageAnswer Message(std::string_view text, MessageButtons buttons) override;
    void SetText(std::string_view box, std::string_view text) override;
    void SetColor(std::string_view box, unsigned rgb) override;
    void SetProgress(std::string_view bar, int value, int maximum) override;
    // Runs the event loop once when kPumpIntervalMs have passed since it last ran: a job may
    // pump after every record, and a click or a close is still served within the interval.
    void PumpEvents() override;
    bool OpenUrl(std::string_view url) override;
    bool StartProgram(std::string_view path) override;

    // The widget named "Window.Control" (objectNames), or nullptr: searched among every widget
    // of the application.
    static QWidget* FindControl(std::string_view box);

    static constexpr int kPumpIntervalMs = 40;

private:
    // FindControl once per box while the widget lives.
    QWidget* Control(std::string_view box);

    std::map<std::string, QPointer<QWidget>, std::less<>> controls_;
    std::chrono::steady_clock::time_point lastPump_{};
};

}  // namespace gf
