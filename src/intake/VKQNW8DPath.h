#pragma once
// The application-wide values every window shares: the installation folder and which odds
// files the odds set reads.
#include <cstdint>
#include <string>
#include <string_view>

namespace gf {

// The folder the program was started from, with a trailing "/". The first call fixes it (the
// folder of the running executable) unless SetAppFolder fixed it before; later calls return
// the same text.
const std::string& GetAppFolder();
// Fixes the folder (a trailing "/" is added when missing); for the program's start and tests.
void SetAppFolder(std::string_view folder);

// Which odds text files the odds set reads: 0 = this week's files, 1 = the real-time files.
extern std::int16_t OddsSourceFlag;

// The text (UTF-8) of the runner-grid cell last clicked in the race view; empty at start. The
// past-runs window reads it when it loads.
extern std::string ClickedCellText;

}  // namespace gf
