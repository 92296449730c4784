// gf_history_bench: times the history windows' library work over stored meeting days in a
// temporary folder, one thread: the past-performance load (meeting scan and speed index
// rebuild), a click on a day of its list, and the big-payout list. Each step is set against
// its floor, the day files it needs read once each (and the folder listed once).
//   gf_history_bench [--days N]... [--repeat N] [--keep DIR]
// Without --days it runs 120, 1000 and 3000 days. --keep DIR copies the files each run wrote
// (RACEIDYMDLKN.txt, RACEID.txt, HR<date>.csv, ATARILIST.txt) and the status texts it showed
// into DIR/<days>/, so that two builds' outputs can be compared with diff -r.
#include "HistoryDays.h"

#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/FileIo.h"
#include "history/BigPayoutList.h"
#include "history/MeetingScan.h"
#include "history/PastMeetingDay.h"
#include "history/SpeedIndexRebuild.h"
#include "synthweek/CodeTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The steady clock does not jump when the system time is set, so a difference cannot come out
// negative.
double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counts the status texts and keeps them when asked to.
class StatusHost : public gf::QuietHost {
public:
    void SetText(std::string_view, std::string_view text) override {
        ++count;
        // Texts are gathered on request alone, so the other passes do not pay for a growing
        // string.
        if (keep) (kept += text) += '\n';
    }
    void PumpEvents() override { ++pumps; }
    bool keep = false;
    std::string kept;
    std::size_t count = 0, pumps = 0;
};

// The files named by `suffix` of every stored day read once, with TEKICHU listed once.
double ReadOnce(const fs::path& tekichu, const std::vector<std::string>& ids, const std::vector<std::string>& suffixes) {
    // One buffer serves every read and is made before the clock starts, so the floor is not
    // charged with a new one for each file.
    std::string buffer;
    std::size_t bytes = 0;
    return Seconds([&] {
        for (const auto& e : fs::directory_iterator(tekichu)) bytes += e.path().filename().native().size();
        // A file that gives no content is passed over and adds nothing to the sum.
        for (const std::string& id : ids)
            for (const std::string& suffix : suffixes)
                if (const auto content = gf::ReadFileInto(tekichu / (id + suffix), buffer)) bytes += content->size();
    });
}

// Makes the target's folder first, as copy_file does not. A missing source throws.
void Keep(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Takes seconds and prints milliseconds: 0.050 against a floor of 0.020 shows 50.0, 20.0 and x2.5.
// A floor of zero prints a ratio of 0.0 instead of dividing.
void Row(const char* step, double seconds, double floor, const std::string& note) {
    std::printf("  %-22s %9.1f ms   floor %7.1f ms   x%-6.1f %s\n", step, seconds * 1000, floor * 1000,
                floor > 0 ? seconds / floor : 0.0, note.c_str());
}

// Writes the days once, then runs every step and its floor `repeat` times and prints the shortest
// time of each. Setting up and copying the results stay outside the timed parts.
void Run(int days, int repeat, const fs::path& keep) {
    // An array, not a pointer to the literal, because mkdtemp writes the chosen name over the X's.
    char pattern[] = "/tmp/gf-history-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const fs::path dir = pattern;
    fs::create_directories(dir / "TEKICHU");
    fs::create_directories(dir / "SOKUDO");
    gf::synth::WriteCodeTable(dir);
    // The years StoredDayId gives for days 0 to 2999.
    const gf::MeetingScanRange range{2024, 2028};
    std::vector<std::string> ids;
    for (int d = 0; d < days; ++d) ids.push_back(gfbench::StoredDayId(d));
    gfbench::WriteStoredDays(dir, days);

    const gf::AppFolder app(dir.string());
    StatusHost host;
    // Larger than any real timing, so the first pass replaces every one of them; `repeat` is at
    // least 1.
    double scan = 1e9, rebuild = 1e9, bigPayout = 1e9, click = 1e9;
    double scanFloor = 1e9, rebuildFloor = 1e9, bigFloor = 1e9, clickFloor = 1e9;
    std::size_t listed = 0, scanTexts = 0, rebuildTexts = 0, bigTexts = 0, pumps = 0;
    int listedHits = 0;
    std::vector<gf::MeetingListItem> list;
    // The days clicked: up to 50, spread over the list.
    const std::size_t clicks = std::min<std::size_t>(50, ids.size());
    std::vector<std::string> clicked;
    // Even steps through the ids: with 120 days, i = 1 takes day 2 and i = 49 day 117. With 50
    // days or fewer each is clicked once. `days` is at least 1, so the division is sound.
    for (std::size_t i = 0; i < clicks; ++i) clicked.push_back(ids[i * ids.size() / clicks]);
    for (int r = 0; r < repeat; ++r) {
        const bool last = r + 1 == repeat;
        gf::ProblemReport problems;
        // Output is the same job in every pass, so the last one alone is kept; with a repeat of 1
        // that is also the timed one.
        host.keep = last && !keep.empty();
        host.kept.clear();
        host.count = 0;
        scan = std::min(scan, Seconds([&] { list = gf::ScanMeetings(app, host, range, problems); }));
        scanTexts = host.count;
        rebuild = std::min(rebuild, Seconds([&] { gf::RebuildSpeedIndex(app, host, problems); }));
        // The counter runs on through the steps, so each step's share is a difference: 10 after
        // the scan and 25 now means 15 for the rebuild.
        rebuildTexts = host.count - scanTexts;
        const std::size_t before = host.count;
        // Set back here so that the pump turns printed are those of the big-payout list alone.
        host.pumps = 0;
        bigPayout = std::min(bigPayout, Seconds([&] { listedHits = gf::LoadBigPayoutList(app, host, range).HitRowCount; }));
        bigTexts = host.count - before;
        pumps = host.pumps;
        listed = list.size();
        // Made before the clock starts and then reused by all clicks of the pass.
        gf::PastMeetingDayView view = gf::EmptyPastMeetingDayView();
        click = std::min(click, Seconds([&] {
                             // The list line is a date, 18 spaces and the id; the date is the same
                             // for every click, so the id alone tells the days apart.
                             for (const std::string& id : clicked)
                                 gf::ShowPastMeetingDay(view, app, "2024年01月06日" + std::string(18, ' ') + id);
                         }) / static_cast<double>(clicks));

        // Floors are measured in the same pass as the steps, but each keeps its own best, so a
        // step's time and its floor may come from different passes.
        scanFloor = std::min(scanFloor, ReadOnce(dir / "TEKICHU", ids, {"tekichu.txt"}));
        rebuildFloor = std::min(rebuildFloor, ReadOnce(dir / "TEKICHU", ids, {"lupRCM.txt"}));
        bigFloor = std::min(bigFloor, ReadOnce(dir / "TEKICHU", ids, {"lupRCM.txt"}));
        // The five files of each clicked day, with the folder listed once for all of them, shared
        // out per click like the step's own time.
        clickFloor = std::min(clickFloor, ReadOnce(dir / "TEKICHU", clicked,
                                                   {"tekichu.txt", "kaiteki.txt", "tekichuPC.txt", "kaitekiPC.txt",
                                                    "lupRCM.txt"}) /
                                              static_cast<double>(clicks));
        if (last && !keep.empty()) {
            const fs::path out = keep / std::to_string(days);
            // Cleared first, so that files left by an earlier run do not show up in the
            // comparison.
            fs::remove_all(out);
            Keep(gf::MeetingIndexPath(app), out / "TEKICHU/RACEIDYMDLKN.txt");
            Keep(gf::HitListPath(app), out / "TEKICHU/ATARILIST.txt");
            for (const auto& e : fs::directory_iterator(dir / "SOKUDO")) Keep(e.path(), out / "SOKUDO" / e.path().filename());
            gf::WriteFileBytes(out / "status.txt", host.kept);
        }
    }
    std::printf("%d stored meeting days, %zu listed (best of %d)\n", days, listed, repeat);
    Row("meeting scan", scan, scanFloor, std::to_string(scanTexts) + " status texts");
    Row("speed index rebuild", rebuild, rebuildFloor, std::to_string(rebuildTexts) + " status texts");
    // A sum of two bests, which may come from different passes; the pair is not timed as one step.
    Row("past-performance load", scan + rebuild, scanFloor + rebuildFloor, "scan and rebuild");
    Row("day click", click, clickFloor, "per click, over " + std::to_string(clicks) + " days");
    Row("big-payout list", bigPayout, bigFloor,
        std::to_string(listedHits) + " hits listed, " + std::to_string(bigTexts) + " status texts, " +
            std::to_string(pumps) + " pump turns");
    // Shows this block before the next day count starts, even when the output goes to a pipe.
    std::fflush(stdout);
    fs::remove_all(dir);
}

constexpr const char* kUsage =
    "usage: gf_history_bench [--days N]... [--repeat N] [--keep DIR]\n"
    "  --days    stored meeting days to time, 1 to 100000; may be given again (default 120, 1000 and 3000)\n"
    "  --repeat  runs of each step, the best kept (default 3)\n"
    "  --keep    copy the files each run wrote and its status texts into DIR/<days>/\n";

// Returns the exit status for main to pass on. Errors go to stderr, while --help prints the same
// usage to stdout and exits with 0.
int Usage(const std::string& why) {
    std::fprintf(stderr, "gf_history_bench: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// A whole number from 1 to `most`, or nullopt.
std::optional<int> Count(std::string_view text, int most) {
    // Six digits hold the largest limit in use, 100000, and keep atoi from overflowing. Signs and
    // spaces are refused, and so is "0000007" for its length.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int n = std::atoi(std::string(text).c_str());
    return n >= 1 && n <= most ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> days;
    // Optional, so that a second --repeat is told apart from the first; the default of 3 is filled
    // in at the end.
    std::optional<int> repeat;
    std::optional<fs::path> keep;
    // Every option is checked before anything is made.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a != "--days" && a != "--repeat" && a != "--keep") return Usage("unknown option " + std::string(a));
        if (i + 1 >= argc) return Usage(std::string(a) + " lacks its value");
        // The next argument is the value whatever it looks like: "--keep --days" names a folder
        // called --days, while "--days --repeat" fails in Count.
        const std::string_view value = argv[++i];
        if (a == "--days") {
            const auto n = Count(value, 100000);
            if (!n) return Usage("--days takes a whole number from 1 to 100000, not \"" + std::string(value) + "\"");
            // Counts run in the order given, and one given twice runs twice.
            days.push_back(*n);
        } else if (a == "--repeat") {
            if (repeat) return Usage("--repeat is given twice");
            repeat = Count(value, 1000);
            if (!repeat) return Usage("--repeat takes a whole number from 1 to 1000, not \"" + std::string(value) + "\"");
        } else {
            if (keep) return Usage("--keep is given twice");
            if (value.empty()) return Usage("--keep takes a folder");
            keep = fs::path(value);
        }
    }
    if (days.empty()) days = {120, 1000, 3000};
    // An empty path tells Run to keep nothing; --keep refuses an empty value, so the two cannot be
    // confused.
    for (int d : days) Run(d, repeat.value_or(3), keep.value_or(fs::path()));
    return 0;
}
