#pragma once
// The values the windows share with one another: the installation folder and the race view's
// last clicked cell.
#include <string>
#include <string_view>

namespace gf {

// The folder the program was started from, with a trailing "/". The first call fixes it (the
// folder of the running executable) unless SetAppFolder fixed it before; later calls return
// the same text.
const std::string& GetAppFolder();
// Fixes the folder (a trailing "/" is added when missing); for the program's start and tests.
void SetAppFolder(std::string_view folder);

// The text (UTF-8) of the runner-grid cell last clicked in the race view; empty at start. The
// past-runs window reads it when it loads.
extern std::string ClickedCellText;

}  // namespace gf
