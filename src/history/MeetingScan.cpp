/*
 * Finds the race meetings that have stored files and lists them newest date first. Candidates come
 * from one reading of the folder or from probing every possible id, both in the same order.
 * ScanMeetings then steps through the dates and the sorted candidates side by side, reads the
 * opening items of each hit summary and writes the ids it lists to an index file. That pairing
 * depends on ScanOrder and ForEachScanDate agreeing on the order of dates.
 */
#include "history/MeetingScan.h"

#include "common/FileIo.h"
#include "common/Numbers.h"
#include "history/ItemStream.h"
#include "lineup/LineupItemCounts.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <tuple>

namespace gf {

namespace {

constexpr int kVenues = 10, kMeetings = 7, kDayNumbers = 12;
constexpr std::string_view kHitSummarySuffix = "tekichu.txt";

std::string TwoDigits(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Joins the parts into the 14 digits of a meeting id, given a four-digit year: 2028, 12, 31, venue
// 5, meeting 1, day 1 gives "20281231050101".
std::string IdText(int y, int m, int d, int venue, int meeting, int dayNumber) {
    return std::to_string(y) + TwoDigits(m) + TwoDigits(d) + TwoDigits(venue) + TwoDigits(meeting) +
           TwoDigits(dayNumber);
}

struct IdParts {
    int year, month, day, venue, meeting, dayNumber;
};

IdParts PartsOf(const MeetingId& id) {
    // The result is used unchecked, so this relies on the parts of a MeetingId being digits.
    auto n = [](std::string_view digits) { return static_cast<int>(*ToWhole(digits)); };
    return {n(id.year()), n(id.month()), n(id.dayOfMonth()), n(id.venue()), n(id.meeting()), n(id.day())};
}

// Admits just the values the date walk and the venue tables can meet. A candidate outside the walk
// would match no date and hold up all those sorted behind it.
bool InRange(const IdParts& p, const MeetingScanRange& r) {
    return p.year >= r.firstYear && p.year <= r.lastYear && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
           p.day <= 31 && p.venue >= 1 && p.venue <= kVenues && p.meeting >= 1 && p.meeting <= kMeetings &&
           p.dayNumber >= 1 && p.dayNumber <= kDayNumbers;
}

// Newest date first; venue, meeting number and day number ascending.
auto ScanOrder(const IdParts& p) {
    // Year, month and day are negated so that an ascending sort puts the newest first.
    return std::make_tuple(-p.year, -p.month, -p.day, p.venue, p.meeting, p.dayNumber);
}

}  // namespace

// The last year is 2028 or the current year if that is later: 2026 gives 2028, 2030 gives 2030.
MeetingScanRange DefaultMeetingScanRange(int currentYear) { return {2024, std::max(2028, currentYear)}; }

MeetingScanRange DefaultMeetingScanRange() {
    // The system clock counts in UTC, so the year changes at midnight UTC and not at local
    // midnight.
    const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    return DefaultMeetingScanRange(static_cast<int>(today.year()));
}

std::filesystem::path MeetingIndexPath(const AppFolder& app) { return app / "TEKICHU/RACEIDYMDLKN.txt"; }

std::filesystem::path HitSummaryPath(const AppFolder& app, const MeetingId& id) {
    return (app / "TEKICHU") / (id.str() + std::string(kHitSummarySuffix));
}

std::vector<MeetingId> ListedMeetingCandidates(const AppFolder& app, const MeetingScanRange& range,
                                               std::string_view suffix) {
    std::vector<std::pair<IdParts, MeetingId>> found;
    std::error_code ec;
    // With the error code a missing folder gives an empty list instead of an exception, and an
    // error midway ends the loop with the files found so far.
    for (std::filesystem::directory_iterator it(app / "TEKICHU", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length is tested first, so the name must be exactly 14 characters and the suffix.
        // "20281231050101lupRCM.txt" has 24, which fits the ten characters of "lupRCM.txt".
        if (name.size() != 14 + suffix.size() || name.compare(14, std::string::npos, suffix) != 0) continue;
        const auto id = MeetingId::From(name.substr(0, 14));
        if (!id) continue;
        const IdParts parts = PartsOf(*id);
        if (InRange(parts, range)) found.emplace_back(parts, *id);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return ScanOrder(a.first) < ScanOrder(b.first); });
    std::vector<MeetingId> ids;
    ids.reserve(found.size());
    for (auto& f : found) ids.push_back(f.second);
    return ids;
}

// Asks the file system about every id in the range: 372 dates with 840 combinations of venue,
// meeting and day, or 312,480 probes per year. The loops run in ScanOrder, so no sort is needed.
std::vector<MeetingId> EnumeratedMeetingCandidates(const AppFolder& app, const MeetingScanRange& range) {
    std::vector<MeetingId> ids;
    for (int y = range.lastYear; y >= range.firstYear; --y)
        for (int m = 12; m >= 1; --m)
            for (int d = 31; d >= 1; --d)
                for (int v = 1; v <= kVenues; ++v)
                    for (int k = 1; k <= kMeetings; ++k)
                        for (int n = 1; n <= kDayNumbers; ++n) {
                            // The dereference needs From to accept all these ids, including days
                            // such as 31 February.
                            const MeetingId id = *MeetingId::From(IdText(y, m, d, v, k, n));
                            std::error_code ec;
                            if (std::filesystem::is_regular_file(HitSummaryPath(app, id), ec)) ids.push_back(id);
                        }
    return ids;
}

std::string MeetingScanStatus(int year, int month, int day) {
    return std::to_string(year) + "年" + TwoDigits(month) + "月" + TwoDigits(day) + "日検索中";
}

// Runs 31 days for every month; days that do not exist merely find no candidate. A false answer
// ends the whole walk, not just the month.
void ForEachScanDate(const MeetingScanRange& range, const std::function<bool(int, int, int)>& date) {
    for (int y = range.lastYear; y >= range.firstYear; --y)
        for (int m = 12; m >= 1; --m)
            for (int d = 31; d >= 1; --d)
                if (!date(y, m, d)) return;
}

std::vector<MeetingListItem> ScanMeetings(const AppFolder& app, Host& host, const MeetingScanRange& range,
                                          ProblemReport& problems) {
    ReplacingFile index(MeetingIndexPath(app));  // the meetings listed, one a line

    const std::vector<MeetingId> candidates = ListedMeetingCandidates(app, range);
    std::vector<MeetingListItem> list;
    std::string buffer;  // each hit summary file read into it in turn
    std::size_t next = 0;
    ForEachScanDate(range, [&](int y, int m, int d) {
                host.SetText(kMeetingStatusBox, MeetingScanStatus(y, m, d));
                const std::string date = std::to_string(y) + TwoDigits(m) + TwoDigits(d);
                for (; next < candidates.size() && candidates[next].str().compare(0, 8, date) == 0; ++next) {
                    const MeetingId& id = candidates[next];
                    auto items = ItemStream::Open(HitSummaryPath(app, id), buffer);
                    if (!items) {
                        // A summary that cannot be read is reported and passed over, and the scan
                        // goes on with the next meeting.
                        problems.Add(items.Error().Message());
                        continue;
                    }
                    std::string text;
                    // Joins the opening items into the list text. An empty first item means there
                    // is nothing to list; an empty item later on does not stop the joining. The
                    // text is a copy, since the items are views into a buffer that the next file
                    // overwrites.
                    for (std::size_t i = 0; i < items::kHitSummaryDate; ++i) {
                        const std::string_view item = items->Next();
                        if (i == 0 && item.empty()) break;
                        text += item;
                    }
                    if (text.empty()) continue;
                    // The id ends the text, set off by 18 spaces.
                    text += std::string(18, ' ') + id.str();
                    list.push_back({std::move(text), id});
                    index.Write(id.str());
                    index.Write("\r\n");
                }
                return true;
            });
    // The list is returned even when the index cannot be put in place; the failure is only added
    // to the problems.
    try {
        index.Commit();
    } catch (const std::exception& e) {
        problems.Add(e.what());
    }
    return list;
}

}  // namespace gf
