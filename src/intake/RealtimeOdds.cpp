#include "intake/RealtimeOdds.h"

#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "intake/OddsDownload.h"
#include "intake/OddsSource.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <filesystem>

namespace gf {

namespace {

// The kept kinds, in the order their files are emptied.
constexpr OddsTextFile kRealtimeOddsFiles[4] = {
    {"O6", "O6RIALTIME.dat"}, {"O5", "O5RIALTIME.dat"}, {"O4", "O4RIALTIME.dat"}, {"O2", "O2RIALTIME.dat"}};

const OddsTextFile* FileOfKind(std::string_view kind) {
    for (const auto& f : kRealtimeOddsFiles)
        if (f.kind == kind) return &f;
    return nullptr;
}

void FetchRaces(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings,
                RealtimeOddsResult& result) {
    for (const auto& f : kRealtimeOddsFiles) EmptyOddsTextFile(app / f.file);

    RecordFile races(app / kRaceDetails.name, kRaceDetails.recordLength);
    // A race record that cannot be read ends Ⅱ rather than asking for a blank race.
    const auto stopOnFailure = [&races] {
        if (std::string failure = races.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
    };
    const std::size_t n = races.Count();
    stopOnFailure();
    // The last 97 records, stopping at record 1 when the file holds fewer.
    const std::size_t last = n > static_cast<std::size_t>(kRealtimeOddsRaces - 1) ? n - (kRealtimeOddsRaces - 1) : 1;
    std::string buffer;
    std::string fileName;
    for (std::size_t r = n; r >= last && r >= 1; --r) {
        const std::string record = races.Read(r);
        stopOnFailure();
        ++result.races;
        int code = jvLink.Init(settings.softwareId);
        if (code != 0) host.Message("JVInitエラー。RC=" + std::to_string(code));
        JvLinkCloser closer(jvLink);
        jvLink.RtOpen(kRealtimeOddsDataSpec, RaceIdText(record));
        buffer.assign(JvLink::kBufferSize, '\0');
        for (int read = 0; read < kRealtimeOddsReads; ++read) {
            int size = JvLink::kBufferSize;
            code = jvLink.Read(buffer, size, fileName);
            if (code == jvcode::kEndOfFile) break;
            // Only a positive code delivers a record; other codes leave nothing to keep.
            if (code <= 0) continue;
            std::string_view delivered(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(code), buffer.size()));
            if (const OddsTextFile* f = FileOfKind(delivered.substr(0, 2))) {
                AppendOddsRecord(app / f->file, delivered);
                ++result.records;
            }
        }
    }
}

}  // namespace

RealtimeOddsResult RealtimeOddsDownload(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings) {
    RealtimeOddsResult result;
    OddsSourceFlag = 1;
    host.SetText(kRealtimeText1, "速報オッズ取得を開始します。。。。。。");
    host.PumpEvents();
    try {
        FetchRaces(jvLink, host, app, settings, result);
    } catch (const std::exception& e) {
        // Ⅱ has no recovery: the first failure ends it, without the end text.
        result.failure = e.what();
        host.Message("速報オッズ取得を中止しました。" + result.failure);
        return result;
    }
    result.completed = true;
    host.SetText(kRealtimeText1, "速報オッズ取得完了");
    return result;
}

void ShowRealtimeResults(Host& host, const std::function<void()>& showResults) {
    host.SetText(kRealtimeText1, "速報払戻等取得を開始します。。。。。");
    host.PumpEvents();
    OddsSourceFlag = 1;
    if (showResults) showResults();
    host.SetText(kRealtimeText1, "速報払戻等取得及び処理完了");
}

}  // namespace gf
