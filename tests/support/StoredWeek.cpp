/*
 * Runs the program's own weekly steps without a window, so that tests start from files those steps
 * wrote. Download feeds the weekly download from the JVFEED folder; DownloadAndStructure then runs
 * structure processing on the same folder, with a separate host.
 */
#include "support/StoredWeek.h"

#include "common/AppFolder.h"
#include "common/Host.h"
#include "intake/FileJvLink.h"
#include "intake/StructureProcessing.h"
#include "intake/WeeklyDownload.h"

#include <cstdint>

namespace gf::test {

void Download(const std::filesystem::path& dir) {
    const AppFolder app(dir.string());
    RecordingHost host;
    FileJvLink jv(FileJvLinkConfig{dir / "JVFEED", {}, true});
    Settings settings;
    settings.softwareId = "1/2/GF/ver.20240101";
    std::int32_t count = 0;
    std::int16_t result = 0;
    WeeklyDownload(jv, host, app, settings, WeeklyDownloadMembers{count, result, [] {}});
}

void DownloadAndStructure(const std::filesystem::path& dir) {
    Download(dir);
    RecordingHost host;
    RunStructureProcessing(host, AppFolder(dir.string()));
}

}  // namespace gf::test
