#include "common/StepNotes.h"

#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/StagedFiles.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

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
    std::string_view button;  // the button that runs it, and where it is
    std::string_view job;     // the step's own name in its refusal
    bool checksEarlier;       // refused while an earlier road step is open
    bool records;             // records what its files were made from
    StepSet reads;            // the steps whose files it reads: what they were made from is checked
    StepSet remakes;          // the steps whose files it makes anew: their notes go with its own
    StepSet unfixes;          // the steps whose records it ends: it undoes what they did
};

using enum RoadStep;
constexpr StepText kSteps[] = {
    {Structure, "structure", "構造体処理", "②構造・中止処理", "構造体処理", false, true, 0, Of(Scratch) | Of(DayBeforeFix),
     Of(DayBeforeFix)},
    {Scratch, "scratch", "中止処理", "②構造・中止処理", "中止処理", true, false, Of(Structure), 0, Of(DayBeforeFix)},
    {DayBeforeFix, "day-before-fix", "前日固定", "③拡大構造体展開の④前日固定", "前日固定", true, true, Of(Structure), 0, 0},
    {Calculation, "calculation", "計算", "③拡大構造体展開の⑤計算", "拡大構造体の計算", true, true, Of(Structure), 0, 0},
    {Prediction, "prediction", "予想・結果", "⑥予想・結果", "予想", true, false, Of(Structure) | Of(Calculation), 0, 0},
    {OddsSet, "odds-set", "オッズセット", "オッズ処理", "オッズセット", false, false, 0, 0, 0},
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

// Writes the note in place of the old one (or of one under the old name); an empty note removes
// the file. A regular file is written over in one write at its start, a shorter note followed by
// empty lines to the old length (passed over when read) that are then cut off, so that a kill at
// any point leaves it holding one note whole, never part of the old one after the new; anything
// else at the name is replaced whole. `durable`: flushed to disk before it
// returns, so that a power cut leaves it too.
void WriteNote(const fs::path& folder, const StepNote& note, bool durable) {
    if (WriteHook()) WriteHook()(true);
    const fs::path path = NotePath(folder);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(path, ec).type();
    if (note == StepNote{}) {
        // Nothing open and nothing recorded: as an installation that never kept records.
        fs::remove(path, ec);
        if (ec) throw std::runtime_error(FileFailure(path, " を削除できません", ec.value()));
    } else if (type == fs::file_type::regular || type == fs::file_type::not_found) {
        std::string text = FormatStepNote(note);
        const std::size_t length = text.size();
        const int fd = OpenFileToWrite(path, O_WRONLY);
        struct stat st {};
        if (::fstat(fd, &st) == 0 && length < static_cast<std::uintmax_t>(st.st_size))
            text.append(static_cast<std::size_t>(st.st_size) - length, '\n');
        int error = WriteAt(fd, text, 0);
        if (const int closed = CloseFile(fd); error == 0) error = closed;
        if (error != 0) throw std::runtime_error(FileFailure(path, " に書き込めません", error));
        if (text.size() > length) CutFile(path, length);  // only the empty lines go
        if (durable) FlushToDisk(path);
    } else {
        const std::string text = FormatStepNote(note);
        const std::string_view whole = text;
        ReplaceFileWhole(path, {&whole, 1}, durable);
    }
    // The old name goes once the note is under the new one.
    const fs::path old = OldNotePath(folder);
    if (fs::symlink_status(old, ec).type() != fs::file_type::not_found) {
        fs::remove(old, ec);
        if (ec) throw std::runtime_error(FileFailure(old, " を削除できません", ec.value()));
    }
    // A name made or removed is on disk once the folder is.
    if (durable && type != fs::file_type::regular) FlushToDisk(folder);
    if (WriteHook()) WriteHook()(false);
}

bool IsNumber(std::string_view text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The store's number, "0" before ① gave one.
std::string StoreOf(const StepNote& note) { return note.store.empty() ? "0" : note.store; }

// What `step`'s files would be made from now.
std::string MadeFrom(const StepNote& note, RoadStep step) {
    std::string from = StoreOf(note);
    if (step == Calculation) {
        const auto fixed = note.from.find(DayBeforeFix);
        if (fixed != note.from.end() && fixed->second == from) from += " fixed";
    }
    return from;
}

// "a、b" of the texts, in order.
template <class F>
std::string Listed(const std::vector<RoadStep>& steps, std::string_view between, F text) {
    std::string list;
    for (RoadStep s : steps) (list += list.empty() ? "" : between) += text(s);
    return list;
}

// "<buttons>を(順に)行って下さい。"
std::string RunThem(const std::vector<RoadStep>& steps) {
    return Listed(steps, "、", [](RoadStep s) { return std::string(TextOf(s).button); }) +
           (steps.size() > 1 ? "を順に行って下さい。" : "を行って下さい。");
}

std::string AfterButton(RoadStep step) { return std::string(TextOf(step).button) + "をやり直して下さい。"; }

}  // namespace

std::string_view StepName(RoadStep step) { return TextOf(step).name; }
std::string_view StepButton(RoadStep step) { return TextOf(step).button; }
std::string_view StepJob(RoadStep step) { return TextOf(step).job; }

StepNote ParseStepNote(std::string_view bytes) {
    StepNote note;
    std::map<RoadStep, std::string> open;
    for (std::string_view line : SplitLines(bytes)) {
        const std::size_t space = line.find(' ');
        const std::string_view first = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (first == "store") {
            if (IsNumber(rest)) note.store = rest;
            continue;
        }
        const StepText* s = StepOfKey(first);
        if (!s) continue;
        if (space == std::string_view::npos) {
            open.try_emplace(s->step);  // under way; a failure noted for it stays
            continue;
        }
        const std::size_t space2 = rest.find(' ');
        const std::string_view word = rest.substr(0, space2);
        const std::string_view text = space2 == std::string_view::npos ? std::string_view() : rest.substr(space2 + 1);
        if (word == "failed" && !text.empty()) {
            open[s->step] = OneLine(text);
        } else if (word == "from" && s->records) {
            // The store's number; the calculation's may say it was made from fixed files.
            const std::size_t space3 = text.find(' ');
            const std::string_view number = text.substr(0, space3);
            const bool fixed = space3 != std::string_view::npos && s->step == Calculation &&
                               text.substr(space3 + 1) == "fixed";
            if (IsNumber(number) && (space3 == std::string_view::npos || fixed)) note.from[s->step] = text;
        }
    }
    for (auto& [step, failure] : open) note.open.push_back({step, std::move(failure)});
    return note;
}

std::string FormatStepNote(const StepNote& note) {
    std::string text;
    if (!note.store.empty()) text += "store " + note.store + "\n";
    for (const StepText& s : kSteps) {
        const auto open = std::find_if(note.open.begin(), note.open.end(), [&](const auto& o) { return o.step == s.step; });
        if (open != note.open.end())
            text += std::string(s.key) + (open->failure.empty() ? "" : " failed " + OneLine(open->failure)) + "\n";
        if (const auto from = note.from.find(s.step); from != note.from.end())
            text += std::string(s.key) + " from " + from->second + "\n";
    }
    return text;
}

namespace {

// The note, and whether it is of the file that keeps records (not of the old name, written
// before they were kept); nullopt when neither file is there.
std::optional<std::pair<StepNote, bool>> ReadNoteFile(const fs::path& folder) {
    for (const fs::path& path : {NotePath(folder), OldNotePath(folder)}) {
        const auto bytes = ReadFileBytes(path);
        if (bytes) return std::pair(ParseStepNote(*bytes), path == NotePath(folder));
        if (bytes.Unreadable()) bytes.Error().Throw();
    }
    return std::nullopt;
}

}  // namespace

std::optional<StepNote> ReadStepNote(const fs::path& folder) {
    if (auto read = ReadNoteFile(folder)) return std::move(read->first);
    return std::nullopt;
}

std::vector<RoadStep> CutOffSteps(const fs::path& folder) {
    std::vector<RoadStep> steps;
    for (const StepNote::Open& open : ReadStepNote(folder).value_or(StepNote{}).open) steps.push_back(open.step);
    return steps;
}

std::string CutOffStepsMessage(const StepNote& note) {
    std::string text;
    for (const StepNote::Open& open : note.open) {
        const std::string name(StepName(open.step));
        if (open.failure.empty())
            text += "前回の" + name + "は途中で終了したため、そのファイルは書き換えの途中です。";
        else
            text += "前回の" + name + "は読み書きできないファイルがあって終了しました（最初: " + open.failure + "）。";
        text += AfterButton(open.step);
    }
    return text;
}

std::string UnreadableStepNoteMessage(std::string_view why) {
    return "途中で終了した処理の記録を読めません。（" + std::string(why) + "）" + std::string(TextOf(Structure).button) +
           "から順に行って下さい。記録は" + std::string(TextOf(Structure).name) + "で新しく書かれます。";
}

StepRun::StepRun(fs::path folder, RoadStep step) : folder_(std::move(folder)), step_(step) {
    const StepText& self = TextOf(step);
    const std::string job(self.job);
    std::optional<std::pair<StepNote, bool>> read;
    std::string unreadable;
    try {
        read = ReadNoteFile(folder_);
    } catch (const std::runtime_error& e) {
        // Neither what is open nor what the files were made from is known: a step that reads
        // others' files refuses them; one that reads none writes the note anew.
        unreadable = e.what();
        read.emplace(StepNote{}, true);
    }
    if (!read) return;  // an installation from before records: nothing refuses
    note_ = std::move(read->first);
    recordsKept_ = read->second;
    if (self.checksEarlier)
        for (const StepNote::Open& open : note_.open) {
            if (open.step >= step) break;
            const std::string name(StepName(open.step));
            refusal_ = open.failure.empty()
                           ? "前回の" + name + "が途中で終了したため、" + job + "を行いません。"
                           : "前回の" + name + "が読み書きできないファイルがあって終了したため、" + job + "を行いません。";
            refusal_ += AfterButton(open.step);
            return;
        }
    if (!recordsKept_) return;
    // The steps whose files were made from other data than is in place now, in road order.
    std::vector<RoadStep> old;
    bool otherData = false;
    for (const StepText& read : kSteps) {
        if (!In(self.reads, read.step)) continue;
        const auto made = note_.from.find(read.step);
        const std::string now = MadeFrom(note_, read.step);
        if (made != note_.from.end() && made->second == now) continue;
        old.push_back(read.step);
        // Only the fix to the day before differs: the same store.
        otherData |= made == note_.from.end() || made->second.substr(0, made->second.find(' ')) != StoreOf(note_);
    }
    if (old.empty()) return;
    const std::string names = Listed(old, "と", [](RoadStep s) { return std::string(TextOf(s).name); });
    if (!unreadable.empty())
        refusal_ = "途中で終了した処理の記録を読めないため、" + job + "を行いません。（" + unreadable + "）";
    else if (otherData)
        refusal_ = "今週のデータで" + names + "が行われていないため、" + job + "を行いません。";
    else if (MadeFrom(note_, Calculation).ends_with(" fixed"))
        refusal_ = "計算の後に前日固定が行われたため、" + job + "を行いません。";
    else
        refusal_ = "計算の後に構造体処理か中止処理で前日固定が元に戻されたため、" + job + "を行いません。";
    refusal_ += RunThem(old);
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
    WriteNote(folder_, note, true);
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
        std::erase_if(note.from, [&](const auto& made) { return In(self.unfixes, made.first); });
        // Structure processing starts the records; the other steps keep them where they are kept.
        if (self.records && (recordsKept_ || step_ == Structure)) note.from[step_] = MadeFrom(note, step_);
    }
    if (note == note_) return;
    WriteNote(folder_, note, false);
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

void NoteNewStore(const fs::path& folder) {
    StepNote note;
    try {
        note = ReadStepNote(folder).value_or(StepNote{});
    } catch (const std::runtime_error&) {
        // Written anew: whatever it held was made from the week being replaced.
    }
    note.store = std::to_string(note.store.empty() ? 1 : std::stoull(note.store) + 1);
    WriteNote(folder, note, true);
}

void SetStepNoteWriteHook(std::function<void(bool writing)> hook) { WriteHook() = std::move(hook); }

}  // namespace gf
