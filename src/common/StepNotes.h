#pragma once
// Steps of the weekly road that rewrite files a later step reads note, in the installation
// folder, that they are under way, and remove the note only when they ended normally. A step
// cut off midway (a kill, a power cut, a failure that left its files part-rewritten) leaves its
// note: start-up names it, and a later step that reads its files refuses until it is run again
// to its end. A step never run leaves no note, so nothing refuses for it.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// The steps in road order; a step reads the files of the steps before it.
enum class RoadStep { Structure, Scratch, DayBeforeFix, Calculation, Prediction };

// The note of the steps under way, one step's key a line, in the installation folder.
inline constexpr std::string_view kStepNoteName = "gf-step-under-way.txt";

// The steps a note's bytes name, in road order; lines naming no step are passed over.
std::vector<RoadStep> ParseStepNote(std::string_view bytes);
std::string FormatStepNote(const std::vector<RoadStep>& steps);

// The steps noted as under way in `folder` (none when there is no note). A note that is there
// but cannot be read throws std::runtime_error naming it and the system's reason.
std::vector<RoadStep> CutOffSteps(const std::filesystem::path& folder);

// Notes `step` as under way: the note rewritten whole, flushed to disk with its folder, before
// the step changes any file. Throws std::runtime_error naming the note.
void NoteStepUnderWay(const std::filesystem::path& folder, RoadStep step);
// `steps` ended normally: their notes go (the note file with the last of them), the folder
// flushed. Throws std::runtime_error naming the note.
void EndStepNotes(const std::filesystem::path& folder, std::initializer_list<RoadStep> steps);

// Start-up's message on the steps `cut` cut off: each named, with the button to run again.
std::string CutOffStepsMessage(const std::vector<RoadStep>& cut);
// "" when no step before `step` was cut off in `folder`; else the message refusing `job` (the
// step's own name in its messages), naming the first cut-off step and the button to run again,
// or the note and why it cannot be read.
std::string CutOffRefusal(const std::filesystem::path& folder, RoadStep step, std::string_view job);

}  // namespace gf
