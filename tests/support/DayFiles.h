#pragma once
// The day files a writer called alone gathered in its state, written out as the run does.
#include "run/RunState.h"

#include <gtest/gtest.h>

#include <string>

namespace gf::test {

// A file that cannot be written fails the test.
inline void FlushDayFiles(RunState& state) {
    for (const std::string& failure : state.DayFiles.Flush()) ADD_FAILURE() << failure;
}

}  // namespace gf::test
