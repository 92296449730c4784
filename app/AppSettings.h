#pragma once
// settings.ini in the installation folder (INI form) and the JV-Link stand-in it configures.
#include "common/Settings.h"
#include "intake/FileJvLink.h"

#include <string>

namespace gf {

// Reads the settings; a missing file or key leaves its default. Relative folders are taken
// under `appFolder`.
Settings ReadSettingsFile(const std::string& path, const std::string& appFolder);
// Saves the stand-in's feed folder; false when it could not be saved.
bool SaveFeedFolder(const std::string& path, const std::string& feedFolder);

FileJvLinkConfig JvLinkConfigOf(const Settings& settings);

}  // namespace gf
