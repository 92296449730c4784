#pragma once
// The one assembly of the per-race writers: every writer library's slots filled in.
#include "common/Settings.h"
#include "run/RunState.h"

namespace gf {

// `site`: the web pages' site settings (empty ones give whole pages without them).
RaceWriterSet AllRaceWriters(const WebSiteSettings& site = {});

}  // namespace gf
