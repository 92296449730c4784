#include "intake/RealtimeResultsDownload.h"

#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "intake/OddsDownload.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace gf {

namespace {

void InitJvLink(JvLink& jvLink, Host& host, const Settings& settings) {
    const int code = jvLink.Init(settings.softwareId);
    if (code != 0) host.Message("JVInitエラー。RC=" + std::to_string(code));
}

// The record a positive read code delivered: the buffer's first `code` bytes.
std::string_view Delivered(const std::string& buffer, int code) {
    return std::string_view(buffer).substr(0, std::min(static_cast<std::size_t>(code), buffer.size()));
}

std::string RaceDate(std::string_view record) {
    const RecordLayout& ra = RaceDetailRecordLayout();
    return std::string(ra.Get(record, "RaceYear")) + std::string(ra.Get(record, "RaceMonthDay"));
}

// Appends one record to a real-time file and closes it; throws naming the file when the record
// could not be put on disk.
void AppendRecord(const std::filesystem::path& path, std::size_t length, std::string_view record) {
    RecordFile file(path, length);
    file.Append(record);
    file.Finish();
}

// Parse, store copy, append: one delivered record into its real-time file.
class RecordAppender {
public:
    explicit RecordAppender(const AppFolder& app) : app_(app) {}

    // True when the record was of a kept kind (and appended).
    bool Append(std::string_view record, RealtimeDownloadResult& result) {
        const std::string_view kind = record.substr(0, 2);
        if (kind == "RA") {
            ParseRaceDetail(record, parsed_);
            StoreRaceDetail(parsed_, stored_);
            AppendRecord(app_ / kRealtimeRaceDetails.name, kRealtimeRaceDetails.recordLength, stored_);
            ++result.raceDetails;
        } else if (kind == "SE") {
            ParseHorseRun(record, parsed_);
            StoreHorseRun(parsed_, stored_);
            AppendRecord(app_ / kRealtimeHorseRuns.name, kRealtimeHorseRuns.recordLength, stored_);
            ++result.horseRuns;
        } else if (kind == "HR") {
            ParsePayout(record, parsed_);
            StorePayout(parsed_, stored_);
            AppendRecord(app_ / kRealtimePayouts.name, kRealtimePayouts.recordLength, stored_);
            ++result.payouts;
        } else {
            return false;
        }
        return true;
    }

private:
    const AppFolder& app_;
    ParsedRecord parsed_;
    std::string stored_;
};

void FetchWinOdds(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings,
                  RealtimeDownloadResult& result) {
    const auto oddsFile = app / kRealtimeWinOdds.name;
    EmptyOddsTextFile(oddsFile);

    RecordFile races(app / kWeekRaceDetails.name, kWeekRaceDetails.recordLength);
    // A race record that cannot be read ends the download rather than asking for a blank race.
    const auto stopOnFailure = [&races] {
        if (std::string failure = races.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
    };
    const std::size_t n = races.Count();
    stopOnFailure();
    const std::size_t span = kRealtimeWinOddsRaces - 1;
    const std::size_t last = n > span ? n - span : 1;
    std::string buffer;
    std::string fileName;
    for (std::size_t r = n; r >= last && r >= 1; --r) {
        const std::string record = races.Read(r);
        stopOnFailure();
        InitJvLink(jvLink, host, settings);
        JvLinkCloser closer(jvLink);
        jvLink.RtOpen(kRealtimeWinOddsDataSpec, RaceIdText(record));
        ++result.requests;
        buffer.assign(JvLink::kBufferSize, '\0');
        for (int read = 0; read < kRealtimeWinOddsReads; ++read) {
            int size = JvLink::kBufferSize;
            const int code = jvLink.Read(buffer, size, fileName);
            if (code == jvcode::kEndOfFile) break;
            // Only a positive code delivers a record; after any other the buffer still holds
            // the previous one, which must not be kept twice.
            if (code <= 0) continue;
            const std::string_view delivered = Delivered(buffer, code);
            if (delivered.substr(0, 2) != "O1") continue;
            AppendOddsRecord(oddsFile, delivered);
            ++result.winOdds;
        }
    }
}

void FetchRaceData(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings,
                   RealtimeDownloadResult& result) {
    const MeetingDateList dates = ScanMeetingDates(app / kRaceDetails.name);
    RecordAppender appender(app);
    std::string buffer;
    std::string fileName;
    for (int k = 1; k <= kMeetingDateRequests; ++k) {
        const std::string& date = dates[static_cast<std::size_t>(k)];
        // An empty position (or a date of another form) names no meeting day.
        if (!DateKey::From(date)) continue;
        InitJvLink(jvLink, host, settings);
        JvLinkCloser closer(jvLink);
        jvLink.RtOpen(kRealtimeRaceDataSpec, date);
        ++result.requests;
        buffer.assign(JvLink::kBufferSize, '\0');
        for (;;) {
            int size = JvLink::kBufferSize;
            const int code = jvLink.Read(buffer, size, fileName);
            if (code > 0) {
                appender.Append(Delivered(buffer, code), result);
            } else if (code == jvcode::kOk || code == jvcode::kNotOpen) {
                break;
            } else if (code != jvcode::kEndOfFile) {
                // A failing read would repeat for ever: it ends this date.
                ++result.readErrors;
                host.Message("JVReadエラー。 RC=" + std::to_string(code));
                break;
            }
        }
    }
}

template <class Fetch>
RealtimeDownloadResult RunDownload(Fetch fetch) {
    RealtimeDownloadResult result;
    try {
        fetch(result);
        result.completed = true;
    } catch (const std::exception& e) {
        // No recovery: the first failure ends the download; what was written stays.
        result.failure = e.what();
    }
    return result;
}

}  // namespace

MeetingDateList ScanMeetingDates(const std::filesystem::path& sortedRaceFile) {
    MeetingDateList dates;
    RecordFile races(sortedRaceFile, RaceDetailRecordLength);
    const std::size_t n = races.Count();
    if (std::string failure = races.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
    if (n == 0) return dates;
    // The newest date is known before the scan, also when its race is the only one of its date.
    dates[1] = RaceDate(races.Read(n));
    const std::size_t span = kMeetingDateScanRecords - 1;
    const std::size_t last = std::max<std::size_t>(n > span ? n - span : 1, 2);
    std::size_t d = 1;
    std::string later = dates[1];
    for (std::size_t r = n; r >= last; --r) {
        std::string earlier = RaceDate(races.Read(r - 1));
        if (earlier != later) {
            ++d;
            dates[d] = earlier;
        } else {
            dates[d] = later;
        }
        if (d == 3) break;
        later = std::move(earlier);
    }
    if (std::string failure = races.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
    return dates;
}

RealtimeDownloadResult DownloadRealtimeWinOdds(JvLink& jvLink, Host& host, const AppFolder& app,
                                               const Settings& settings) {
    return RunDownload([&](RealtimeDownloadResult& r) { FetchWinOdds(jvLink, host, app, settings, r); });
}

RealtimeDownloadResult DownloadRealtimeRaceResults(JvLink& jvLink, Host& host, const AppFolder& app,
                                                   const Settings& settings) {
    return RunDownload([&](RealtimeDownloadResult& r) { FetchRaceData(jvLink, host, app, settings, r); });
}

}  // namespace gf
