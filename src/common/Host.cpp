/*
 * Words the closing status of a job that did not end normally, and keeps a log in place of real
 * windows. The recording calls append to one list, events, in call order, with numbers turned into
 * text. The query methods filter that list afresh at each call, so they can also be used while a
 * job still runs.
 */
#include "common/Host.h"

#include <algorithm>

namespace gf {

// Whatever is neither Cancelled nor Incomplete gets the failure wording, Normal included, so a job
// that ended normally must not come here.
std::string UnfinishedJobText(std::string_view job, JobEnd end, const ProblemReport& failures) {
    std::string text(job);
    if (end == JobEnd::Cancelled) return text + "をキャンセルしました";
    if (end == JobEnd::Incomplete) {
        text += "を終えましたが、できなかったことがあります";
        if (failures.Any()) text += "（" + std::to_string(failures.count) + " 件　最初: " + failures.First() + "）";
        return text;
    }
    text += "に失敗しました";
    if (failures.Any()) text += "（失敗 " + std::to_string(failures.count) + " 件　最初: " + failures.First() + "）";
    return text;
}

MessageAnswer RecordingHost::Message(std::string_view text, MessageButtons buttons) {
    events.push_back({"message", "", std::string(text)});
    if (!answers.empty()) {
        // A scripted answer is used up and returned whether or not it fits the buttons asked for.
        MessageAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

void RecordingHost::SetText(std::string_view box, std::string_view text) {
    events.push_back({"text", std::string(box), std::string(text)});
}

void RecordingHost::SetColor(std::string_view box, unsigned rgb) {
    // The colour is kept in decimal: 0xFF0000 is recorded as 16711680.
    events.push_back({"color", std::string(box), std::to_string(rgb)});
}

void RecordingHost::SetProgress(std::string_view bar, int value, int maximum) {
    events.push_back({"progress", std::string(bar), std::to_string(value) + "/" + std::to_string(maximum)});
}

void RecordingHost::PumpEvents() {
    // Recorded before the callback runs, so PumpCount called from onPump during the first pass
    // gives 1.
    events.push_back({"pump", "", ""});
    if (onPump) onPump();
}

bool RecordingHost::OpenUrl(std::string_view url) {
    events.push_back({"url", "", std::string(url)});
    return urlResult;
}

bool RecordingHost::StartProgram(std::string_view path) {
    events.push_back({"start", "", std::string(path)});
    return startResult;
}

std::vector<std::string> RecordingHost::Messages() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.kind == "message") out.push_back(e.value);
    return out;
}

std::vector<std::string> RecordingHost::Texts(std::string_view box) const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.kind == "text" && e.target == box) out.push_back(e.value);
    return out;
}

std::string RecordingHost::LastText(std::string_view box) const {
    auto t = Texts(box);
    // An empty result can also mean that the box was last set to an empty text; Texts tells the
    // two apart.
    return t.empty() ? std::string() : t.back();
}

int RecordingHost::PumpCount() const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind == "pump"; }));
}

}  // namespace gf
