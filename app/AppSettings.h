#pragma once
// settings.ini in the installation folder (see common/IniText.h for how it is read) and the
// JV-Link stand-in it configures.
#include "common/Settings.h"
#include "intake/FileJvLink.h"

#include <string>

namespace gf {

// Reads the settings; a missing file or key leaves its default. Relative folders are taken
// under `appFolder`. Unreadable lines and a save folder that is not a folder of its own below the
// installation folder, written relative to it without "..", are left out and named, with why, in
// the settings' notices.
Settings ReadSettingsFile(const std::string& path, const std::string& appFolder);

// What to do on this system when the installation folder has no settings.ini or the feed folder
// it names is missing: where settings.ini is, the feed folder it needs (or the settings button)
// and gf-synthweek for a generated week. Empty when both are there.
std::string FirstStartAdvice(const std::string& appFolder, const Settings& settings);

// The FeedFolder value for a chosen folder: relative to the installation folder when it lies
// below it (so the installation can be copied for another week), absolute otherwise.
std::string FeedFolderSetting(const std::string& appFolder, const std::string& feedFolder);
// Sets [JVLink] FeedFolder in the settings file, every other byte kept, by writing the new file
// beside it and renaming it into place (a missing file is made with that one line). "" when
// saved; else a message saying why not (a file there that cannot be read is left as it is).
std::string SaveFeedFolder(const std::string& path, const std::string& appFolder, const std::string& feedFolder);

FileJvLinkConfig JvLinkConfigOf(const Settings& settings);

}  // namespace gf
