#pragma once
// Makes the commit of a file set fail part way, as a failing disk would.
#include "common/FileIo.h"

#include <cerrno>
#include <string_view>

namespace gf::test {

// From now on the renames numbered `renamesFrom` to `renamesTo` (counted from 1) fail with EIO,
// and so does a flush made after exactly `flushAfterRenames` renames (-1: none). Undone by
// SetFileFaultHook({}).
inline void FailCommitSteps(int renamesFrom, int renamesTo, int flushAfterRenames) {
    SetFileFaultHook([=, renames = 0](std::string_view call) mutable {
        if (call == "rename") ++renames;
        const bool fail = call == "rename" ? renames >= renamesFrom && renames <= renamesTo
                                           : call == "flush" && renames == flushAfterRenames;
        return fail ? EIO : 0;
    });
}

}  // namespace gf::test
