#include "lineup/DayLineFile.h"

#include "run/DayFile.h"

#include <utility>

namespace gf {

DayLineFile::DayLineFile(RunState& state, std::filesystem::path path)
    : state_(state), path_(std::move(path)), started_(!DayFileStarted(state, path_)) {
    if (started_) WriteDayFile(state_, path_, "", "");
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

void DayLineFile::Put() { WriteDayFile(state_, path_, "", lines_); }

}  // namespace gf
