#include "intake/WeeklyDownload.h"

#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "common/StagedFiles.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "intake/StartUp.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace gf {

// The store's names are literals, so each view ends in a NUL.
const WeeklyFile kWeeklyFiles[5] = {
    {kWeekRaceDetails.name.data(), kWeekRaceDetails.recordLength},
    {kWeekHorseRuns.name.data(), kWeekHorseRuns.recordLength},
    {kWeekHorseMasters.name.data(), kWeekHorseMasters.recordLength},
    {kWeekJockeyMasters.name.data(), kWeekJockeyMasters.recordLength},
    {kWeekPayouts.name.data(), kWeekPayouts.recordLength},
};

namespace {

// Starts the factor-weight installer when the set's marker is missing. The installer is
// started only when it exists; the download goes on either way.
void CheckInstaller(const AppFolder& app, Host& host, const Settings& settings) {
    std::error_code ec;
    if (std::filesystem::exists(app / kInstallerMarker, ec)) return;
    if (!InstallerPresent(app, settings.installerProgram)) {
        host.Message(app.str() + std::string(kNoFactorWeightMessage));
        host.SetText(kLabel1, kNoFactorWeightCaption);
        return;
    }
    host.Message(app.str() +
                 "に参照場所(展開フォルダ）に合わせてOKをクリックして初回予想因子パラメータをセットして下さい。");
    host.SetText(kLabel1,
                 "まだ、予想因子ウエイトが展開されていません。タスクバーにある展開先の指定をクリックして自己解凍EXEを起動させて下さい。");
    host.StartProgram((app / settings.installerProgram).string());
}

// The five record files of one download, written under their temporary names and open for
// the whole read loop.
class WeeklyStore {
public:
    WeeklyStore(const StagedFiles& staged, WeeklyDownloadResult& result) : result_(result) {
        for (std::size_t i = 0; i < staged.size(); ++i) {
            auto path = staged.Temporary(i);
            try {
                WriteFileBytes(path, "");  // opened for random access: made, empty
            } catch (const std::exception& e) {
                NoteFailure(e.what());
            }
            files_.push_back(std::make_unique<RecordFile>(path, kWeeklyFiles[i].recordLength));
        }
        std::int32_t* counters[5] = {&result_.RaRecordCount, &result_.SeRecordCount, &result_.UmRecordCount,
                                     &result_.KsRecordCount, &result_.HrRecordCount};
        for (int i = 0; i < 5; ++i) {
            counters_[i] = counters[i];
            *counters_[i] = static_cast<std::int32_t>(files_[i]->Count());
        }
    }

    WeeklyStore(const WeeklyStore&) = delete;
    WeeklyStore& operator=(const WeeklyStore&) = delete;

    // Stores one delivered record by its kind; other kinds and UM "9" are skipped.
    void Store(std::string_view record) {
        std::string_view kind = record.substr(0, 2);
        if (kind == "RA") {
            ParseRaceDetail(record, parsed_);
            StoreRaceDetail(parsed_, stored_);
            Write(0);
        } else if (kind == "SE") {
            ParseHorseRun(record, parsed_);
            StoreHorseRun(parsed_, stored_);
            Write(1);
        } else if (kind == "UM") {
            ParseHorseMaster(record, parsed_);
            if (record.size() >= 3 && record[2] == '9') {
                ++result_.skipped;
                return;
            }
            StoreHorseMaster(parsed_, stored_);
            Write(2);
        } else if (kind == "KS") {
            ParseJockeyMaster(record, parsed_);
            StoreJockeyMaster(parsed_, stored_);
            Write(3);
        } else if (kind == "HR") {
            ParsePayout(record, parsed_);
            StorePayout(parsed_, stored_);
            Write(4);
        } else {
            ++result_.skipped;
        }
    }

    // Closes the files in the order HR, KS, UM, SE, RA; a file whose data could not all be
    // written out counts as a failure.
    void Close() {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            try {
                (*it)->Finish();
            } catch (const std::exception& e) {
                NoteFailure(e.what());
            }
        }
    }

private:
    void Write(int file) {
        std::int32_t& counter = *counters_[file];
        ++counter;
        try {
            files_[file]->Write(static_cast<std::size_t>(counter), stored_);
        } catch (const std::exception& e) {
            NoteFailure(e.what());
        }
    }

    void NoteFailure(const char* what) {
        if (result_.writeFailures++ == 0) result_.firstWriteFailure = what;
    }

    WeeklyDownloadResult& result_;
    std::vector<std::unique_ptr<RecordFile>> files_;
    std::int32_t* counters_[5] = {};
    ParsedRecord parsed_;
    std::string stored_;
};

}  // namespace

WeeklyDownloadResult WeeklyDownload(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings,
                                    const WeeklyDownloadMembers& members) {
    WeeklyDownloadResult result;
    CheckInstaller(app, host, settings);
    host.SetText(kText1, "今週開催取得開始しました。しばらくお待ち下さい。。。。。");
    host.PumpEvents();

    // The new week is written beside the old one and replaces it only when the read loop ends
    // normally with at least one record; any failure or a cancel keeps the old five files.
    std::vector<std::filesystem::path> targets;
    for (const auto& f : kWeeklyFiles) targets.push_back(app / f.name);
    // A switch of these files cut off earlier is finished or undone first; one that cannot be
    // leaves the files alone and the download is not made.
    std::optional<StagedFiles> stagedSet;
    try {
        stagedSet.emplace(std::move(targets));
    } catch (const std::exception& e) {
        host.Message("ファイルの切り替えが終わっていないため、今週開催取得を行えません。（" + std::string(e.what()) + "）");
        host.SetText(kText1, "今週開催取得終了");
        return result;
    }
    StagedFiles& staged = *stagedSet;
    const std::string keptNote = staged.AnyTargetExists() ? std::string(kKeptWeekNote) : std::string();

    std::optional<WeeklyStore> store;
    std::int64_t delivered = 0;
    StoredDownload download{
        .softwareId = settings.softwareId,
        .dataSpec = kWeeklyDataSpec,
        .damagedCodes = {-402, -403},
        .DownloadCount = members.DownloadCount,
        .DialogResult = members.DialogResult,
        .showProgressDialog = members.showProgressDialog,
        .beforeReading = [&] { store.emplace(staged, result); },
        .onRecord =
            [&](std::string_view record) {
                ++delivered;
                store->Store(record);
            },
        .failureNote = keptNote,
    };
    try {
        result.end = RunStoredDownload(jvLink, host, download);
    } catch (const std::exception& e) {
        // An unexpected failure ends the download.
        result.end = StoredDownloadEnd::ReadError;
        if (result.writeFailures++ == 0) result.firstWriteFailure = e.what();
    }
    if (store) store->Close();

    std::string note = keptNote;
    if (result.end == StoredDownloadEnd::Completed && result.writeFailures == 0 && delivered > 0) {
        // The steps' files made from the week on disk are old from before its first file is
        // replaced; a note that cannot be written keeps that week.
        try {
            NoteNewStore(app.path());
            try {
                staged.Commit();
                result.replaced = true;
            } catch (const std::exception& e) {
                // The new week may be in place already, or neither week whole until the next start.
                result.replaced = staged.NewSetInPlace();
                if (result.replaced) {
                    host.Message(SwitchNotFinishedMessage("今週開催データ", e.what()));
                } else {
                    if (staged.SwitchLeft()) note = kSwitchLeftNote;
                    if (result.writeFailures++ == 0) result.firstWriteFailure = e.what();
                }
            }
        } catch (const std::exception& e) {
            if (result.writeFailures++ == 0) result.firstWriteFailure = e.what();
        }
    }
    if (!result.replaced) {
        auto withNote = [&](std::string message) { return note.empty() ? message : message + "\n" + note; };
        if (result.writeFailures > 0)
            host.Message(withNote("今週開催取得で保存できなかったレコードがあります。件数=" +
                                  std::to_string(result.writeFailures) + " 最初: " + result.firstWriteFailure));
        else if (result.end == StoredDownloadEnd::Completed)
            host.Message(withNote("今週開催取得でレコードを1件も受信できませんでした。"));
        else if ((result.end == StoredDownloadEnd::Cancelled || result.end == StoredDownloadEnd::NothingToRead) &&
                 !keptNote.empty())
            host.Message(keptNote);
        // The counters are those of the week kept.
        std::int32_t* counters[5] = {&result.RaRecordCount, &result.SeRecordCount, &result.UmRecordCount,
                                     &result.KsRecordCount, &result.HrRecordCount};
        for (int i = 0; i < 5; ++i)
            *counters[i] = static_cast<std::int32_t>(RecordFile(staged.Target(i), kWeeklyFiles[i].recordLength).Count());
    }
    host.SetText(kText1, "今週開催取得終了");
    return result;
}

}  // namespace gf
