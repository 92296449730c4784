// gf_history_bench: times the history windows' library work over stored meeting days in a
// temporary folder, one thread: the past-performance load (meeting scan and speed index
// rebuild), a click on a day of its list, and the big-payout list. Each step is set against
// its floor, the day files it needs read once each (and the folder listed once).
//   gf_history_bench [--days N]... [--repeat N] [--keep DIR]
// Without --days it runs 120, 1000 and 3000 days. --keep DIR copies the files each run wrote
// (RACEIDYMDLKN.txt, RACEID.txt, HR<date>.csv, ATARILIST.txt) and the status texts it showed
// into DIR/<days>/, so that two builds' outputs can be compared with diff -r.
#include "common/AppFolder.h"
#include "common/Cp932.h"
#include "common/Host.h"
#include "common/ItemText.h"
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
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Cp(std::string_view utf8) { return gf::Utf8ToCp932(utf8); }

std::string Quoted(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + items[i] + "\"";
    return line + "\r\n";
}

char Digit(int v) { return static_cast<char>('0' + v % 10); }
std::string Two(int v) { return std::string{Digit(v / 10), Digit(v)}; }

// Counts the status texts and keeps them when asked to.
class StatusHost : public gf::QuietHost {
public:
    void SetText(std::string_view, std::string_view text) override {
        ++count;
        if (keep) (kept += text) += '\n';
    }
    void PumpEvents() override { ++pumps; }
    bool keep = false;
    std::string kept;
    std::size_t count = 0, pumps = 0;
};

// A meeting day's files as the results run leaves them: the hit summary, the rate tables and
// the results line-up file of 12 races of 16 runners.
void WriteDay(const fs::path& tekichu, const std::string& id) {
    const std::string date = Quoted({id.substr(0, 4) + Cp("年"), id.substr(4, 2) + Cp("月"), id.substr(6, 2) + Cp("日"),
                                     "4" + Cp("回"), Cp("東京"), "2" + Cp("日目")});
    std::string hits = date + Quoted({Cp("R番号"), Cp("馬連"), Cp("馬単"), Cp("3連複"), Cp("3連単"), Cp("ワイド1"),
                                      Cp("ワイド2"), Cp("ワイド3")});
    for (int r = 1; r <= 12; ++r)
        for (int l = 0; l < 4; ++l) hits += Quoted({Two(r) + "R", "3 12", "", "", "126 4", "", "", ""});
    gf::WriteFileBytes(tekichu / (id + "tekichu.txt"), hits);
    std::string rates = date;
    for (int r = 0; r < 8; ++r) rates += Quoted({Cp("馬連"), "100.1", "30", "12", "", "", ""});
    gf::WriteFileBytes(tekichu / (id + "kaiteki.txt"), rates);
    gf::WriteFileBytes(tekichu / (id + "tekichuPC.txt"), date + Quoted(std::vector<std::string>(12, "1230")));
    gf::WriteFileBytes(tekichu / (id + "kaitekiPC.txt"), date + Quoted(std::vector<std::string>(12, "98.5")));

    std::string lineup = Quoted({"DY", id.substr(0, 4), id.substr(4, 2), id.substr(6, 2)});
    for (int r = 1; r <= 12; ++r) {
        lineup += Quoted({"RC", std::to_string(r), "1010", Two(r), "", Cp("レース"), Cp("条件"), "", Cp("芝"), "1600",
                          " 5", Cp("晴良")});
        lineup += Quoted(std::vector<std::string>(17, "RR"));
        for (int h = 1; h <= 16; ++h)
            lineup += Quoted({"HS", std::to_string(h), "1", (h < 10 ? " " : "") + std::to_string(h),
                              (h < 10 ? " " : "") + std::to_string(h), " 1", " 1", Cp("牡"), " 3", Cp("ウマ"), "57",
                              Cp("騎手"), Cp("調教"), "1.35." + Two(h), "1.35.00", "34.5", "34.6"});
        lineup += Quoted({"Q1", " 1", " 2", " 3", " 4"});
        for (int k = 0; k < 60; ++k) lineup += Quoted({"PUH1", "1", " 1- 2", " 1→ 2", " 2→ 1"});
        lineup += Quoted({"AT", "1", "1", Cp("本線1点目 的中"), " 1- 2", r % 4 == 0 ? "12300" : "1230"});
        lineup += Quoted({"AT", "2", "6", Cp("本線3点目 的中"), " 1- 2- 3", r % 3 == 0 ? "45600" : "4560"});
        for (int k = 1; k <= 5; ++k) lineup += Quoted({"KK", std::to_string(k), "01", "230", "", ""});
    }
    gf::WriteFileBytes(tekichu / (id + "lupRCM.txt"), lineup);
    gf::WriteFileBytes(tekichu / (id + "lup.txt"), Quoted({"DY", id.substr(0, 4)}));
}

// `days` meeting ids on the Saturdays and Sundays of the searched years, newest first, spread
// evenly over the venues (at most ten a day).
std::vector<std::string> MeetingIds(int days, const gf::MeetingScanRange& range) {
    using namespace std::chrono;
    std::vector<year_month_day> dates;
    for (sys_days d = sys_days(year(range.lastYear) / December / 31); d >= sys_days(year(range.firstYear) / January / 1);
         d -= std::chrono::days(1)) {
        const unsigned wd = weekday(d).c_encoding();
        if (wd == 0 || wd == 6) dates.emplace_back(d);
    }
    const int perDate = std::min<int>(10, static_cast<int>((static_cast<std::size_t>(days) + dates.size() - 1) / dates.size()));
    std::vector<std::string> ids;
    for (std::size_t i = 0; static_cast<int>(ids.size()) < days && i < dates.size(); ++i)
        for (int v = 1; v <= perDate && static_cast<int>(ids.size()) < days; ++v) {
            const year_month_day& ymd = dates[(i * 7) % dates.size()];  // dates spread over the years
            ids.push_back(std::to_string(static_cast<int>(ymd.year())) + Two(static_cast<int>(static_cast<unsigned>(ymd.month()))) +
                          Two(static_cast<int>(static_cast<unsigned>(ymd.day()))) + Two(v) + Two(1 + static_cast<int>(i % 5)) +
                          Two(1 + static_cast<int>(i % 8)));
        }
    return ids;
}

// The files named by `suffix` of every stored day read once, with TEKICHU listed once.
double ReadOnce(const fs::path& tekichu, const std::vector<std::string>& ids, const std::vector<std::string>& suffixes) {
    std::string buffer;
    std::size_t bytes = 0;
    return Seconds([&] {
        for (const auto& e : fs::directory_iterator(tekichu)) bytes += e.path().filename().native().size();
        for (const std::string& id : ids)
            for (const std::string& suffix : suffixes)
                if (const auto content = gf::ReadFileInto(tekichu / (id + suffix), buffer)) bytes += content->size();
    });
}

void Keep(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void Row(const char* step, double seconds, double floor, const std::string& note) {
    std::printf("  %-22s %9.1f ms   floor %7.1f ms   x%-6.1f %s\n", step, seconds * 1000, floor * 1000,
                floor > 0 ? seconds / floor : 0.0, note.c_str());
}

void Run(int days, int repeat, const fs::path& keep) {
    char pattern[] = "/tmp/gf-history-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const fs::path dir = pattern;
    fs::create_directories(dir / "TEKICHU");
    fs::create_directories(dir / "SOKUDO");
    gf::synth::WriteCodeTable(dir);
    const gf::MeetingScanRange range{2024, 2028};
    const std::vector<std::string> ids = MeetingIds(days, range);
    for (const std::string& id : ids) WriteDay(dir / "TEKICHU", id);

    const gf::AppFolder app(dir.string());
    StatusHost host;
    double scan = 1e9, rebuild = 1e9, bigPayout = 1e9, click = 1e9;
    double scanFloor = 1e9, rebuildFloor = 1e9, bigFloor = 1e9, clickFloor = 1e9;
    std::size_t listed = 0, scanTexts = 0, rebuildTexts = 0, bigTexts = 0, pumps = 0;
    int listedHits = 0;
    std::vector<gf::MeetingListItem> list;
    // The days clicked: up to 50, spread over the list.
    const std::size_t clicks = std::min<std::size_t>(50, ids.size());
    std::vector<std::string> clicked;
    for (std::size_t i = 0; i < clicks; ++i) clicked.push_back(ids[i * ids.size() / clicks]);
    for (int r = 0; r < repeat; ++r) {
        const bool last = r + 1 == repeat;
        gf::ProblemReport problems;
        host.keep = last && !keep.empty();
        host.kept.clear();
        host.count = 0;
        scan = std::min(scan, Seconds([&] { list = gf::ScanMeetings(app, host, range, problems); }));
        scanTexts = host.count;
        rebuild = std::min(rebuild, Seconds([&] { gf::RebuildSpeedIndex(app, host, problems); }));
        rebuildTexts = host.count - scanTexts;
        const std::size_t before = host.count;
        host.pumps = 0;
        bigPayout = std::min(bigPayout, Seconds([&] { listedHits = gf::LoadBigPayoutList(app, host, range).HitRowCount; }));
        bigTexts = host.count - before;
        pumps = host.pumps;
        listed = list.size();
        gf::PastMeetingDayView view = gf::EmptyPastMeetingDayView();
        click = std::min(click, Seconds([&] {
                             for (const std::string& id : clicked)
                                 gf::ShowPastMeetingDay(view, app, "2024年01月06日" + std::string(18, ' ') + id);
                         }) / static_cast<double>(clicks));

        scanFloor = std::min(scanFloor, ReadOnce(dir / "TEKICHU", ids, {"tekichu.txt"}));
        rebuildFloor = std::min(rebuildFloor, ReadOnce(dir / "TEKICHU", ids, {"lupRCM.txt"}));
        bigFloor = std::min(bigFloor, ReadOnce(dir / "TEKICHU", ids, {"lupRCM.txt"}));
        clickFloor = std::min(clickFloor, ReadOnce(dir / "TEKICHU", clicked,
                                                   {"tekichu.txt", "kaiteki.txt", "tekichuPC.txt", "kaitekiPC.txt",
                                                    "lupRCM.txt"}) /
                                              static_cast<double>(clicks));
        if (last && !keep.empty()) {
            const fs::path out = keep / std::to_string(days);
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
    Row("past-performance load", scan + rebuild, scanFloor + rebuildFloor, "scan and rebuild");
    Row("day click", click, clickFloor, "per click, over " + std::to_string(clicks) + " days");
    Row("big-payout list", bigPayout, bigFloor,
        std::to_string(listedHits) + " hits listed, " + std::to_string(bigTexts) + " status texts, " +
            std::to_string(pumps) + " pump turns");
    std::fflush(stdout);
    fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> days;
    int repeat = 3;
    fs::path keep;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--days") days.push_back(std::atoi(argv[++i]));
        else if (a == "--repeat") repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--keep") keep = argv[++i];
    }
    if (days.empty()) days = {120, 1000, 3000};
    for (int d : days) Run(d, repeat, keep);
    return 0;
}
