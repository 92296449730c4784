#pragma once
// The road's state, one file in the installation folder. Steps that rewrite files a later step
// reads note there that they are under way, and end the note only when every file was written:
// a step cut off midway (a kill, a power cut) leaves its note as it was put, one that ended with
// files it could not write leaves it with its first failure. Start-up names either, and a later
// step that reads its files refuses until it is run again to its end. A step never run leaves
// no note, so nothing refuses for it.
//
// The file also says what data each step's files were made from. ① gives the store a new
// number each time it puts a downloaded week in place (the same bytes again count as new data).
// Structure processing and the day-before fix record the store they ended on; the calculation
// records the store and whether structure processing's files were fixed to the day before (the
// fix done since the last structure or scratch processing, which make its files anew). A step
// refuses the files of a step made from other data than is in place now, naming every step to
// run again, in order. Only an installation with no file at all (made before records were kept)
// is refused nothing; a file that holds no record, or cannot be read, refuses the steps that read
// others' files until structure processing writes it anew.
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

// What the file holds: "store <n>", the number ① gave the store; then a line a step, "<key>"
// while under way (the old file's form), "<key> failed <first failure>" after it ended with
// files not written, "<key> from <what>" for the data its files were made from (the store's
// number; the calculation's followed by " fixed" when made from files fixed to the day before).
// Lines of another form are passed over.
struct StepNote {
    struct Open {
        RoadStep step;
        std::string failure;  // "" when cut off; else the first file it could not write
        bool operator==(const Open&) const = default;
    };
    std::vector<Open> open;                 // in road order, a step at most once
    std::string store;                      // digits; "" before ① gave one
    std::map<RoadStep, std::string> from;   // what each recording step's files were made from
    bool operator==(const StepNote&) const = default;
};
StepNote ParseStepNote(std::string_view bytes);
std::string FormatStepNote(const StepNote& note);

// The note in `folder`; nullopt when there is no file. One that is there but cannot be read
// throws std::runtime_error naming it and the system's reason.
std::optional<StepNote> ReadStepNote(const std::filesystem::path& folder);
// The steps noted as under way or ended with failures, in road order.
std::vector<RoadStep> CutOffSteps(const std::filesystem::path& folder);

// A step's name in its messages and the button that runs it.
std::string_view StepName(RoadStep step);
std::string_view StepButton(RoadStep step);
// The step's own name in its refusals and problem messages ("前日固定を行いません。").
std::string_view StepJob(RoadStep step);

// Start-up's message on the steps `note` holds open: each named (a step that ended with
// failures with its first failure), with the button to run again. "" when none is open.
std::string CutOffStepsMessage(const StepNote& note);
// Start-up's message on a note that cannot be read (`why`: the error naming it), saying what to
// do.
std::string UnreadableStepNoteMessage(std::string_view why);

// One run of a step under the road's protocol.
class StepRun {
public:
    // Reads the note in `folder`.
    StepRun(std::filesystem::path folder, RoadStep step);

    // "" when the step may run; else the message refusing it: an earlier road step is cut off
    // or ended with failures, or the files of a step it reads were made from other data than
    // is in place now (or the note cannot be read, or holds no record). Each names the steps
    // and the buttons to run.
    const std::string& Refusal() const { return refusal_; }

    // Notes the step as under way, on disk, before it changes any file. Throws
    // std::runtime_error.
    void Begin();
    // The step ended. With every file written (`firstUnwritten` empty) its note goes, with the
    // notes of the steps whose files it made anew, and what it was made from is recorded; else
    // its note stays, naming the first file it could not write. Not flushed to disk: lost in a
    // power cut, the step is taken for cut off. Throws std::runtime_error.
    void End(std::string_view firstUnwritten = {});
    // The step stopped on `failure` after Begin: its note stays, naming it (as it was put when
    // it cannot be rewritten).
    void Stopped(std::string_view failure) noexcept;

private:
    std::filesystem::path folder_;
    RoadStep step_;
    StepNote note_;
    bool recordsKept_ = false;  // the note is one that keeps records (or could not be read)
    std::string refusal_;
};

// Notes `step` as under way in `folder`, as StepRun::Begin does, whatever the note held.
void NoteStepUnderWay(const std::filesystem::path& folder, RoadStep step);

// ① is about to put a new week in place: the store gets the next number, on disk, so that
// every step's files made from the old week are taken as old from here on, even if the switch
// is cut off. A note that cannot be read is written anew. Throws std::runtime_error naming the
// file when it cannot be written; the week is then not to be put in place.
void NoteNewStore(const std::filesystem::path& folder);

// Tests only: called with true before each write of the note and with false after it.
void SetStepNoteWriteHook(std::function<void(bool writing)> hook);

}  // namespace gf
