/*
 * Downloads odds records into one text file per record kind and switches the new set in together.
 * OddsDownload prepares temporary files, RunStoredDownload drives the JV-Link and passes each
 * record to a callback, and the callback appends it to the temporary of its kind. Write failures
 * are collected in the result while reading goes on; any such failure keeps Commit from being
 * called. The closing messages depend on how the download ended and whether old files existed.
 */
#include "intake/OddsDownload.h"

#include "common/FileIo.h"
#include "common/StagedFiles.h"
#include "intake/OddsSource.h"

#include <exception>
#include <optional>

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
        // Counts each failure but keeps the text of the first: three failures give a count of 3
        // and the first message.
        if (result.writeFailures++ == 0) result.firstWriteFailure = what;
    };

    OddsSourceFlag = 0;
    const std::vector<OddsTextFile> files = OddsTextFilesOf(kind);
    // The new files are written beside the old ones and replace them only when the download
    // ends normally with at least one record; otherwise the old odds stay as they were.
    std::vector<std::filesystem::path> targets;
    for (const auto& f : files) targets.push_back(app / f.file);
    // A switch of these files cut off earlier is finished or undone first; one that cannot be
    // leaves the files alone and the download is not made.
    std::optional<StagedFiles> stagedSet;
    try {
        // Constructed inside the try because it can throw; the early return then comes before any
        // call on jvLink.
        stagedSet.emplace(std::move(targets));
    } catch (const std::exception& e) {
        host.Message("ファイルの切り替えが終わっていないため、オッズ取得を行えません。（" + std::string(e.what()) + "）");
        host.SetText(kOddsWindowText1, kind == OddsDownloadKind::Trifecta ? "3連単オッズ取得完了" : "オッズ取得完了");
        return result;
    }
    StagedFiles& staged = *stagedSet;
    // Worked out before the download and left empty when no old file exists, so no message speaks
    // of odds that were kept.
    const std::string keptNote = staged.AnyTargetExists() ? std::string(kKeptOddsNote) : std::string();
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            EmptyOddsTextFile(staged.Temporary(i));
        } catch (const std::exception& e) {
            // The download still runs after this, but the counted failure already rules out the
            // switch.
            noteFailure(e.what());
        }
    }

    std::int64_t delivered = 0;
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
                // Skipped records count too, so zero means that nothing at all was received.
                ++delivered;
                std::string_view recordKind = record.substr(0, 2);
                for (std::size_t i = 0; i < files.size(); ++i) {
                    if (recordKind != files[i].kind) continue;
                    try {
                        AppendOddsRecord(staged.Temporary(i), record);
                        ++result.kept;
                    } catch (const std::exception& e) {
                        noteFailure(e.what());
                    }
                    // A record with a matching kind leaves here even if its write failed, so it
                    // never counts as skipped. Of 10 delivered records with 2 of other kinds and 1
                    // failed append, kept is 7 and skipped is 2.
                    return;
                }
                ++result.skipped;
            },
        .failureNote = keptNote,
    };
    try {
        result.end = RunStoredDownload(jvLink, host, download);
    } catch (const std::exception& e) {
        // An unexpected failure ends the download.
        result.end = StoredDownloadEnd::ReadError;
        noteFailure(e.what());
    }

    std::string note = keptNote;
    if (result.end == StoredDownloadEnd::Completed && result.writeFailures == 0 && delivered > 0) {
        try {
            staged.Commit();
            result.replaced = true;
        } catch (const std::exception& e) {
            // The new odds may be in place already, or neither set whole until the next start.
            result.replaced = staged.NewSetInPlace();
            if (result.replaced) {
                host.Message(SwitchNotFinishedMessage("オッズデータ", e.what()));
            } else {
                if (staged.SwitchLeft()) note = kSwitchLeftNote;
                // Commit is reached only with no write failures, so this raises the count to 1 and
                // the first message below reports the error.
                noteFailure(e.what());
            }
        }
    }
    if (!result.replaced) {
        auto withNote = [&](std::string message) { return note.empty() ? message : message + "\n" + note; };
        // Write failures are tested first because they can go with any end of the download.
        // Completed without them can only mean here that no record was delivered, since a failed
        // Commit has been counted. A cancelled or empty download is mentioned only when old odds
        // exist.
        if (result.writeFailures > 0)
            host.Message(withNote("オッズ取得で保存できなかったレコードがあります。件数=" +
                                  std::to_string(result.writeFailures) + " 最初: " + result.firstWriteFailure));
        else if (result.end == StoredDownloadEnd::Completed)
            host.Message(withNote("オッズ取得でレコードを1件も受信できませんでした。"));
        else if ((result.end == StoredDownloadEnd::Cancelled || result.end == StoredDownloadEnd::NothingToRead) &&
                 !keptNote.empty())
            host.Message(keptNote);
    }
    host.SetText(kOddsWindowText1, kind == OddsDownloadKind::Trifecta ? "3連単オッズ取得完了" : "オッズ取得完了");
    return result;
}

}  // namespace gf
