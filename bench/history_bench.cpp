// gf_history_bench: times the past-performance window's load work (the meeting scan and the
// speed index rebuild) and the big-payout list over a season of stored meeting days in a
// temporary folder, one thread.
//   gf_history_bench [--days N] [--repeat N]
#include "HistoryDays.h"

#include "common/AppFolder.h"
#include "common/Host.h"
#include "history/BigPayoutList.h"
#include "history/MeetingScan.h"
#include "history/SpeedIndexRebuild.h"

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

}  // namespace

int main(int argc, char** argv) {
    int days = 120, repeat = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--days") days = std::atoi(argv[++i]);
        if (a == "--repeat") repeat = std::atoi(argv[++i]);
    }
    char pattern[] = "/tmp/gf-history-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    fs::create_directories(dir / "TEKICHU");
    fs::create_directories(dir / "SOKUDO");
    gfbench::WriteStoredDays(dir, days);
    const gf::AppFolder app(dir.string());
    gf::QuietHost host;
    double scan = 1e9, rebuild = 1e9, bigPayout = 1e9;
    int listedHits = 0;
    std::size_t listed = 0;
    for (int r = 0; r < repeat; ++r) {
        gf::ProblemReport problems;
        scan = std::min(scan, Seconds([&] {
                            listed = gf::ScanMeetings(app, host, gf::DefaultMeetingScanRange(), problems).size();
                        }));
        rebuild = std::min(rebuild, Seconds([&] { gf::RebuildSpeedIndex(app, host, problems); }));
        bigPayout = std::min(bigPayout, Seconds([&] {
                                 listedHits = gf::LoadBigPayoutList(app, host, gf::DefaultMeetingScanRange()).HitRowCount;
                             }));
    }
    std::printf("season of %zu meeting days (best of %d)\n", listed, repeat);
    std::printf("  meeting scan        %8.1f ms\n", scan * 1000);
    std::printf("  speed index rebuild %8.1f ms\n", rebuild * 1000);
    std::printf("  big-payout list     %8.1f ms (%d hits listed)\n", bigPayout * 1000, listedHits);
    fs::remove_all(dir);
    return 0;
}
