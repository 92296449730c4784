#pragma once
// A day file of tagged lines, open for one writer call. The first time its path is met in a run
// (DayKeys::StartedDayFiles) it is created anew, empty, and Started() tells the writer to put the
// day's header lines in front; afterwards it is appended to (an append creates a missing file).
// The writer appends whole lines to Lines(); they reach the file at Close(), or, when the call is
// abandoned by an exception, in the destructor, so the lines made before a failure stay. In a
// run with a day-file batch (RunState::DayFiles) the file and its lines go to the batch.
#include "run/RunState.h"

#include <filesystem>
#include <string>

namespace gf {

class DayLineFile {
public:
    // Makes the folder when missing; creates the file when it starts. Throws std::runtime_error
    // naming the file when it cannot be created.
    DayLineFile(RunState& state, std::filesystem::path path);
    ~DayLineFile();
    DayLineFile(const DayLineFile&) = delete;
    DayLineFile& operator=(const DayLineFile&) = delete;

    bool Started() const { return started_; }
    const std::filesystem::path& Path() const { return path_; }
    std::string& Lines() { return lines_; }
    // Writes the lines; throws std::runtime_error naming the file when they cannot be written.
    void Close();

private:
    void Put();

    std::filesystem::path path_;
    DayFileBatch* batch_;  // the run's day-file batch, if any
    std::string lines_;
    bool started_ = false;
    bool closed_ = false;
};

}  // namespace gf
