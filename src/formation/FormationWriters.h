#pragma once
// The formation library's per-race writers.
#include "run/RunState.h"

namespace gf {

// Fills the WriteLineupPcFile and WriteTwiFile slots.
void AddFormationWriters(RaceWriterSet& writers);

}  // namespace gf
