#include "intake/WeeklyDownload.h"

#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/RecordFile.h"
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

void DeleteWeeklyFiles(const AppFolder& app) {
    for (const auto& f : kWeeklyFiles) {
        std::error_code ec;
        std::filesystem::remove(app / f.name, ec);
    }
}

// Starts the factor-weight installer when the set's marker is missing. The installer is
// started only when it exists; the download goes on either way.
void CheckInstaller(const AppFolder& app, Host& host, const Settings& settings) {
    std::error_code ec;
    if (std::filesystem::exists(app / kInstallerMarker, ec)) return;
    host.Message(app.str() +
                 "に参照場所(展開フォルダ）に合わせてOKをクリックして初回予想因子パラメータをセットして下さい。");
    host.SetText(kLabel1,
                 "まだ、予想因子ウエイトが展開されていません。タスクバーにある展開先の指定をクリックして自己解凍EXEを起動させて下さい。");
    if (settings.installerProgram.empty()) return;
    auto installer = app / settings.installerProgram;
    if (std::filesystem::is_regular_file(installer, ec)) host.StartProgram(installer.string());
}

// The five record files of one download, open for the whole read loop.
class WeeklyStore {
public:
    WeeklyStore(const AppFolder& app, WeeklyDownloadResult& result) : result_(result) {
        DeleteWeeklyFiles(app);
        for (const auto& f : kWeeklyFiles) {
            auto path = app / f.name;
            try {
                WriteFileBytes(path, "");  // opened for random access: made, empty
            } catch (const std::exception& e) {
                NoteFailure(e.what());
            }
            files_.push_back(std::make_unique<RecordFile>(path, f.recordLength));
        }
        std::int32_t* counters[5] = {&result_.RaRecordCount, &result_.SeRecordCount, &result_.UmRecordCount,
                                     &result_.KsRecordCount, &result_.HrRecordCount};
        for (int i = 0; i < 5; ++i) {
            counters_[i] = counters[i];
            *counters_[i] = static_cast<std::int32_t>(files_[i]->Count());
        }
    }

    ~WeeklyStore() { Close(); }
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

    // Closes the files in the order HR, KS, UM, SE, RA.
    void Close() {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) (*it)->Close();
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

    DeleteWeeklyFiles(app);
    std::optional<WeeklyStore> store;
    StoredDownload download{
        .softwareId = settings.softwareId,
        .dataSpec = kWeeklyDataSpec,
        .damagedCodes = {-402, -403},
        .DownloadCount = members.DownloadCount,
        .DialogResult = members.DialogResult,
        .showProgressDialog = members.showProgressDialog,
        .beforeReading = [&] { store.emplace(app, result); },
        .onRecord = [&](std::string_view record) { store->Store(record); },
    };
    try {
        result.end = RunStoredDownload(jvLink, host, download);
    } catch (const std::exception& e) {
        // An unexpected failure ends the download; what was stored so far stays.
        result.end = StoredDownloadEnd::ReadError;
        if (result.writeFailures++ == 0) result.firstWriteFailure = e.what();
    }
    if (store) store->Close();

    if (result.writeFailures > 0)
        host.Message("今週開催取得で保存できなかったレコードがあります。件数=" + std::to_string(result.writeFailures) +
                     " 最初: " + result.firstWriteFailure);
    host.SetText(kText1, "今週開催取得終了");
    return result;
}

}  // namespace gf
