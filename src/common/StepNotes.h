#pragma once
// The road's state, one file in the installation folder. Steps that rewrite files a later step
// reads note there that they are under way, and end the note only when every file was written:
// a step cut off midway (a kill, a power cut) leaves its note as it was put, one that ended with
// files it could not write leaves it with its first failure. Start-up names either, and a later
// step that reads its files refuses until it is run again to its end. A step never run leaves
// no note, so nothing refuses for it.
//
// Structure processing and the calculation also record, when they end normally, the week their
// files were made from: the meeting dates of the race records the weekly download holds
// (RATHISWEEKN.dat), the same in the card and the results phase of one week. A step that reads
// their files refuses them when they were made from another week than the store's now, or have
// no record while structure processing has one. An installation without records (made before
// they were kept) is refused nothing until structure processing records a week.
//
// Each job goes through one StepRun: refuse, note, work, end.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// The steps in road order; a road step reads the files of the road steps before it. The odds
// set comes last: no step reads its files.
enum class RoadStep { Structure, Scratch, DayBeforeFix, Calculation, Prediction, OddsSet };

// The file of the road's state in the installation folder, and the name it had when it held
// only the notes of the steps under way (read when the new one is missing, removed by the next
// write).
inline constexpr std::string_view kStepNoteName = "gf-road-state.txt";
inline constexpr std::string_view kOldStepNoteName = "gf-step-under-way.txt";

// What the file holds: a line a step, "<key>" while under way (the old file's form), "<key>
// failed <first failure>" after it ended with files not written, "<key> week <date> ..." for
// the week its files were made from. Lines of another form are passed over.
struct StepNote {
    struct Open {
        RoadStep step;
        std::string failure;  // "" when cut off; else the first file it could not write
        bool operator==(const Open&) const = default;
    };
    std::vector<Open> open;                  // in road order, a step at most once
    std::map<RoadStep, std::string> weeks;   // the meeting dates, "YYYYMMDD" joined by spaces
    bool operator==(const StepNote&) const = default;
};
StepNote ParseStepNote(std::string_view bytes);
std::string FormatStepNote(const StepNote& note);

// The note in `folder` (empty when there is none). One that is there but cannot be read throws
// std::runtime_error naming it and the system's reason.
StepNote ReadStepNote(const std::filesystem::path& folder);
// The steps noted as under way or ended with failures, in road order.
std::vector<RoadStep> CutOffSteps(const std::filesystem::path& folder);

// The week of the race records in `raceFile`: their distinct meeting dates (8 digits), in order,
// joined by spaces; nullopt when the file cannot be read.
std::optional<std::string> WeekOfRaceFile(const std::filesystem::path& raceFile);

// A step's name in its messages and the button that runs it.
std::string_view StepName(RoadStep step);
std::string_view StepButton(RoadStep step);
// The step's own name in its refusals and problem messages ("前日固定を行いません。").
std::string_view StepJob(RoadStep step);

// Start-up's message on the steps `note` holds open: each named (a step that ended with
// failures with its first failure), with the button to run again. "" when none is open.
std::string CutOffStepsMessage(const StepNote& note);
// The message on a note that cannot be read (`why`: the error naming it), saying what to do.
std::string UnreadableStepNoteMessage(std::string_view why);

// One run of a step under the road's protocol.
class StepRun {
public:
    // Reads the note in `folder` and, for a step that records or checks a week, the week of
    // the store's race records.
    StepRun(std::filesystem::path folder, RoadStep step);

    // "" when the step may run; else the message refusing it: the note cannot be read, an
    // earlier road step is cut off or ended with failures, or a step whose files it reads was
    // not run on this week's data. Each names the step and the button to run.
    const std::string& Refusal() const { return refusal_; }

    // Notes the step as under way, before it changes any file. Throws std::runtime_error.
    void Begin();
    // The step ended. With every file written (`firstUnwritten` empty) its note goes, with the
    // notes of the steps whose files it made anew, and its week is recorded; else its note
    // stays, naming the first file it could not write. Throws std::runtime_error.
    void End(std::string_view firstUnwritten = {});
    // The step stopped on `failure` after Begin: its note stays, naming it (as it was put when
    // it cannot be rewritten).
    void Stopped(std::string_view failure) noexcept;

private:
    std::filesystem::path folder_;
    RoadStep step_;
    StepNote note_;
    std::optional<std::string> week_;
    std::string refusal_;
};

// Notes `step` as under way in `folder`, as StepRun::Begin does, whatever the note held.
void NoteStepUnderWay(const std::filesystem::path& folder, RoadStep step);

// Tests only: called with true before each write of the note and with false after it.
void SetStepNoteWriteHook(std::function<void(bool writing)> hook);

}  // namespace gf
