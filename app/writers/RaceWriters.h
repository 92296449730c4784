#pragma once
// The one assembly of the per-race writers: every writer library's slots filled in.
#include "run/RunState.h"

namespace gf {

RaceWriterSet AllRaceWriters();

}  // namespace gf
