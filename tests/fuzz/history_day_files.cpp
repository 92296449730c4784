// The day files the past-performance and big-payout windows read back (hit summary, rate tables,
// formation hit summary, results line-up file, meeting index). Whatever a file holds: the day
// view keeps its grids' sizes and fixed texts and reads only the day it was given, the speed
// index rebuild writes only lines of the listed day, and the hit list file holds whole lines of
// 19 or 22 items.
#include "common/Cp932.h"
#include "common/Host.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "fuzz/support/FuzzSupport.h"
#include "history/BigPayoutList.h"
#include "history/PastMeetingDay.h"
#include "history/SpeedIndexRebuild.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The date in these first eight digits appears again in the chosen entry's text, the year range
// and the name HR20240106.csv, so another day means changing them all together. The 14 digits are
// a meeting's id; a RaceId is two longer, which is why the checks below compare beginnings and not
// whole lines.
constexpr const char* kDay = "20240106050101";

struct Folder {
    fs::path root;
    Folder() {
        // The process id keeps fuzzing processes that run side by side out of each other's files.
        root = fs::temp_directory_path() / ("gf-fuzz-history-" + std::to_string(::getpid()));
        fs::create_directories(root / "TEKICHU");
        fs::create_directories(root / "SOKUDO");
    }
    ~Folder() {
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Builds one CP932 line from UTF-8 items: {"DY", "2024"} becomes "DY","2024" with CR LF after it.
// A double quote inside an item is not escaped, so the items passed must hold none.
std::string Quoted(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + gf::Utf8ToCp932(items[i]) + "\"";
    return line + "\r\n";
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    // Two heading lines and then 13 lines for each of the two races, 28 in all. The order matters
    // to a reader that takes rows as belonging to the race line before them.
    std::string lineup = Quoted({"DY", "2024", "01", "06"}) + Quoted({"PL", "1", "東京", "1", "1", ""});
    for (const char* race : {"01", "02"}) {
        lineup += Quoted({"RC", "1", "1010", race, "", "新馬", "２歳新馬", "", "芝", "1600", " 5", "晴良"});
        lineup += Quoted({"RR", "順", "枠", "馬番", "予", "人", "着", "性", "齢", "馬名", "斤", "騎", "調", "推", "実", "推3", "実3"});
        for (const char* h : {"1", "2", "3"})
            lineup += Quoted({"HS", h, "1", std::string(" ") + h, std::string(" ") + h, " 2", " 1", "牡", " 3", "ウマ", "57",
                              "騎手", "調教", "1.35.42", "1.35.50", "34.5", "34.6"});
        lineup += Quoted({"Q1", " 1", " 2"}) + Quoted({"AT", "1", "1", "本線1点目 的中", " 1- 2", "12340"}) +
                  Quoted({"AT", "2", "8", "本線2点目 的中", " 1- 3", "330"});
        for (const char* k : {"1", "2", "3", "4", "5"}) lineup += Quoted({"KK", k, "01", "230", "", ""});
    }
    WriteSeed(dir, "lineup", lineup);
    std::string hits = Quoted({"2024年", "01月", "06日", "1回", "東京", "1日目"}) +
                       Quoted({"R番号", "馬連", "馬単", "3連複", "3連単", "ワイド1", "ワイド2", "ワイド3"});
    hits += Quoted({"01R 的中", "本線1点目", "", "", "", "", "", ""}) + Quoted({"   予人", "3 12", "", "", "126 4", "", "", ""});
    WriteSeed(dir, "hit-summary", hits);
    WriteSeed(dir, "rates", Quoted({"2024年", "01月"}) + Quoted({"馬連", "100.1", "30", "", "", "", ""}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made at the first input and kept until the process ends, so whatever one input leaves here
    // is still present for the next.
    static Folder folder;
    const std::string_view content = gf::fuzz::Bytes(data, size);
    const gf::AppFolder app(folder.root.string());
    // All five files get the same bytes. A seed shaped for one of them is therefore a wrong form
    // for others, and one input tries both cases.
    for (const char* suffix : {"tekichu.txt", "kaiteki.txt", "tekichuPC.txt", "kaitekiPC.txt", "lupRCM.txt"})
        gf::WriteFileBytes(folder.root / "TEKICHU" / (std::string(kDay) + suffix), content);
    // The list of days stays well formed and names kDay alone; the input's bytes never reach it.
    // Any other day in the output must then have come out of the damaged files.
    gf::WriteFileBytes(folder.root / "TEKICHU/RACEIDYMDLKN.txt", std::string(kDay) + "\r\n");

    // The day view.
    gf::PastMeetingDayView view = gf::EmptyPastMeetingDayView();
    // The entry is 11 characters of date, 18 spaces and the 14-digit id, and the id has to come
    // back as CurrentMeetingId whatever the files hold.
    gf::ShowPastMeetingDay(view, app, "2024年01月06日" + std::string(18, ' ') + kDay);
    GF_FUZZ_CHECK(view.CurrentMeetingId == kDay, "the day chosen is the day read");
    // Sizes are compared with fixed numbers, so a file with too many or too few rows must neither
    // grow nor shrink a grid.
    GF_FUZZ_CHECK(view.KakoSeiFG.Rows == 50 && view.KakoSeiFG.Cols == 8, "the hit grid keeps its size");
    GF_FUZZ_CHECK(view.TanFukuFG.Rows == 38 && view.TFTekiKaiFG.Rows == 7, "the formation grids keep their size");
    for (int k = 0; k < gf::kPastRaceTabs; ++k) {
        const auto i = static_cast<std::size_t>(k);
        GF_FUZZ_CHECK(view.TKFG[i].Text(6, 0) == "３連複", "the hit grid's kinds stay");
        GF_FUZZ_CHECK(view.RACEFG[i].Text(0, 6) == "馬名", "the runner grid's headings stay");
        GF_FUZZ_CHECK(view.Text2[i].starts_with("2024年01月06日"), "a race line begins with the day");
    }

    // The speed index rebuild writes only lines of the listed day.
    gf::QuietHost host;
    // The reports collected here are not checked, since damaged content may rightly give some.
    gf::ProblemReport problems;
    gf::RebuildSpeedIndex(app, host, problems);
    // This file has to exist whatever the content, and the check comes before *ids is used. The
    // daily file below may be absent and is checked only when it is there.
    const auto ids = gf::ReadFileBytes(folder.root / "SOKUDO/RACEID.txt");
    GF_FUZZ_CHECK(static_cast<bool>(ids), "the race id list is written");
    for (std::string_view line : gf::SplitLines(*ids)) GF_FUZZ_CHECK(line.starts_with(kDay), "a RaceId of the day");
    if (const auto daily = gf::ReadFileBytes(folder.root / "SOKUDO/HR20240106.csv"))
        for (std::string_view line : gf::SplitLines(*daily)) GF_FUZZ_CHECK(line.starts_with(kDay), "a daily line of the day");
    std::error_code ec;
    // The folder outlives this input, so a daily file left here could be taken for the next
    // input's result.
    fs::remove(folder.root / "SOKUDO/HR20240106.csv", ec);

    // The hit list over the one year of the day.
    const gf::BigPayoutListResult big = gf::LoadBigPayoutList(app, host, {2024, 2024});
    GF_FUZZ_CHECK(big.HitRowCount >= 0, "the hit count never runs below zero");
    const auto list = gf::ReadFileBytes(gf::HitListPath(app));
    GF_FUZZ_CHECK(static_cast<bool>(list), "the hit list file is written");
    for (std::string_view line : gf::SplitLines(*list)) {
        // Counted as the reader splits the line, so a comma within quotes does not count as a new
        // item.
        const std::size_t n = gf::ReadItems(line).size();
        GF_FUZZ_CHECK(n == 19 || n == 22, "a hit list line has 19 or 22 items");
    }
    return 0;
}
