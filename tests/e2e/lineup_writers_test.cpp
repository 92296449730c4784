// The formation line-up and short summary writers called for real: a generated tiny week over two
// meeting days, clicked from ① to ⑥ through the program in card and in results phase. Their day
// files are checked line by line (item counts, day headers, races in race order, hit and payout
// lines only in the results phase, against the line-up file of the same races), the formation
// rate table of one day against a count by hand from the week's results, and a second ⑥ gives
// the same bytes. At the writer seam: a writer that fails mid-race is abandoned alone with its
// files closed, and a MeetingId that is not 14 digits names no file.
#include "AppSettings.h"
#include "Program.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "formation/FormationPlans.h"
#include "intake/FileJvLink.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "lineup/LineupItemCounts.h"
#include "run/CodeTable.h"
#include "run/RaceRunnerFile.h"
#include "run/RunWriters.h"
#include "run/ui/YOSOKEKKATHISWEEKNZ.h"
#include "support/DayFiles.h"
#include "support/RaceStateBuilder.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "ui/UiTestKit.h"
#include "writers/RaceWriters.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Sj;
using test::Slurp;
using Items = std::vector<std::string>;

std::string U(std::string_view cp932) { return Cp932ToUtf8Lossy(cp932); }
std::string Two(int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; }

// A file's lines as item lists, the items in UTF-8.
std::vector<Items> FileItems(const fs::path& file) {
    std::vector<Items> out;
    const std::string content = Slurp(file);
    for (std::string_view line : SplitLines(content)) {
        Items items;
        for (const std::string& item : ReadItems(std::string(line) + "\r\n")) items.push_back(U(item));
        out.push_back(std::move(items));
    }
    return out;
}

using test::Windows;

// A generated tiny week of two meeting days, installed and prepared by ① to ⑤.
class TwoDayRoad {
public:
    explicit TwoDayRoad(synth::Phase phase) {
        synth::Options options{synth::Size::Tiny, phase, 5};
        options.days = 2;
        week_ = synth::WriteInstallation(dir_.path(), options,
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
    ~TwoDayRoad() {
        test::CloseWindowsBut(Main());
    }

    VKQF1THISWEEKNZ& Main() { return program_->MainWindow(); }
    const fs::path& App() const { return dir_.path(); }
    const synth::Week& Week() const { return week_; }

    void Prepare() {
        QTest::mouseClick(Main().Command2, Qt::LeftButton);  // ①
        QTest::mouseClick(Main().Command4, Qt::LeftButton);  // ②
        ASSERT_TRUE(Main().Command6->isEnabled());
        QTest::mouseClick(Main().Command6, Qt::LeftButton);  // ③
        auto expanded = Windows<VKQNW8DEXPDTHISWEEKNZ>();
        ASSERT_EQ(expanded.size(), 1u);
        QTest::mouseClick(expanded[0]->Command3, Qt::LeftButton);  // ④
        QTest::mouseClick(expanded[0]->Command1, Qt::LeftButton);  // ⑤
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

    std::string Venue(const std::string& code) const { return U(codes_.LookUp("2001", code, 4).value_or("")); }

private:
    test::TempDir dir_;
    synth::Week week_;
    RecordingHost host_;
    Settings settings_;
    std::unique_ptr<Program> program_;
    CodeTable codes_;
};

std::string MeetingIdOf(const synth::Race& r) { return r.RaceId().substr(0, 14); }

// The week's races by meeting day, in race order.
std::map<std::string, std::vector<const synth::Race*>> RacesByDay(const synth::Week& week) {
    std::map<std::string, std::vector<const synth::Race*>> days;
    for (const synth::Race& r : week.races) days[MeetingIdOf(r)].push_back(&r);
    return days;
}

// Reads the lines of one race from `lines` at `at`: RC, RR, the HS lines; gives the horse numbers
// in predicted order.
std::vector<int> RaceHead(const std::vector<Items>& lines, std::size_t& at, const synth::Race& race,
                          std::size_t rc, std::size_t rr, std::size_t hs) {
    const int n = static_cast<int>(race.runners.size());
    EXPECT_LT(at + 2 + static_cast<std::size_t>(n), lines.size() + 1);
    if (at + 2 + static_cast<std::size_t>(n) > lines.size()) return {};
    const Items& rcLine = lines[at++];
    EXPECT_EQ(rcLine[0], "RC");
    EXPECT_EQ(rcLine.size(), rc);
    EXPECT_EQ(rcLine[1], std::to_string(race.number));
    EXPECT_EQ(rcLine[3], Two(race.number));
    const Items& rrLine = lines[at++];
    EXPECT_EQ(rrLine[0], "RR");
    EXPECT_EQ(rrLine.size(), rr);
    std::vector<int> order;
    for (int k = 1; k <= n; ++k) {
        const Items& line = lines[at++];
        EXPECT_EQ(line[0], "HS");
        EXPECT_EQ(line.size(), hs);
        EXPECT_EQ(line[1], std::to_string(k));
        order.push_back(std::stoi(line.at(3)));
    }
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int h = 1; h <= n; ++h) EXPECT_EQ(sorted[static_cast<std::size_t>(h - 1)], h) << "horse " << h;
    return order;
}

void CheckDayHeader(const std::vector<Items>& lines, const std::string& m, const std::string& venue) {
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Items{"DY", "1", m.substr(0, 8)}));
    EXPECT_EQ(lines[1], (Items{"PL", "1", std::to_string(std::stoi(m.substr(10, 2))), venue,
                               std::to_string(std::stoi(m.substr(12, 2))), "11"}));
}

std::string HorseText(int h) { return h < 10 ? " " + std::to_string(h) : std::to_string(h); }

// The ranks first..last of the predicted order (those that exist) as horse-number texts.
Items Ranks(const std::vector<int>& order, int first, int last) {
    Items out;
    for (int k = first; k <= last && k <= static_cast<int>(order.size()); ++k)
        out.push_back(HorseText(order[static_cast<std::size_t>(k - 1)]));
    return out;
}

// What one race of the day contributes to the formation columns, worked out from the week's
// results with the plans stated as sets of predicted ranks.
struct ColumnTotals {
    std::array<long long, PcColumnCount> hits{}, payouts{}, tickets{};
};

void CountRaceByHand(const synth::Race& race, const std::vector<int>& order, double sd, ColumnTotals& t) {
    std::map<int, int> rankOf;  // horse -> predicted rank
    for (std::size_t k = 0; k < order.size(); ++k) rankOf[order[k]] = static_cast<int>(k) + 1;
    std::map<int, int> byPlace;  // final place -> horse
    for (const synth::Run& run : race.runners)
        if (run.finalOrder >= 1 && run.finalOrder <= 3) byPlace[run.finalOrder] = run.horseNumber;
    auto rank = [&](int place) { return byPlace.contains(place) ? rankOf.at(byPlace.at(place)) : 99; };
    const int r1 = rank(1), r2 = rank(2), r3 = rank(3);
    const FormationLegs legs = FormationLegsOf(static_cast<double>(order.size()), sd);
    const auto counts = FormationTicketCounts(legs);
    const synth::Payouts& p = race.payouts;

    auto book = [&](PcColumn c, long long yen) {
        t.hits[static_cast<std::size_t>(c)] += 1;
        t.payouts[static_cast<std::size_t>(c)] += yen;
    };
    // Win and place on the horses predicted 1st and 2nd.
    for (const synth::PayoutLine& e : p.win) {
        if (e.combination == Two(order[0])) book(PcColumn::Win1, e.payout);
        if (e.combination == Two(order[1])) book(PcColumn::Win2, e.payout);
    }
    for (const synth::PayoutLine& e : p.place) {
        if (e.combination == Two(order[0])) book(PcColumn::Place1, e.payout);
        if (e.combination == Two(order[1])) book(PcColumn::Place2, e.payout);
    }
    auto within = [](int r, int first, int last) { return r >= first && r <= last; };
    // A trifecta formation on key ranks a and b: both among the first three, the third placed
    // horse among the partners.
    auto trifecta = [&](int a, int b, int firstPartner) {
        std::set<int> top = {r1, r2, r3};
        if (!top.contains(a) || !top.contains(b)) return false;
        top.erase(a);
        top.erase(b);
        return within(*top.begin(), firstPartner, legs.partners);
    };
    const bool hit[] = {
        (within(r1, 1, 3) || within(r2, 1, 3)) && within(r1, 1, legs.quinella) && within(r2, 1, legs.quinella),
        within(r1, 1, legs.box) && within(r2, 1, legs.box),
        within(r1, 1, 3) && within(r2, 1, legs.exacta),
        within(r1, 1, legs.box) && within(r2, 1, legs.box) && within(r3, 1, legs.box),
        trifecta(1, 2, 3),
        trifecta(2, 3, 4),
        trifecta(1, 3, 4),
    };
    const long long first[] = {p.quinella.at(0).payout, p.quinella.at(0).payout, p.exacta.at(0).payout,
                               p.trio.at(0).payout,     p.trifecta.at(0).payout, p.trifecta.at(0).payout,
                               p.trifecta.at(0).payout};
    for (std::size_t i = 0; i < kMultiTicketColumns; ++i) {
        const auto c = static_cast<PcColumn>(4 + i);
        t.tickets[4 + i] += counts[i];
        if (hit[i]) book(c, first[i]);
    }
}

std::string Rate(long long numerator, long long divisor) {
    if (divisor == 0) return "0";
    return FormatDouble(static_cast<double>(Int(static_cast<double>(numerator) / static_cast<double>(divisor))) * 0.1);
}

// The writers' day files of both meeting days, line by line.
void CheckDayFiles(TwoDayRoad& road, bool results) {
    const fs::path tekichu = road.App() / "TEKICHU";
    const auto days = RacesByDay(road.Week());
    ASSERT_EQ(days.size(), 2u);
    const std::set<std::string> betNames = {"馬連", "ワイド", "馬単", "3連複", "3連単"};
    const std::map<std::string, std::string> betOfCode = {{"1", "馬連"}, {"2", "ワイド"}, {"3", "ワイド"},
                                                          {"4", "ワイド"}, {"8", "ワイド"}, {"5", "馬単"},
                                                          {"6", "3連複"}, {"7", "3連単"}};
    bool handChecked = false;
    for (const auto& [m, races] : days) {
        SCOPED_TRACE(m);
        const std::string venue = road.Venue(m.substr(8, 2));
        const fs::path pcFile = tekichu / (m + (results ? "lupRCMPC.txt" : "lupPC.txt"));
        const fs::path twiFile = tekichu / (m + (results ? "twiRCM.txt" : "twi.txt"));
        const fs::path lupFile = tekichu / (m + (results ? "lupRCM.txt" : "lup.txt"));
        // Only the files of the run's own mode.
        EXPECT_FALSE(fs::exists(tekichu / (m + (results ? "lupPC.txt" : "lupRCMPC.txt"))));
        EXPECT_FALSE(fs::exists(tekichu / (m + (results ? "twi.txt" : "twiRCM.txt"))));
        EXPECT_EQ(fs::exists(tekichu / (m + "tekichuPC.txt")), results);

        const auto pc = FileItems(pcFile), twi = FileItems(twiFile), lup = FileItems(lupFile);
        CheckDayHeader(pc, m, venue);
        CheckDayHeader(twi, m, venue);
        std::vector<Items> summary;
        if (results) {
            summary = FileItems(tekichu / (m + "tekichuPC.txt"));
            ASSERT_EQ(summary.size(), 2u + items::kHitSummaryPcRowsPerRace * races.size());
            EXPECT_EQ(summary[0].size(), items::kHitSummaryPcDate);
            EXPECT_EQ(summary[1].size(), items::kHitSummaryPcHeader);
            EXPECT_EQ(summary[1][0], " R番号");
        }
        // The line-up file's hit lines of each race, in race order.
        std::vector<std::vector<Items>> lupHits;
        for (const Items& line : lup) {
            if (line[0] == "RC") lupHits.emplace_back();
            if (line[0] == "AT") lupHits.back().push_back(line);
        }
        ASSERT_EQ(lupHits.size(), races.size());

        ColumnTotals byHand;
        std::size_t pcAt = 2, twiAt = 2, sumAt = 2;
        for (std::size_t r = 0; r < races.size(); ++r) {
            const synth::Race& race = *races[r];
            SCOPED_TRACE("race " + std::to_string(race.number));
            // Formation line-up file: RC, RR, HS, then the fifteen formation lines.
            const double sd = pcAt < pc.size() ? Val(Utf8ToCp932(pc[pcAt].at(10))) : 0.0;
            const std::vector<int> order =
                results ? RaceHead(pc, pcAt, race, items::kLineupPcRCResults, items::kLineupPcRRResults,
                                   items::kLineupPcHSResults)
                        : RaceHead(pc, pcAt, race, items::kLineupPcRCPrediction, items::kLineupPcRRPrediction,
                                   items::kLineupPcHSPrediction);
            ASSERT_FALSE(order.empty());
            ASSERT_LE(pcAt + items::kLineupPcFormationLines, pc.size());
            const FormationLegs legs = FormationLegsOf(static_cast<double>(order.size()), sd);
            const std::vector<std::pair<std::string, Items>> formations = {
                {"TF1", Ranks(order, 1, 1)},   {"TF2", Ranks(order, 2, 2)},
                {"UF1", Ranks(order, 1, 3)},   {"UF2", Ranks(order, 1, legs.quinella)},
                {"UBX", Ranks(order, 1, legs.box)}, {"S11", Ranks(order, 1, 1)},
                {"S12", Ranks(order, 2, 2)},   {"S1A", Ranks(order, 3, legs.partners)},
                {"S21", Ranks(order, 2, 2)},   {"S22", Ranks(order, 3, 3)},
                {"S2A", Ranks(order, 4, legs.partners)}, {"S31", Ranks(order, 1, 1)},
                {"S32", Ranks(order, 3, 3)},   {"S3A", Ranks(order, 4, legs.partners)},
                {"SBX", Ranks(order, 1, legs.box)},
            };
            for (const auto& [tag, horses] : formations) {
                Items expected = {tag};
                expected.insert(expected.end(), horses.begin(), horses.end());
                EXPECT_EQ(pc[pcAt++], expected);
            }

            // Short summary file: the line-up file's race and runner lines, its own headings.
            const std::vector<int> twiOrder =
                results ? RaceHead(twi, twiAt, race, items::kLineupRC, items::kTwiRRResults, items::kLineupHSResults)
                        : RaceHead(twi, twiAt, race, items::kLineupRC, items::kTwiRRPrediction,
                                   items::kLineupHSPrediction);
            EXPECT_EQ(twiOrder, order);
            if (results) {
                // The line-up file's hit lines with the bet name for the kind code.
                for (const Items& hit : lupHits[r]) {
                    ASSERT_LT(twiAt, twi.size());
                    Items expected = hit;
                    expected[2] = betOfCode.at(hit[2]);
                    EXPECT_EQ(twi[twiAt], expected);
                    EXPECT_TRUE(betNames.contains(twi[twiAt][2]));
                    EXPECT_EQ(twi[twiAt].size(), items::kLineupAT);
                    ++twiAt;
                }
                for (std::size_t kind = 1; kind <= 5; ++kind, ++twiAt) {
                    ASSERT_LT(twiAt, twi.size());
                    EXPECT_EQ(twi[twiAt][0], "KK");
                    EXPECT_EQ(twi[twiAt][1], std::to_string(kind));
                    EXPECT_EQ(twi[twiAt].size(), items::kLineupKK[kind - 1]);
                }
                for (std::size_t kind = 1; kind <= 3; ++kind, ++twiAt) {
                    ASSERT_LT(twiAt, twi.size());
                    EXPECT_EQ(twi[twiAt][0], "KS");
                    EXPECT_EQ(twi[twiAt][1], std::to_string(kind));
                    EXPECT_EQ(twi[twiAt].size(), items::kLineupKS[kind - 1]);
                }
                // Formation hit summary: the race's three lines.
                ASSERT_LE(sumAt + 3, summary.size());
                EXPECT_EQ(summary[sumAt][0], Two(race.number) + "R点数  ");
                EXPECT_EQ(summary[sumAt + 1][0], "  的中目");
                EXPECT_EQ(summary[sumAt + 2][0], "  配当");
                for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(summary[sumAt + i].size(), items::kHitSummaryPcRow);
                const auto counts = FormationTicketCounts(legs);
                for (std::size_t i = 0; i < kMultiTicketColumns; ++i)
                    EXPECT_EQ(summary[sumAt][5 + i], std::to_string(counts[i])) << "column " << 4 + i;
                sumAt += 3;
                CountRaceByHand(race, order, sd, byHand);
            }
        }
        EXPECT_EQ(pcAt, pc.size()) << "lines after the day's last race";
        EXPECT_EQ(twiAt, twi.size()) << "lines after the day's last race";

        // The formation rate table of the first day, from the count by hand.
        if (!results || handChecked) continue;
        handChecked = true;
        const auto table = FileItems(tekichu / (m + "kaitekiPC.txt"));
        ASSERT_EQ(table.size(), 8u);
        EXPECT_EQ(table[0], summary[0]) << "the same date line";
        const long long racesOfDay = races.back()->number;
        auto row = [&](const std::string& label, auto&& value) {
            Items expected = {label};
            for (std::size_t c = 0; c < PcColumnCount; ++c) expected.push_back(value(c));
            return expected;
        };
        EXPECT_EQ(table[2], row("予想R数", [&](std::size_t) { return std::to_string(racesOfDay); }));
        EXPECT_EQ(table[3], row("的中R数", [&](std::size_t c) { return std::to_string(byHand.hits[c]); }));
        EXPECT_EQ(table[4], row("的中率", [&](std::size_t c) { return Rate(byHand.hits[c] * 1000, racesOfDay); }));
        EXPECT_EQ(table[5], row("購入点数", [&](std::size_t c) {
                      return std::to_string(c < 4 ? racesOfDay : byHand.tickets[c]);
                  }));
        EXPECT_EQ(table[6], row("回収金額", [&](std::size_t c) { return std::to_string(byHand.payouts[c]); }));
        EXPECT_EQ(table[7], row("回収率", [&](std::size_t c) {
                      return Rate(byHand.payouts[c] * 10, c < 4 ? racesOfDay : byHand.tickets[c]);
                  }));
        long long hitsOfDay = 0;
        for (long long h : byHand.hits) hitsOfDay += h;
        EXPECT_GT(hitsOfDay, 0) << "a day without a single formation hit checks little";
    }
}

// Every file under TEKICHU with its bytes.
std::map<std::string, std::string> TekichuFiles(const fs::path& app) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(app / "TEKICHU")) files[e.path().filename().string()] = Slurp(e.path());
    return files;
}

void RunTwoDays(synth::Phase phase) {
    TwoDayRoad road(phase);
    road.Prepare();
    if (testing::Test::HasFatalFailure()) return;
    YOSOKEKKATHISWEEKNZ* window = road.Results();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->List1->count(), static_cast<int>(road.Week().races.size()));
    EXPECT_EQ(window->Text1->text().toStdString(), "") << "the run met problems";
    CheckDayFiles(road, phase == synth::Phase::Results);

    // A second ⑥ starts every day file again: the same bytes.
    const auto first = TekichuFiles(road.App());
    ASSERT_NE(road.Results(), nullptr);
    const auto second = TekichuFiles(road.App());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        const auto it = second.find(name);
        ASSERT_NE(it, second.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs after a second run";
    }
}

TEST(LineupWriters, CardPhaseOverTwoMeetingDays) { RunTwoDays(synth::Phase::Card); }

TEST(LineupWriters, ResultsPhaseOverTwoMeetingDays) { RunTwoDays(synth::Phase::Results); }

// --- At the writer seam: the program's writer set on races built straight into the state. ----

std::size_t OpenFileCount() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// The five-runner race of the writer tests; its payouts leave the trio plan a hit without a
// payout, which fails the formation hit check alone.
test::RaceSetup SeamRace(const std::string& raceId) {
    test::RaceSetup race;
    race.raceId = raceId;
    race.resultsFinal = 1;
    race.header = {raceId.substr(0, 10) + raceId.substr(14, 2), std::to_string(std::stoi(raceId.substr(14, 2))), "1540",
                   raceId.substr(14, 2), "", Sj("３歳"), Sj("未勝利"), "", Sj("ダ"), "1600", "40", Sj("晴良")};
    race.runners = test::Runners(5);  // predicted order 1..5
    const char* codes[] = {"01", "02", "03", "**", "**"};
    for (std::size_t i = 0; i < 5; ++i) race.runners[i].finishCode = codes[i];
    race.payout = test::PayoutRecord(raceId, {{"WinPayouts.Combination[0]", "01"},
                                              {"WinPayouts.Payout[0]", "000000250"},
                                              {"QuinellaPayouts.Combination[0]", "0102"},
                                              {"QuinellaPayouts.Payout[0]", "000000560"},
                                              {"QuinellaPayouts.Popularity[0]", "001"},
                                              {"ExactaPayouts.Combination[0]", "0102"},
                                              {"ExactaPayouts.Payout[0]", "000000900"},
                                              {"ExactaPayouts.Popularity[0]", "001"}});
    return race;
}

TEST(LineupWriters, AWriterThatFailsMidRaceIsAbandonedAloneWithItsFilesClosed) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    test::LoadTestCodeTable(s);
    const RaceWriterSet writers = AllRaceWriters();
    RaceWritersReport report;
    const std::size_t openBefore = OpenFileCount();

    auto held = test::FillRace(s, SeamRace("2024060105030801"));
    FinishRace(s, held, writers, report);
    test::FlushDayFiles(s);
    EXPECT_EQ(OpenFileCount(), openBefore);
    EXPECT_EQ(report.problems.Of(RaceWritersReport::kWriterFailure), 1u);
    EXPECT_NE(report.problems.First().find("のフォーメーションの買い目と的中のファイルを書き出していません: "), std::string::npos)
        << report.problems.First();

    const fs::path t = dir / "TEKICHU";
    // The formation line-up file keeps the race's lines made before the check failed.
    const auto pc = FileItems(t / "20240601050308lupRCMPC.txt");
    ASSERT_EQ(pc.size(), 2u + 2u + 5u + items::kLineupPcFormationLines);
    EXPECT_EQ(pc.back()[0], "SBX");
    EXPECT_EQ(FileItems(t / "20240601050308tekichuPC.txt").size(), 2u);  // no lines of the race
    EXPECT_EQ(s.day.Pc(PcColumn::QuinellaF).TicketTotal, 0);
    // The next writer ran: the race with its hit and payout lines.
    const auto twi = FileItems(t / "20240601050308twiRCM.txt");
    ASSERT_FALSE(twi.empty());
    EXPECT_EQ(twi.back(), (Items{"KS", "2", "", "", "", "", "", ""}));
    EXPECT_EQ(std::count_if(twi.begin(), twi.end(), [](const Items& l) { return l[0] == "AT"; }), 2);
    // And the run's own writers and rate tables after it.
    EXPECT_TRUE(fs::exists(t / "20240601050308kaitekiPC.txt"));
    EXPECT_TRUE(fs::exists(dir / "TANFUKU/20240601050308tnfkRCM.csv"));

    // The next race of the day appends to every file, the formation files included.
    test::RaceSetup next = SeamRace("2024060105030802");
    next.payout = test::PayoutRecord("2024060105030802", {{"WinPayouts.Combination[0]", "01"},
                                                          {"WinPayouts.Payout[0]", "000000250"},
                                                          {"QuinellaPayouts.Combination[0]", "0102"},
                                                          {"QuinellaPayouts.Payout[0]", "000000560"},
                                                          {"QuinellaPayouts.Popularity[0]", "001"},
                                                          {"ExactaPayouts.Combination[0]", "0102"},
                                                          {"ExactaPayouts.Payout[0]", "000000900"},
                                                          {"ExactaPayouts.Popularity[0]", "001"},
                                                          {"TrioPayouts.Combination[0]", "010203"},
                                                          {"TrioPayouts.Payout[0]", "000001500"},
                                                          {"TrioPayouts.Popularity[0]", "001"},
                                                          {"TrifectaPayouts.Combination[0]", "010203"},
                                                          {"TrifectaPayouts.Payout[0]", "000004000"},
                                                          {"TrifectaPayouts.Popularity[0]", "0001"}});
    held = test::FillRace(s, next);
    FinishRace(s, held, writers, report);
    test::FlushDayFiles(s);
    EXPECT_EQ(report.problems.Of(RaceWritersReport::kWriterFailure), 1u) << report.problems.First();
    EXPECT_EQ(OpenFileCount(), openBefore);
    const auto summary = FileItems(t / "20240601050308tekichuPC.txt");
    ASSERT_EQ(summary.size(), 2u + 3u);
    EXPECT_EQ(summary[2][0], "02R点数  ");
    EXPECT_EQ(summary[3][8], " 1- 2- 3");
    EXPECT_EQ(FileItems(t / "20240601050308kaitekiPC.txt")[6][8], "1500");
}

TEST(LineupWriters, AMeetingIdOfOtherThanFourteenDigitsNamesNoFile) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    test::LoadTestCodeTable(s);
    auto held = test::FillRace(s, SeamRace("2024060105030801"));
    // A runner record whose race id carries a path in its meeting and day: every writer of a day
    // file refuses the race before it writes; the race's own files, named by its date, venue and
    // race number, are written.
    RaceRunnerRecordLayout().Set(held.runner, "RaceId", "2024060105/..801");
    const std::vector<WriterFailure> failures = CallRaceWriters(s, held, AllRaceWriters());
    test::FlushDayFiles(s);
    std::vector<std::string> refused;
    for (const WriterFailure& f : failures) {
        EXPECT_TRUE(f.refused) << f.writer << ": " << f.what;
        refused.push_back(f.writer);
    }
    EXPECT_EQ(refused, (std::vector<std::string>{"WriteRaceCardFile", "WriteLineupFile", "WriteLineupPcFile",
                                                 "WriteTwiFile", "WriteWinPlaceCsvRank1", "WriteWinPlaceCsvRank2",
                                                 "AppendRaceBlockMarkup", "AppendPrintableRacePage",
                                                 "AppendDailySpeedCsv"}));
    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) written.push_back(fs::relative(e.path(), dir.path()).generic_string());
    std::sort(written.begin(), written.end());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(written[0].starts_with("TANSHO/240601") && written[0].ends_with("01R.csv")) << written[0];
    EXPECT_TRUE(written[1].starts_with("hoshi_garnet_yosou/20240601_") && written[1].ends_with("_r1.txt"))
        << written[1];
}

}  // namespace
}  // namespace gf
