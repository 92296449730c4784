// The weekly road on a generated week, clicked through the program's windows in button order:
// ① download, ② structure processing, ③ the expanded-structure window with ④ and ⑤, ⑥ the
// results window. Checked: the files of the prediction run, in card and in results phase, and
// that a second ⑥ gives the same bytes.
#include "AppSettings.h"
#include "Program.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "common/StepNotes.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "intake/FileJvLink.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "run/CodeTable.h"
#include "run/RaceRunnerFile.h"
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "ui/UiTestKit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Sj;
using test::Slurp;

using test::Snap;
using test::Windows;

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\r\n";
    return all;
}

std::size_t LineCount(const fs::path& file) { return SplitLines(Slurp(file)).size(); }

// Every file the prediction run writes, by path under the installation, with its bytes.
std::map<std::string, std::string> RunFiles(const fs::path& app) {
    std::map<std::string, std::string> files;
    for (const char* name : {"RACETHISWEEKN.dat", "RACETHISWEEKNSYOSAI.dat"})
        files[name] = Slurp(app / name);
    for (const char* folder : {"RACE", "KAIME", "UMAREN", "WIDE", "UMATAN", "SANRENPUKU", "SANRENTAN", "TANSHO",
                               "TANFUKU", "TANFUKU2", "SOKUDO", "TEKICHU", "SHUTSUBAHYO", "hoshi_garnet_wp",
                               "hoshi_garnet_yosou"}) {
        if (!fs::exists(app / folder)) continue;
        for (const auto& e : fs::directory_iterator(app / folder))
            files[fs::relative(e.path(), app).generic_string()] = Slurp(e.path());
    }
    return files;
}

class WeeklyRoad {
public:
    explicit WeeklyRoad(synth::Phase phase) {
        week_ = synth::WriteInstallation(dir_.path(), {synth::Size::Tiny, phase, 7},
                                         {synth::WriteFeedAndSettings,
                                          [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                                          [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); }});
        SetAppFolder(dir_.folder());
        settings_ = ReadSettingsFile(dir_.folder() + "settings.ini", dir_.folder());
        program_ = std::make_unique<Program>(host_, settings_, [this]() -> std::unique_ptr<JvLink> {
            return std::make_unique<FileJvLink>(JvLinkConfigOf(settings_));
        });
        EXPECT_TRUE(codes_.Load(dir_ / "JRACODE/CodeTable.csv"));
    }
    ~WeeklyRoad() {
        test::CloseWindowsBut(Main());
    }

    VKQF1THISWEEKNZ& Main() { return program_->MainWindow(); }
    const fs::path& App() const { return dir_.path(); }
    const synth::Week& Week() const { return week_; }
    RecordingHost& Host() { return host_; }

    // ① ② ③ ④ ⑤, each by its button.
    void Prepare() {
        QTest::mouseClick(Main().Command2, Qt::LeftButton);
        ASSERT_TRUE(fs::exists(dir_ / "RATHISWEEKN.dat"));
        ASSERT_TRUE(Main().Command4->isEnabled());
        QTest::mouseClick(Main().Command4, Qt::LeftButton);
        ASSERT_TRUE(fs::exists(dir_ / "RATHISWEEKNNEW.dat"));
        ASSERT_TRUE(Main().Command6->isEnabled());
        QTest::mouseClick(Main().Command6, Qt::LeftButton);
        auto expanded = Windows<VKQNW8DEXPDTHISWEEKNZ>();
        ASSERT_EQ(expanded.size(), 1u);
        QTest::mouseClick(expanded[0]->Command3, Qt::LeftButton);  // ④
        QTest::mouseClick(expanded[0]->Command1, Qt::LeftButton);  // ⑤
        Snap(*expanded[0], "VKQNW8DEXPDTHISWEEKNZ");
        QTest::mouseClick(expanded[0]->Command2, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ⑥: the new results window.
    YOSOKEKKATHISWEEKNZ* Results() {
        const auto before = Windows<YOSOKEKKATHISWEEKNZ>();
        QTest::mouseClick(Main().Command8, Qt::LeftButton);
        for (YOSOKEKKATHISWEEKNZ* w : Windows<YOSOKEKKATHISWEEKNZ>())
            if (std::find(before.begin(), before.end(), w) == before.end()) return w;
        return nullptr;
    }

    std::string Venue(const std::string& code) const {
        return Cp932ToUtf8Lossy(codes_.LookUp("2001", code, 4).value_or(""));
    }
    // The romanised venue name as the web pages' file names have it.
    std::string VenueFilePart(const std::string& code) const {
        std::string name = codes_.LookUp("2001", code, 6).value_or("");
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name;
    }

private:
    test::TempDir dir_;
    synth::Week week_;
    RecordingHost host_;
    Settings settings_;
    std::unique_ptr<Program> program_;
    CodeTable codes_;
};

std::string RaceKeyOf(const synth::Race& r) {
    const std::string id = r.RaceId();
    return id.substr(0, 10) + id.substr(14, 2);
}

// The day's rate table counted by hand: every payout combination of the day's races looked up in
// the race's complete ticket lists (the sorted KAIME files), tickets 1-18 (pairs) and 1-21 (trios)
// being the bought main, second and outsider lines; then the rates as the run forms them.
void CheckRateTableByHand(WeeklyRoad& road, const std::string& meeting) {
    struct Group {
        std::array<long long, 3> hits{}, payouts{};
        long long results = 0;
    };
    std::map<std::string, Group> groups;  // by the table's row label
    int races = 0;
    long long boughtHits = 0;
    auto tickets = [&](const std::string& key, const char* suffix) {
        std::vector<std::string> list;
        const std::string file = Slurp(road.App() / ("KAIME/" + key + suffix + ".dat"));
        for (std::string_view line : SplitLines(file))
            list.push_back(ReadItems(line).at(2));
        return list;
    };
    auto count = [&](const std::string& group, const std::vector<std::string>& list, const std::string& combination,
                     long long payout, int perLine) {
        const auto it = std::find(list.begin(), list.end(), combination);
        if (it == list.end()) return;
        const auto k = static_cast<int>(it - list.begin()) + 1;
        Group& g = groups[group];
        ++g.results;
        if (k > 3 * perLine) return;
        ++g.hits[static_cast<std::size_t>((k - 1) / perLine)];
        g.payouts[static_cast<std::size_t>((k - 1) / perLine)] += payout;
        ++boughtHits;
    };
    for (const synth::Race& r : road.Week().races) {
        if (r.RaceId().substr(0, 14) != meeting) continue;
        races = std::max(races, r.number);
        const std::string key = RaceKeyOf(r);
        const auto pairsAsc = tickets(key, "UMARENSORT"), pairs = tickets(key, "UMATANSORT");
        const auto triosAsc = tickets(key, "SANRENSORT"), trios = tickets(key, "SANRENTANSORT");
        const synth::Payouts& p = r.payouts;
        for (const auto& e : p.quinella) count("馬連", pairsAsc, e.combination, e.payout, 6);
        for (const auto& e : p.wide) count("ワイド", pairsAsc, e.combination, e.payout, 6);
        for (const auto& e : p.exacta) {
            count("馬単表", pairs, e.combination, e.payout, 6);
            count("馬単裏", pairs, e.combination.substr(2, 2) + e.combination.substr(0, 2), e.payout, 6);
        }
        for (const auto& e : p.trio) count("３連複", triosAsc, e.combination, e.payout, 7);
        // A trifecta combination is met by the one trio of its three horses, in one of six orders.
        auto horses = [](const std::string& t) {
            return std::set<std::string>{t.substr(0, 2), t.substr(2, 2), t.substr(4, 2)};
        };
        for (const auto& e : p.trifecta) {
            std::vector<std::string> sameHorses;
            for (const std::string& t : trios) sameHorses.push_back(horses(t) == horses(e.combination) ? e.combination : "");
            count("３連単", sameHorses, e.combination, e.payout, 7);
        }
    }
    EXPECT_GT(boughtHits, 0) << "the generated day has no hit to count";

    const std::string table = Slurp(road.App() / ("TEKICHU/" + meeting + "kaiteki.txt"));
    const auto lines = SplitLines(table);
    ASSERT_EQ(lines.size(), 9u);
    const std::pair<const char*, long long> rows[] = {{"馬連", 600},   {"馬単表", 600}, {"馬単裏", 600},
                                                      {"３連複", 700}, {"３連単", 4200}, {"ワイド", 600}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& [label, cost] = rows[i];
        const Group& g = groups[label];
        const bool own = std::string(label) == "３連複" || std::string(label) == "３連単";
        const long long d = own ? g.results : races;
        auto rate = [&](long long numerator, long long divisor) {
            return divisor == 0 ? 0.0 : static_cast<double>(Int(static_cast<double>(numerator) / divisor)) * 0.1;
        };
        ItemLine expected;
        expected.Text(Sj(label));
        for (long long payout : g.payouts) expected.Double(rate(payout * 1000, cost * d));
        for (long long hits : g.hits) expected.Double(rate(hits * 1000, d));
        EXPECT_EQ(std::string(lines[i + 3]) + "\r\n", expected.Line()) << label;
    }
}

// The files every race leaves, in either phase.
void CheckRunFiles(WeeklyRoad& road, bool results) {
    const fs::path& app = road.App();
    const auto& races = road.Week().races;
    ASSERT_FALSE(races.empty());

    std::vector<std::string> keys, ids;
    std::map<std::string, std::vector<std::string>> speedLinesByDate;
    std::set<std::string> meetings;
    for (const synth::Race& r : races) {
        const std::string key = RaceKeyOf(r), id = r.RaceId();
        keys.push_back("\"" + key + "\"");
        ids.push_back(id);
        meetings.insert(id.substr(0, 14));
        SCOPED_TRACE(key);

        // The race file: one record per runner at its horse number, this week's entry in slot 0,
        // and the model's ranking speed from ⑤.
        const std::string raceFile = Slurp(app / ("RACE/" + key + ".dat"));
        std::size_t runners = 0;
        for (const synth::Run& run : r.runners) runners += run.horse >= 0;
        ASSERT_EQ(raceFile.size(), runners * RaceRunnerRecordLength);
        const RecordLayout& layout = RaceRunnerRecordLayout();
        float speedSum = 0;
        for (const synth::Run& run : r.runners) {
            if (run.horse < 0) continue;
            const std::string_view rec = std::string_view(raceFile).substr(
                static_cast<std::size_t>(run.horseNumber - 1) * RaceRunnerRecordLength, RaceRunnerRecordLength);
            EXPECT_EQ(layout.Get(rec, "RaceId"), id);
            EXPECT_EQ(layout.Get(rec, "HorseNumber"), std::to_string(100 + run.horseNumber).substr(1));
            EXPECT_EQ(layout.Get(rec, "PedigreeNumber"),
                      road.Week().horses[static_cast<std::size_t>(run.horse)].pedigreeNumber);
            speedSum += RunnerRankingSpeed(rec);
        }
        EXPECT_GT(speedSum, 0.0f) << "no predicted speeds: ⑤ did not reach the race";

        // KAIME: score, runner and sorted bet files.
        const std::size_t n = runners;
        EXPECT_EQ(LineCount(app / ("KAIME/" + key + "SORT.dat")), n);
        EXPECT_EQ(LineCount(app / ("KAIME/" + key + "LUPSORT.dat")), n);
        EXPECT_EQ(LineCount(app / ("KAIME/" + key + "UMARENSORT.dat")), n * (n - 1) / 2);
        EXPECT_EQ(LineCount(app / ("KAIME/" + key + "UMATANSORT.dat")), n * (n - 1) / 2);
        EXPECT_EQ(LineCount(app / ("KAIME/" + key + "SANRENSORT.dat")), n * (n - 1) * (n - 2) / 6);
        EXPECT_EQ(LineCount(app / ("KAIME/" + key + "SANRENTANSORT.dat")), n * (n - 1) * (n - 2) / 6);
        EXPECT_EQ(LineCount(app / ("KAIME/" + key + ".dat")), n + n * (n - 1) / 2 + n * (n - 1) * (n - 2) / 6);

        speedLinesByDate[id.substr(0, 8)].push_back(id);

        // The race's prediction page: 188 lines and ten per runner.
        const std::string page = Slurp(app / ("hoshi_garnet_yosou/" + id.substr(0, 8) + "_" +
                                              road.VenueFilePart(id.substr(8, 2)) + "_r" +
                                              std::to_string(std::stoi(id.substr(14, 2))) + ".txt"));
        EXPECT_EQ(SplitLines(page).size(), 188 + 10 * n);
        EXPECT_TRUE(page.ends_with("</html>\r\n"));
    }
    EXPECT_EQ(Slurp(app / "RACETHISWEEKN.dat"), Lines(keys));
    EXPECT_EQ(Slurp(app / "SOKUDO/RACEID.txt"), Lines(ids));
    EXPECT_EQ(LineCount(app / "RACETHISWEEKNSYOSAI.dat"), races.size());

    // Per-race CSVs: one file per race in each bet folder and in TANSHO.
    for (const char* folder : {"UMAREN", "WIDE", "UMATAN", "SANRENPUKU", "SANRENTAN", "TANSHO"}) {
        std::size_t files = 0;
        for (const auto& e : fs::directory_iterator(app / folder)) files += e.path().extension() == ".csv";
        EXPECT_EQ(files, races.size()) << folder;
    }
    // Day files: win/place for the runners ranked 1 and 2, the daily speed CSV per date.
    for (const std::string& m : meetings) {
        EXPECT_TRUE(fs::exists(app / ("TANFUKU/" + m + (results ? "tnfkRCM.csv" : "tnfk.csv")))) << m;
        EXPECT_TRUE(fs::exists(app / ("TANFUKU2/" + m + (results ? "tnfkRCM2.csv" : "tnfk2.csv")))) << m;
        EXPECT_TRUE(fs::exists(app / ("TEKICHU/" + m + (results ? "lupRCM.txt" : "lup.txt")))) << m;
        EXPECT_EQ(fs::exists(app / ("TEKICHU/" + m + "tekichu.txt")), results) << m;
    }
    // The web day files: one block-markup file and one printable page per meeting day.
    for (const std::string& m : meetings) {
        const std::string day = m.substr(0, 8), venue = road.VenueFilePart(m.substr(8, 2));
        const std::string blocks = Slurp(app / ("hoshi_garnet_wp/" + day + "-" + venue + ".txt"));
        const std::string printable = Slurp(app / ("hoshi_garnet_wp/" + day + "_" + venue + "_pdf.txt"));
        EXPECT_TRUE(blocks.starts_with("<!-- wp:heading -->\r\n")) << m;
        EXPECT_TRUE(printable.starts_with("<!DOCTYPE html>\r\n")) << m;
    }
    for (const auto& [date, dayIds] : speedLinesByDate) {
        const std::string csv = Slurp(app / ("SOKUDO/HR" + date + ".csv"));
        const auto lines = SplitLines(csv);
        ASSERT_EQ(lines.size(), dayIds.size()) << date;
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 17), dayIds[i] + ",") << date;
    }

    // The rate tables: results phase only, one pair per meeting day.
    for (const std::string& m : meetings) {
        const fs::path table = app / ("TEKICHU/" + m + "kaiteki.txt");
        const fs::path pcTable = app / ("TEKICHU/" + m + "kaitekiPC.txt");
        EXPECT_EQ(fs::exists(table), results) << m;
        EXPECT_EQ(fs::exists(pcTable), results) << m;
        if (!results) continue;
        const std::string t = Slurp(table), pc = Slurp(pcTable);
        const auto tl = SplitLines(t), pl = SplitLines(pc);
        ASSERT_EQ(tl.size(), 9u);
        ASSERT_EQ(pl.size(), 8u);
        const std::string dateLine = Sj("\"" + m.substr(0, 4) + "年\",\"" + m.substr(4, 2) + "月\",\"" + m.substr(6, 2) +
                                        "日\",\"" + std::to_string(std::stoi(m.substr(10, 2))) + "回\",\"") +
                                     Utf8ToCp932(road.Venue(m.substr(8, 2))) +
                                     Sj("\",\"" + std::to_string(std::stoi(m.substr(12, 2))) + "日目\"");
        EXPECT_EQ(tl[0], dateLine);
        EXPECT_EQ(pl[0], dateLine);
        EXPECT_EQ(tl[1], Sj("\"　　\",\"回収率\",\"％\",\"　　\",\"的中率\",\"％\",\"　　\""));
        EXPECT_EQ(tl[8].substr(0, Sj("\"ワイド\",").size()), Sj("\"ワイド\","));
        // Races: the number of the day's last race.
        int last = 0;
        for (const synth::Race& r : road.Week().races)
            if (r.RaceId().substr(0, 14) == m) last = std::max(last, r.number);
        std::string races11 = Sj("\"予想R数\"");
        for (int i = 0; i < 11; ++i) races11 += "," + std::to_string(last);
        EXPECT_EQ(pl[2], races11);
    }
    // The hit and return rates of one day, counted by hand.
    if (results) CheckRateTableByHand(road, *meetings.begin());
}

void RunRoad(synth::Phase phase, const char* name) {
    WeeklyRoad road(phase);
    road.Prepare();
    if (testing::Test::HasFatalFailure()) return;

    const std::size_t textsBefore = road.Host().Texts("VKQF1THISWEEKNZ.Text5").size();
    YOSOKEKKATHISWEEKNZ* results = road.Results();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->List1->count(), static_cast<int>(road.Week().races.size()));
    EXPECT_EQ(results->Text1->text().toStdString(), "") << "the run met problems";
    Snap(*results, std::string("YOSOKEKKATHISWEEKNZ-") + name);
    Snap(road.Main(), std::string("VKQF1THISWEEKNZ-") + name);

    // ⑥'s texts: start, one per race in list order, end.
    std::vector<std::string> texts = road.Host().Texts("VKQF1THISWEEKNZ.Text5");
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(textsBefore));
    std::vector<std::string> expected = {"予想･結果を開始しました。しばらくお待ちください。。数分かかります。"};
    for (const synth::Race& r : road.Week().races) {
        const std::string key = RaceKeyOf(r);
        expected.push_back(key.substr(0, 8) + road.Venue(r.venue) + key.substr(10, 2) + "R予想中");
    }
    expected.push_back("予想･結果終了");
    EXPECT_EQ(texts, expected);

    CheckRunFiles(road, phase == synth::Phase::Results);

    // A second ⑥ starts every day file again: the same bytes.
    const auto first = RunFiles(road.App());
    ASSERT_NE(road.Results(), nullptr);
    const auto second = RunFiles(road.App());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [path, bytes] : first) {
        auto it = second.find(path);
        ASSERT_NE(it, second.end()) << path;
        EXPECT_TRUE(it->second == bytes) << path << " differs after a second run";
    }
}

TEST(WeeklyRoad, CardPhaseThroughAllSixButtons) { RunRoad(synth::Phase::Card, "card"); }

TEST(WeeklyRoad, ResultsPhaseThroughAllSixButtons) { RunRoad(synth::Phase::Results, "results"); }

// True when the lines of `part` are lines of `whole` in the same order, some left out.
bool LinesWithin(const std::string& part, const std::string& whole) {
    const auto p = SplitLines(part), w = SplitLines(whole);
    std::size_t i = 0;
    for (std::size_t j = 0; j < w.size() && i < p.size(); ++j)
        if (p[i] == w[j]) ++i;
    return i == p.size();
}

// The week's last race carries, in the records ⑥ reads after ⑤ (the horse runs and the horses'
// expanded files), a RaceId whose meeting number is not digits. ⑥ writes the race's own files, its
// win-bet CSV and prediction page among them, as the same week without the fault does; the day
// files of its meeting day refuse it, which leaves out its lines there, and the run names the race
// once and ends as a whole run. Every other file is the fault-free week's.
TEST(WeeklyRoad, ARaceWithoutAMeetingDayKeepsItsOwnFilesAndOnlyItsDayFileLinesGo) {
    for (const synth::Phase phase : {synth::Phase::Card, synth::Phase::Results}) {
        SCOPED_TRACE(phase == synth::Phase::Card ? "card" : "results");
        // The roads one after the other: a program works in one folder at a time.
        std::map<std::string, std::string> expected;
        {
            WeeklyRoad whole(phase);
            whole.Prepare();
            if (testing::Test::HasFatalFailure()) return;
            ASSERT_NE(whole.Results(), nullptr);
            expected = RunFiles(whole.App());
        }
        WeeklyRoad faulty(phase);
        faulty.Prepare();
        if (testing::Test::HasFatalFailure()) return;
        const synth::Race& race = faulty.Week().races.back();
        const std::string id = race.RaceId(), key = RaceKeyOf(race);
        const std::string meeting = id.substr(0, 14), date = id.substr(0, 8);
        std::string badId = id;
        badId[10] = 'X';  // the meeting number's first byte: the pages print its second
        std::size_t replaced = 0;
        std::vector<fs::path> read = {faulty.App() / "SETHISWEEKNNEW.dat"};
        for (const auto& e : fs::directory_iterator(faulty.App() / "UMAGOTOEXTHISWEEKN")) read.push_back(e.path());
        for (const fs::path& file : read) {
            std::string bytes = Slurp(file);
            for (std::size_t at = bytes.find(id); at != std::string::npos; at = bytes.find(id, at + 16), ++replaced)
                bytes.replace(at, 16, badId);
            test::Spit(file, bytes);
        }
        ASSERT_GT(replaced, race.runners.size()) << "the race's records were not found";

        YOSOKEKKATHISWEEKNZ* results = faulty.Results();
        ASSERT_NE(results, nullptr);
        const std::string said = results->Text1->text().toStdString();
        EXPECT_NE(said.find("予想したが一部のファイルに書き出さなかったレース 1 件（レース " + key + "（"), std::string::npos)
            << said;
        EXPECT_NE(said.find("にこのレースを書き出していません: 出走レコードの RaceId \"" + badId + "\""), std::string::npos) << said;
        EXPECT_EQ(said.find("予想できなかったレース"), std::string::npos) << said;
        // The run went through: it says what it left out, not that it failed.
        const std::string ended = faulty.Host().LastText("VKQF1THISWEEKNZ.Text5");
        EXPECT_TRUE(ended.starts_with("予想･結果を終えましたが、できなかったことがあります（1 件　最初: レース " + key + "（"))
            << ended;
        EXPECT_EQ(said.find("中断した書き出し"), std::string::npos) << said;
        EXPECT_TRUE(CutOffSteps(faulty.App()).empty()) << "⑥ is left noted as cut off";

        auto written = RunFiles(faulty.App());
        const std::string page = "hoshi_garnet_yosou/" + date + "_" + faulty.VenueFilePart(race.venue) + "_r" +
                                 std::to_string(race.number) + ".txt";
        std::string winBet;
        for (const auto& [path, bytes] : expected)
            if (path.starts_with("TANSHO/") && path.ends_with(key.substr(10, 2) + "R.csv")) winBet = path;
        ASSERT_FALSE(winBet.empty());
        for (const std::string& own : {page, winBet}) {
            ASSERT_TRUE(written.contains(own)) << own;
            EXPECT_TRUE(written.at(own) == expected.at(own)) << own;
        }
        // The race's runner file differs in the id alone.
        std::string& runners = written.at("RACE/" + key + ".dat");
        for (std::size_t at = runners.find(badId); at != std::string::npos; at = runners.find(badId, at + 16))
            runners.replace(at, 16, id);

        std::size_t shorter = 0;
        for (const auto& [path, bytes] : expected) {
            SCOPED_TRACE(path);
            const bool dayFile = path.find(meeting) != std::string::npos || path == "SOKUDO/HR" + date + ".csv" ||
                                 path.starts_with("hoshi_garnet_wp/" + date);
            const auto it = written.find(path);
            ASSERT_NE(it, written.end());
            if (it->second == bytes) continue;
            EXPECT_TRUE(dayFile) << "differs";
            // The rate tables are the day's totals, rewritten after each race: the last race's
            // left out, they are those of the races before it.
            if (path.ends_with("kaiteki.txt") || path.ends_with("kaitekiPC.txt")) continue;
            EXPECT_TRUE(LinesWithin(it->second, bytes)) << "has lines of its own";
            ++shorter;
        }
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_GE(shorter, 8u) << "the day files did not leave out the race";
    }
}

}  // namespace
}  // namespace gf
