#include "common/StepNotes.h"

#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/StagedFiles.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace gf {

namespace fs = std::filesystem;

namespace {

struct StepText {
    RoadStep step;
    std::string_view key;     // its line in the note
    std::string_view name;    // in messages
    std::string_view button;  // the button that runs it again
};

constexpr StepText kSteps[] = {
    {RoadStep::Structure, "structure", "構造体処理", "②構造・中止処理"},
    {RoadStep::Scratch, "scratch", "中止処理", "②構造・中止処理"},
    {RoadStep::DayBeforeFix, "day-before-fix", "前日固定", "④前日固定"},
    {RoadStep::Calculation, "calculation", "計算", "⑤計算"},
    {RoadStep::Prediction, "prediction", "予想・結果", "⑥予想・結果"},
};

const StepText& TextOf(RoadStep step) { return kSteps[static_cast<std::size_t>(step)]; }

fs::path NotePath(const fs::path& folder) { return folder / kStepNoteName; }

void WriteNote(const fs::path& folder, const std::vector<RoadStep>& steps) {
    const fs::path note = NotePath(folder);
    if (steps.empty()) {
        std::error_code ec;
        fs::remove(note, ec);
        if (ec) throw std::runtime_error("cannot delete " + note.string() + ": " + ec.message());
    } else {
        const std::string text = FormatStepNote(steps);
        const std::string_view whole = text;
        ReplaceFileWhole(note, {&whole, 1});
    }
    FlushToDisk(folder);
}

}  // namespace

std::vector<RoadStep> ParseStepNote(std::string_view bytes) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    std::vector<RoadStep> steps;
    for (const StepText& s : kSteps)
        if (std::find(lines.begin(), lines.end(), s.key) != lines.end()) steps.push_back(s.step);
    return steps;
}

std::string FormatStepNote(const std::vector<RoadStep>& steps) {
    std::string text;
    for (const StepText& s : kSteps)
        if (std::find(steps.begin(), steps.end(), s.step) != steps.end()) text += std::string(s.key) + "\n";
    return text;
}

std::vector<RoadStep> CutOffSteps(const fs::path& folder) {
    int error = 0;
    const auto bytes = ReadFileBytes(NotePath(folder), &error);
    if (!bytes && error != ENOENT) throw std::runtime_error(CannotRead(NotePath(folder), error));
    return ParseStepNote(bytes.value_or(""));
}

void NoteStepUnderWay(const fs::path& folder, RoadStep step) {
    std::vector<RoadStep> steps = CutOffSteps(folder);
    if (std::find(steps.begin(), steps.end(), step) != steps.end()) return;
    steps.push_back(step);
    WriteNote(folder, steps);
}

void EndStepNotes(const fs::path& folder, std::initializer_list<RoadStep> ended) {
    std::vector<RoadStep> steps = CutOffSteps(folder);
    const std::size_t before = steps.size();
    std::erase_if(steps, [&](RoadStep s) { return std::find(ended.begin(), ended.end(), s) != ended.end(); });
    if (steps.size() != before) WriteNote(folder, steps);
}

std::string CutOffStepsMessage(const std::vector<RoadStep>& cut) {
    std::string text;
    for (RoadStep step : cut) {
        const StepText& s = TextOf(step);
        text += "前回の" + std::string(s.name) + "は途中で終了したため、そのファイルは書き換えの途中です。" +
                std::string(s.button) + "をやり直して下さい。";
    }
    return text;
}

std::string CutOffRefusal(const fs::path& folder, RoadStep step, std::string_view job) {
    std::vector<RoadStep> cutOff;
    try {
        cutOff = CutOffSteps(folder);
    } catch (const std::runtime_error& e) {
        // Whether an earlier step was cut off is not known: its files are not trusted.
        return "途中で終了した処理の記録を読めないため、" + std::string(job) + "を行いません。（" + e.what() + "）";
    }
    for (RoadStep cut : cutOff) {
        if (cut >= step) break;
        const StepText& s = TextOf(cut);
        return "前回の" + std::string(s.name) + "が途中で終了したため、" + std::string(job) + "を行いません。" +
               std::string(s.button) + "をやり直して下さい。";
    }
    return "";
}

}  // namespace gf
