#include "intake/OddsDownload.h"

#include "common/ItemText.h"
#include "intake/VKQNW8DPath.h"

#include <exception>

namespace gf {

std::vector<OddsTextFile> OddsTextFilesOf(OddsDownloadKind kind) {
    if (kind == OddsDownloadKind::Trifecta) return {{"O6", "O6THISWEEKN.dat"}};
    return {{"O2", "O2THISWEEKN.dat"}, {"O4", "O4THISWEEKN.dat"}, {"O5", "O5THISWEEKN.dat"}};
}

void EmptyOddsTextFile(const std::filesystem::path& path) { WriteFileBytes(path, ""); }

void AppendOddsRecord(const std::filesystem::path& path, std::string_view record) { AppendFileBytes(path, record); }

OddsDownloadResult OddsDownload(OddsDownloadKind kind, JvLink& jvLink, Host& host, const AppFolder& app,
                                const Settings& settings, const OddsDownloadMembers& members) {
    OddsDownloadResult result;
    auto noteFailure = [&](const char* what) {
        if (result.writeFailures++ == 0) result.firstWriteFailure = what;
    };

    OddsSourceFlag = 0;
    const std::vector<OddsTextFile> files = OddsTextFilesOf(kind);
    // Emptied before the download starts, so a failed click leaves them empty.
    for (const auto& f : files) {
        try {
            EmptyOddsTextFile(app / f.file);
        } catch (const std::exception& e) {
            noteFailure(e.what());
        }
    }

    StoredDownload download{
        .softwareId = kind == OddsDownloadKind::Trifecta ? kTrifectaSoftwareId : std::string_view(settings.oddsSoftwareId),
        .dataSpec = kOddsDataSpec,
        .damagedCodes = {jvcode::kDamagedContent},
        .DownloadCount = members.DownloadCount,
        .DialogResult = members.DialogResult,
        .showProgressDialog = members.showProgressDialog,
        .beforeReading = {},
        .onRecord =
            [&](std::string_view record) {
                std::string_view recordKind = record.substr(0, 2);
                for (const auto& f : files) {
                    if (recordKind != f.kind) continue;
                    try {
                        AppendOddsRecord(app / f.file, record);
                        ++result.kept;
                    } catch (const std::exception& e) {
                        noteFailure(e.what());
                    }
                    return;
                }
                ++result.skipped;
            },
    };
    try {
        result.end = RunStoredDownload(jvLink, host, download);
    } catch (const std::exception& e) {
        // An unexpected failure ends the download; what was written so far stays.
        result.end = StoredDownloadEnd::ReadError;
        noteFailure(e.what());
    }

    if (result.writeFailures > 0)
        host.Message("オッズ取得で保存できなかったレコードがあります。件数=" + std::to_string(result.writeFailures) +
                     " 最初: " + result.firstWriteFailure);
    host.SetText(kOddsWindowText1, kind == OddsDownloadKind::Trifecta ? "3連単オッズ取得完了" : "オッズ取得完了");
    return result;
}

}  // namespace gf
