#include "lineup/DayLineFile.h"

#include "common/ItemText.h"
#include "run/DayFile.h"

#include <system_error>
#include <utility>

namespace gf {

DayLineFile::DayLineFile(RunState& state, std::filesystem::path path) : path_(std::move(path)), batch_(state.DayFiles) {
    const std::string key = path_.generic_string();
    const bool started = state.keys.StartedDayFiles.contains(key);
    // Lines of a file the run's batch holds go to memory: its folder was made when it started.
    if (!started || !batch_ || !batch_->Holds(path_)) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    if (!started) {
        if (batch_)
            batch_->Start(path_, "");
        else
            WriteFileBytes(path_, "");
        state.keys.StartedDayFiles.insert(key);
        started_ = true;
    }
}

DayLineFile::~DayLineFile() {
    if (closed_) return;
    try {
        Put();
    } catch (...) {
        // Abandoned call: the failure that ended it is the one reported.
    }
}

void DayLineFile::Close() {
    closed_ = true;
    Put();
}

void DayLineFile::Put() {
    if (!batch_ || !batch_->Append(path_, lines_)) AppendFileBytes(path_, lines_);
}

}  // namespace gf
