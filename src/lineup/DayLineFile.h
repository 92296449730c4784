#pragma once
// A day file of tagged lines, open for one writer call. The first time its path is met in a run
// it starts anew, empty, and Started() tells the writer to put the day's header lines in front;
// afterwards it is added to. The writer appends whole lines to Lines(); they go to the run's day
// files (WriteDayFile) at Close(), or, when the call is abandoned by an exception, in the
// destructor, so the lines made before a failure stay.
#include "run/RunState.h"

#include <filesystem>
#include <string>

namespace gf {

class DayLineFile {
public:
    // Makes the folder when missing; starts the file when the run has not met it yet.
    DayLineFile(RunState& state, std::filesystem::path path);
    ~DayLineFile();
    DayLineFile(const DayLineFile&) = delete;
    DayLineFile& operator=(const DayLineFile&) = delete;

    bool Started() const { return started_; }
    const std::filesystem::path& Path() const { return path_; }
    std::string& Lines() { return lines_; }
    // Hands the lines over to the run's day files.
    void Close();

private:
    void Put();

    RunState& state_;
    std::filesystem::path path_;
    bool started_;
    std::string lines_;
    bool closed_ = false;
};

}  // namespace gf
