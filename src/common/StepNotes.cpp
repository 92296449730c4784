#include "common/StepNotes.h"

#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/StagedFiles.h"
#include "common/StoreFiles.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace gf {

namespace fs = std::filesystem;

namespace {

// The steps a step reads the files of, or makes anew, as bits of their numbers.
using StepSet = unsigned;
constexpr StepSet Of(RoadStep step) { return 1u << static_cast<unsigned>(step); }
constexpr bool In(StepSet set, RoadStep step) { return (set & Of(step)) != 0; }

struct StepText {
    RoadStep step;
    std::string_view key;     // its lines in the note
    std::string_view name;    // in messages
    std::string_view button;  // the button that runs it
    std::string_view job;     // the step's own name in its refusal
    bool checksEarlier;       // refused while an earlier road step is open
    bool recordsWeek;         // records the week its files were made from
    StepSet reads;            // the steps whose files it reads: their weeks are checked
    StepSet remakes;          // the steps whose files it makes anew: their notes go with its own
};

using enum RoadStep;
constexpr StepText kSteps[] = {
    {Structure, "structure", "構造体処理", "②構造・中止処理", "構造体処理", false, true, 0, Of(Scratch) | Of(DayBeforeFix)},
    {Scratch, "scratch", "中止処理", "②構造・中止処理", "中止処理", true, false, Of(Structure), 0},
    {DayBeforeFix, "day-before-fix", "前日固定", "④前日固定", "前日固定", true, false, Of(Structure), 0},
    {Calculation, "calculation", "計算", "⑤計算", "拡大構造体の計算", true, true, Of(Structure), 0},
    {Prediction, "prediction", "予想・結果", "⑥予想・結果", "予想", true, false, Of(Structure) | Of(Calculation), 0},
    {OddsSet, "odds-set", "オッズセット", "オッズ処理", "オッズセット", false, false, 0, 0},
};

// The table lists every step once, at its number.
constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < std::size(kSteps); ++i)
        if (static_cast<std::size_t>(kSteps[i].step) != i) return false;
    return std::size(kSteps) == static_cast<std::size_t>(RoadStep::OddsSet) + 1;
}
static_assert(InEnumOrder(), "kSteps must list every RoadStep in the enum's order");

const StepText& TextOf(RoadStep step) { return kSteps[static_cast<std::size_t>(step)]; }

const StepText* StepOfKey(std::string_view key) {
    for (const StepText& s : kSteps)
        if (s.key == key) return &s;
    return nullptr;
}

fs::path NotePath(const fs::path& folder) { return folder / kStepNoteName; }
fs::path OldNotePath(const fs::path& folder) { return folder / kOldStepNoteName; }

std::function<void(bool)>& WriteHook() {
    static std::function<void(bool)> hook;
    return hook;
}

// The text on one line: line ends become spaces.
std::string OneLine(std::string_view text) {
    std::string line(text);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

void WriteNote(const fs::path& folder, const StepNote& note) {
    if (WriteHook()) WriteHook()(true);
    const fs::path path = NotePath(folder);
    if (note.open.empty() && note.weeks.empty()) {
        std::error_code ec;
        fs::remove(path, ec);
        if (ec) throw std::runtime_error(FileFailure(path, " を削除できません", ec.value()));
    } else {
        const std::string text = FormatStepNote(note);
        const std::string_view whole = text;
        ReplaceFileWhole(path, {&whole, 1});
    }
    // The old name goes once the note is under the new one.
    std::error_code ec;
    const fs::path old = OldNotePath(folder);
    if (fs::symlink_status(old, ec).type() != fs::file_type::not_found) {
        fs::remove(old, ec);
        if (ec) throw std::runtime_error(FileFailure(old, " を削除できません", ec.value()));
    }
    FlushToDisk(folder);
    if (WriteHook()) WriteHook()(false);
}

bool IsDate(std::string_view text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string AfterButton(RoadStep step) { return std::string(TextOf(step).button) + "をやり直して下さい。"; }

}  // namespace

std::string_view StepName(RoadStep step) { return TextOf(step).name; }
std::string_view StepButton(RoadStep step) { return TextOf(step).button; }

StepNote ParseStepNote(std::string_view bytes) {
    StepNote note;
    std::map<RoadStep, std::string> open;
    for (std::string_view line : SplitLines(bytes)) {
        const std::size_t space = line.find(' ');
        const StepText* s = StepOfKey(line.substr(0, space));
        if (!s) continue;
        if (space == std::string_view::npos) {
            open.try_emplace(s->step);  // under way; a failure noted for it stays
            continue;
        }
        const std::string_view rest = line.substr(space + 1);
        const std::size_t space2 = rest.find(' ');
        const std::string_view word = rest.substr(0, space2);
        const std::string_view text = space2 == std::string_view::npos ? std::string_view() : rest.substr(space2 + 1);
        if (word == "failed" && !text.empty()) {
            open[s->step] = OneLine(text);
        } else if (word == "week") {
            // Only dates of 8 digits, in order and once each, make a week.
            std::set<std::string> dates;
            bool whole = true;
            for (std::size_t at = 0; whole && at < text.size(); at += 9)
                whole = IsDate(text.substr(at, 8)) && (at + 8 == text.size() || text[at + 8] == ' ') &&
                        dates.emplace(text.substr(at, 8)).second;
            if (!whole) continue;
            std::string week;
            for (const std::string& d : dates) week += (week.empty() ? "" : " ") + d;
            if (week == text) note.weeks[s->step] = week;
        }
    }
    for (auto& [step, failure] : open) note.open.push_back({step, std::move(failure)});
    return note;
}

std::string FormatStepNote(const StepNote& note) {
    std::string text;
    for (const StepText& s : kSteps) {
        const auto open = std::find_if(note.open.begin(), note.open.end(), [&](const auto& o) { return o.step == s.step; });
        if (open != note.open.end())
            text += std::string(s.key) + (open->failure.empty() ? "" : " failed " + OneLine(open->failure)) + "\n";
        if (const auto week = note.weeks.find(s.step); week != note.weeks.end())
            text += std::string(s.key) + " week" + (week->second.empty() ? "" : " " + week->second) + "\n";
    }
    return text;
}

StepNote ReadStepNote(const fs::path& folder) {
    for (const fs::path& path : {NotePath(folder), OldNotePath(folder)}) {
        const auto bytes = ReadFileBytes(path);
        if (bytes) return ParseStepNote(*bytes);
        if (bytes.Unreadable()) bytes.Error().Throw();
    }
    return {};
}

std::vector<RoadStep> CutOffSteps(const fs::path& folder) {
    std::vector<RoadStep> steps;
    for (const StepNote::Open& open : ReadStepNote(folder).open) steps.push_back(open.step);
    return steps;
}

std::optional<std::string> WeekOfRaceFile(const fs::path& raceFile) {
    std::string buffer;
    const auto bytes = ReadFileInto(raceFile, buffer);
    if (!bytes) return std::nullopt;
    std::set<std::string_view> dates;
    const std::size_t n = RaceDetailRecordLength;
    for (std::size_t at = 0; at + n <= bytes->size(); at += n) {
        const std::string_view date = bytes->substr(at + 11, 8);  // RaceYear, RaceMonthDay
        if (IsDate(date)) dates.insert(date);
    }
    std::string week;
    for (std::string_view d : dates) (week += week.empty() ? "" : " ") += d;
    return week;
}

std::string CutOffStepsMessage(const StepNote& note) {
    std::string text;
    for (const StepNote::Open& open : note.open) {
        const std::string name(StepName(open.step));
        if (open.failure.empty())
            text += "前回の" + name + "は途中で終了したため、そのファイルは書き換えの途中です。";
        else
            text += "前回の" + name + "は書けないファイルを残して終了しました（最初: " + open.failure + "）。";
        text += AfterButton(open.step);
    }
    return text;
}

std::string UnreadableStepNoteMessage(std::string_view why) {
    return "途中で終了した処理の記録を読めません。（" + std::string(why) + "）" + std::string(kStepNoteName) +
           "を削除するか、読み取りの権限を与えて下さい。";
}

StepRun::StepRun(fs::path folder, RoadStep step) : folder_(std::move(folder)), step_(step) {
    const StepText& self = TextOf(step);
    const std::string job(self.job);
    try {
        note_ = ReadStepNote(folder_);
    } catch (const std::runtime_error& e) {
        // Whether an earlier step was cut off is not known: its files are not trusted.
        refusal_ = "途中で終了した処理の記録を読めないため、" + job + "を行いません。（" + e.what() + "）" +
                   std::string(kStepNoteName) + "を削除するか、読み取りの権限を与えて下さい。";
        return;
    }
    if (self.checksEarlier)
        for (const StepNote::Open& open : note_.open) {
            if (open.step >= step) break;
            const std::string name(StepName(open.step));
            refusal_ = open.failure.empty()
                           ? "前回の" + name + "が途中で終了したため、" + job + "を行いません。"
                           : "前回の" + name + "が書けないファイルを残して終了したため、" + job + "を行いません。";
            refusal_ += AfterButton(open.step);
            return;
        }
    if (!self.recordsWeek && (note_.weeks.empty() || self.reads == 0)) return;
    week_ = WeekOfRaceFile(folder_ / kWeekRaceDetails.name);
    const auto structureWeek = note_.weeks.find(RoadStep::Structure);
    for (const StepText& read : kSteps) {
        if (!In(self.reads, read.step)) continue;
        const auto record = note_.weeks.find(read.step);
        // No record: made before records were kept, unless structure processing keeps one.
        if (record == note_.weeks.end() && structureWeek == note_.weeks.end()) continue;
        if (!week_) {
            std::string problem = StoreProblem(folder_, {kWeekRaceDetails});
            if (problem.empty()) problem = CannotRead(folder_ / kWeekRaceDetails.name, EIO);
            refusal_ = LaterJobRefusal(job, problem);
            return;
        }
        if (record == note_.weeks.end() || record->second != *week_) {
            refusal_ = "今週のデータで" + std::string(read.name) + "が行われていないため、" + job + "を行いません。" +
                       std::string(read.button) + "を行って下さい。";
            return;
        }
    }
}

void StepRun::Begin() {
    const auto open = std::find_if(note_.open.begin(), note_.open.end(), [&](const auto& o) { return o.step == step_; });
    if (open != note_.open.end() && open->failure.empty()) return;
    StepNote note = note_;
    if (open != note_.open.end()) {
        note.open[static_cast<std::size_t>(open - note_.open.begin())].failure.clear();
    } else {
        note.open.push_back({step_, ""});
        std::sort(note.open.begin(), note.open.end(), [](const auto& a, const auto& b) { return a.step < b.step; });
    }
    WriteNote(folder_, note);
    note_ = std::move(note);
}

void StepRun::End(std::string_view firstUnwritten) {
    StepNote note = note_;
    if (!firstUnwritten.empty()) {
        for (StepNote::Open& open : note.open)
            if (open.step == step_) open.failure = OneLine(firstUnwritten);
    } else {
        const StepText& self = TextOf(step_);
        std::erase_if(note.open, [&](const StepNote::Open& o) {
            return o.step == step_ || In(self.remakes, o.step);
        });
        if (self.recordsWeek && week_) note.weeks[step_] = *week_;
    }
    if (note == note_) return;
    WriteNote(folder_, note);
    note_ = std::move(note);
}

void StepRun::Stopped(std::string_view failure) noexcept {
    try {
        End(failure.empty() ? std::string_view("?") : failure);
    } catch (...) {
        // The note stays as it was put: the step still counts as cut off.
    }
}

void NoteStepUnderWay(const fs::path& folder, RoadStep step) {
    StepRun run(folder, step);
    run.Begin();
}

void SetStepNoteWriteHook(std::function<void(bool writing)> hook) { WriteHook() = std::move(hook); }

}  // namespace gf
