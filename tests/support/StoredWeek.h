#pragma once
// The store of a generated installation as the weekly download and structure processing leave it.
#include <filesystem>

namespace gf::test {

// Runs the weekly download from the installation's JVFEED folder.
void Download(const std::filesystem::path& dir);
// The same, then structure processing.
void DownloadAndStructure(const std::filesystem::path& dir);

}  // namespace gf::test
