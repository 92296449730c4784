#pragma once
// The host of the jobs inside the program: Qt message boxes, the named boxes of the open
// windows, the event pump, the browser and other programs.
#include "common/Host.h"

class QWidget;

namespace gf {

class QtHost : public Host {
public:
    MessageAnswer Message(std::string_view text, MessageButtons buttons) override;
    void SetText(std::string_view box, std::string_view text) override;
    void SetColor(std::string_view box, unsigned rgb) override;
    void SetProgress(std::string_view bar, int value, int maximum) override;
    void PumpEvents() override;
    bool OpenUrl(std::string_view url) override;
    bool StartProgram(std::string_view path) override;

    // The widget named "Window.Control" (objectNames), or nullptr.
    static QWidget* FindControl(std::string_view box);
};

}  // namespace gf
