#pragma once
// What a job needs of the windows around it: message boxes, status texts, progress, one pass
// of the event pump, the browser and starting a program. The program implements it over Qt;
// tests use RecordingHost. Texts are UTF-8.
#include "common/Problems.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// How a job ended. Incomplete: it went through its work, but left some of it undone for faults
// of its data, which it names (a failure of its files is Failed).
enum class JobEnd { Normal, Failed, Cancelled, Incomplete };

// The last status text of a job that failed, was cancelled or left work undone, in a few words:
// `job` names the job as its normal end text does ("計算" of "計算終了"); the failed or undone
// cases are counted and the first named when known. A job that ended normally keeps its own end
// text.
std::string UnfinishedJobText(std::string_view job, JobEnd end, const ProblemReport& failures = {});

class Host {
public:
    virtual ~Host() = default;
    // A modal message box.
    virtual MessageAnswer Message(std::string_view text, MessageButtons buttons = MessageButtons::Ok) = 0;
    // The text of a named status box or label, e.g. "VKQF1THISWEEKNZ.Text1".
    virtual void SetText(std::string_view box, std::string_view text) = 0;
    // The back colour of a named label as 0xRRGGBB.
    virtual void SetColor(std::string_view box, unsigned rgb) = 0;
    // A named progress bar.
    virtual void SetProgress(std::string_view bar, int value, int maximum) = 0;
    // One pass of the event pump.
    virtual void PumpEvents() = 0;
    // Opens a web address in the browser; false when it could not be opened.
    virtual bool OpenUrl(std::string_view url) = 0;
    // Starts a program without waiting for it; false when it could not be started.
    virtual bool StartProgram(std::string_view path) = 0;
};

// Shows nothing and answers every message box with OK: for jobs run without windows
// (the benchmarks and fuzz targets).
class QuietHost : public Host {
public:
    MessageAnswer Message(std::string_view, MessageButtons) override { return MessageAnswer::Ok; }
    void SetText(std::string_view, std::string_view) override {}
    void SetColor(std::string_view, unsigned) override {}
    void SetProgress(std::string_view, int, int) override {}
    void PumpEvents() override {}
    bool OpenUrl(std::string_view) override { return false; }
    bool StartProgram(std::string_view) override { return false; }
};

// Records everything a job does to its host; message boxes answer from a script.
class RecordingHost : public Host {
public:
    struct Event {
        std::string kind;  // "message", "text", "color", "progress", "pump", "url", "start"
        std::string target;
        std::string value;
    };

    MessageAnswer Message(std::string_view text, MessageButtons buttons) override;
    void SetText(std::string_view box, std::string_view text) override;
    void SetColor(std::string_view box, unsigned rgb) override;
    void SetProgress(std::string_view bar, int value, int maximum) override;
    void PumpEvents() override;
    bool OpenUrl(std::string_view url) override;
    bool StartProgram(std::string_view path) override;

    // Texts of every message box, in order.
    std::vector<std::string> Messages() const;
    // Every text written to one box, in order.
    std::vector<std::string> Texts(std::string_view box) const;
    // The last text of a box ("" when none).
    std::string LastText(std::string_view box) const;
    int PumpCount() const;

    std::vector<Event> events;
    // Answers for the next message boxes, in order; Ok (or Yes) when exhausted.
    std::vector<MessageAnswer> answers;
    // Called at each pump pass, so a test can act while a job runs.
    std::function<void()> onPump;
    bool urlResult = true;
    bool startResult = true;
};

}  // namespace gf
