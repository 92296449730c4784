// gf_history_bench: times the past-performance window's load work (the meeting scan and the
// speed index rebuild) and the big-payout list over a season of stored meeting days in a
// temporary folder, one thread.
//   gf_history_bench [--days N] [--repeat N]
#include "common/AppFolder.h"
#include "common/Cp932.h"
#include "common/Host.h"
#include "common/ItemText.h"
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

std::string Cp(std::string_view utf8) { return gf::Utf8ToCp932(utf8); }

std::string Quoted(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + items[i] + "\"";
    return line + "\r\n";
}

char Digit(int v) { return static_cast<char>('0' + v % 10); }
std::string Two(int v) { return std::string{Digit(v / 10), Digit(v)}; }

// A meeting day's hit summary and results line-up file of 12 races of 16 runners.
void WriteDay(const fs::path& tekichu, const std::string& id) {
    gf::WriteFileBytes(tekichu / (id + "tekichu.txt"),
                       Quoted({id.substr(0, 4) + Cp("年"), id.substr(4, 2) + Cp("月"), id.substr(6, 2) + Cp("日"),
                               "4" + Cp("回"), Cp("東京"), "2" + Cp("日目")}));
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
        lineup += Quoted({"KK", "1", "01", "230", "", ""});
    }
    gf::WriteFileBytes(tekichu / (id + "lupRCM.txt"), lineup);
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
    // Weekend days over a season: two venues a day.
    for (int d = 0; d < days; ++d) {
        const int week = d / 4, year = 2025 + week / 52, dayOfYear = (week % 52) * 7 + (d % 2);
        const int month = 1 + dayOfYear / 31, day = 1 + dayOfYear % 28;
        WriteDay(dir / "TEKICHU", std::to_string(year) + Two(month) + Two(day) + Two(5 + (d / 2) % 2) + "0" +
                                      std::to_string(1 + week % 5) + Two(1 + d % 8));
    }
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
