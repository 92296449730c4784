#pragma once
// A picture of a window as a PNG file, for the window tests and the demo's walk.
#include <filesystem>

class QWidget;

namespace gf {

// Saves what the widget shows into `file` (its folder made when missing); false when the
// folder or the file cannot be written.
bool SaveWindowPicture(QWidget& widget, const std::filesystem::path& file);

}  // namespace gf
