// The weekly road on generated tiny weeks, ① to ⑥ through the jobs the windows run, and the race
// cards of their meeting days: every race of a day in its day's file in run order, each line kind
// with its item count, the tickets those of the run's sorted bet files, the runner lines those of
// the run's runner files, and in the results phase the payouts and hit lines of every race.
#include "AppSettings.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "expanded/ExpandedSession.h"
#include "intake/FileJvLink.h"
#include "intake/StartUp.h"
#include "intake/StructureProcessing.h"
#include "intake/WeeklyDownload.h"
#include "lineup/Combinations.h"
#include "run/PredictionRun.h"
#include "run/RaceRunnerFile.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "writers/RaceWriters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;

std::vector<std::vector<std::string>> ItemLines(const std::string& content) {
    std::vector<std::vector<std::string>> lines;
    for (std::string_view line : SplitLines(content)) lines.push_back(ReadItems(line));
    return lines;
}

// A generated week made ready by ① to ⑤ and predicted by ⑥.
struct PredictedWeek {
    test::TempDir dir;
    synth::Week week;

    PredictedWeek(synth::Phase phase, std::uint64_t seed) {
        week = synth::WriteInstallation(dir.path(), {synth::Size::Tiny, phase, seed},
                                        {synth::WriteFeedAndSettings,
                                         [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); },
                                         [](const synth::Week&, const fs::path& d) { synth::WriteCodeTable(d); }});
    }

    void Run() {
        const AppFolder app(dir.folder());
        RecordingHost host;
        RunStartUp(app, host);
        const Settings settings = ReadSettingsFile(dir.folder() + "settings.ini", dir.folder());
        FileJvLink jv(JvLinkConfigOf(settings));
        std::int32_t downloadCount = 0;
        std::int16_t dialogResult = 0;
        WeeklyDownload(jv, host, app, settings, WeeklyDownloadMembers{downloadCount, dialogResult, [] {}});
        RunStructureProcessing(host, app);
        ExpandedSession session(app);
        ASSERT_TRUE(session.Load(host));
        session.FixDayBefore(host);
        session.Calculate(host);
        RunState state(app);
        const PredictionRunReport report = RunPrediction(state, host, AllRaceWriters());
        EXPECT_EQ(report.ProblemText(), "");
    }

    // The items of a run file of the race.
    std::vector<std::vector<std::string>> Kaime(const std::string& key, const char* suffix) const {
        return ItemLines(Slurp(dir / ("KAIME/" + key + suffix + ".dat")));
    }

    std::map<std::string, std::string> Cards() const {
        std::map<std::string, std::string> cards;
        for (const auto& e : fs::directory_iterator(dir / "SHUTSUBAHYO")) cards[e.path().filename().string()] = Slurp(e.path());
        return cards;
    }
};

// Checks the race cards of the week of `seed`; counts the races whose winning trio is among trio
// tickets 1-21 (earlyHits) and those whose winning trio comes later in the list (laterHits).
void CheckRaceCards(synth::Phase phase, std::uint64_t seed, int& earlyHits, int& laterHits) {
    const bool results = phase == synth::Phase::Results;
    PredictedWeek w(phase, seed);
    w.Run();
    if (testing::Test::HasFatalFailure()) return;

    CodeTable codes;
    ASSERT_TRUE(codes.Load(w.dir / "JRACODE/CodeTable.csv"));
    // The races of each meeting day in run order, which is the order of the race key list.
    std::map<std::string, std::vector<const synth::Race*>> days;
    for (const std::string& key : *ReadItemFile(w.dir / "RACETHISWEEKN.dat"))
        for (const synth::Race& r : w.week.races) {
            const std::string id = r.RaceId();
            if (id.substr(0, 10) + id.substr(14, 2) == key) days[id.substr(0, 14)].push_back(&r);
        }
    ASSERT_FALSE(days.empty());

    const std::map<std::string, std::string> cards = w.Cards();
    EXPECT_EQ(cards.size(), days.size());
    for (const auto& [meeting, races] : days) {
        SCOPED_TRACE(meeting);
        const auto it = cards.find(meeting + (results ? "mmkRCM.txt" : "mmk.txt"));
        ASSERT_NE(it, cards.end());
        const auto lines = ItemLines(it->second);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], (std::vector<std::string>{"DY", "1", meeting.substr(0, 8)}));
        EXPECT_EQ(lines[1], (std::vector<std::string>{"PL", "1", std::to_string(std::stoi(meeting.substr(10, 2))),
                                                      codes.LookUp("2001", meeting.substr(8, 2), 4).value_or("?"),
                                                      std::to_string(std::stoi(meeting.substr(12, 2))), "11"}));
        std::size_t at = 2;
        auto next = [&]() -> const std::vector<std::string>& {
            static const std::vector<std::string> none = {"(end of file)"};
            return at < lines.size() ? lines[at++] : none;
        };
        for (const synth::Race* race : races) {
            const std::string id = race->RaceId();
            const std::string key = id.substr(0, 10) + id.substr(14, 2);
            SCOPED_TRACE(key);
            const std::vector<std::string>& rc = next();
            ASSERT_EQ(rc.at(0), "RC");
            EXPECT_EQ(rc.size(), results ? 13u : 12u);
            EXPECT_EQ(rc.at(1), std::to_string(race->number));

            // The runner count of the race record: up to five runners one line of tickets, six two,
            // more three; a field of four or fewer has four trios on its first line.
            const std::string c(RaceRunnerRecordLayout().Get(Slurp(w.dir / ("RACE/" + key + ".dat")), "RegisteredCount"));
            const std::size_t ticketLines = c >= "00" && c <= "05" ? 1 : c == "06" ? 2 : 3;
            const std::size_t firstTrios = c >= "00" && c <= "04" ? 4 : 7;

            // K lines: the first 18 pairs of the run's exacta order.
            const auto pairs = w.Kaime(key, "UMATANSORT");
            for (std::size_t l = 0; l < 3; ++l) {
                const std::vector<std::string>& k = next();
                ASSERT_EQ(k.size(), 8u);
                EXPECT_EQ(k[0], "K" + std::to_string(l + 1));
                for (std::size_t j = 0; j < 6; ++j) {
                    const std::size_t p = l * 6 + j;
                    const bool ticket = l < ticketLines && p < pairs.size();
                    EXPECT_EQ(k[2 + j], ticket ? TicketText(pairs[p].at(2), {0, 1}, "-") : "  -  ");
                }
            }

            if (results) {
                // Every race of the results phase has its own payout record in the run.
                const std::vector<std::string>& kk = next();
                ASSERT_EQ(kk.at(0), "KK");
                EXPECT_EQ(kk.size(), 32u);
                ASSERT_FALSE(race->payouts.win.empty());
                EXPECT_EQ(kk[2], FormatHorseNumber(race->payouts.win[0].combination));
                EXPECT_EQ(kk[3], std::to_string(race->payouts.win[0].payout));
                const std::vector<std::string>& ks = next();
                ASSERT_EQ(ks.at(0), "KS");
                EXPECT_EQ(ks.size(), 20u);
                std::vector<std::string> cm;
                while (at < lines.size() && (lines[at][0] == "AT" || lines[at][0] == "CM")) {
                    const std::vector<std::string>& hit = next();
                    EXPECT_EQ(hit.size(), hit[0] == "AT" ? 6u : 3u);
                    if (hit[0] == "CM" && hit.size() == 3) cm.push_back(hit[2]);
                }
                // The trifecta: a line when the winning trio is one of tickets 1-21, nothing when it
                // comes later in the list, the result when the list lacks it.
                ASSERT_FALSE(race->payouts.trifecta.empty());
                const synth::PayoutLine& first = race->payouts.trifecta[0];
                const std::string result = FormatTrioCombo(first.combination);
                const auto scoreOrder = w.Kaime(key, "SANRENTANSORT");
                std::size_t place = 0;
                for (std::size_t t = 0; t < scoreOrder.size() && !place; ++t)
                    for (int o = 1; o <= 6; ++o)
                        if (TrifectaOrderTicket(scoreOrder[t].at(2), o) == first.combination) place = t + 1;
                if (place == 0) {
                    EXPECT_EQ(cm, std::vector<std::string>{result + " " + std::to_string(first.payout) + Utf8ToCp932("円")});
                } else if (place <= 21) {
                    const std::string paid = result + " " + std::to_string(first.payout);
                    EXPECT_TRUE(std::any_of(cm.begin(), cm.end(),
                                            [&](const std::string& t) { return t.find(paid) != std::string::npos; }));
                } else {
                    EXPECT_TRUE(cm.empty());
                }
                laterHits += place > 21;
                earlyHits += place >= 1 && place <= 21;
            }

            // Runner lines: the items of the runner file, the mode's own ones added.
            const auto runners = w.Kaime(key, "SORT");
            for (std::size_t h = 0; h < runners.size(); ++h) {
                const std::vector<std::string>& hs = next();
                std::vector<std::string> expected = {"HS"};
                expected.insert(expected.end(), runners[h].begin(), runners[h].end());
                if (results && hs.size() == 19) {
                    // The finish order, the actual time and the actual speed: checked by place only.
                    expected.insert(expected.begin() + 5, hs[5]);
                    expected.insert(expected.begin() + 16, hs[16]);
                    expected.push_back(hs[18]);
                }
                EXPECT_EQ(hs, expected) << "horse " << h + 1;
            }

            // S lines: the first 21 trios of the run's trio order (trifecta order on cards).
            const auto trios = w.Kaime(key, results ? "SANRENSORT" : "SANRENTANSORT");
            for (std::size_t l = 0; l < 3; ++l) {
                const std::vector<std::string>& s = next();
                ASSERT_EQ(s.size(), 9u);
                EXPECT_EQ(s[0], "S" + std::to_string(l + 1));
                for (std::size_t j = 0; j < 7; ++j) {
                    const std::size_t p = l * 7 + j;
                    const bool ticket = l < ticketLines && (l > 0 || j < firstTrios) && p < trios.size();
                    EXPECT_EQ(s[2 + j], ticket ? FormatTrioCombo(trios[p].at(2)) : "  -  -  ");
                }
            }
        }
        EXPECT_EQ(at, lines.size()) << "lines after the day's last race";
    }

    // A second ⑥ starts every day file again: the same bytes.
    RunState again(AppFolder(w.dir.folder()));
    RecordingHost host;
    RunPrediction(again, host, AllRaceWriters());
    EXPECT_EQ(w.Cards(), cards);
}

TEST(WeeklyRoadRaceCard, CardPhaseDays) {
    int early = 0, later = 0;
    for (std::uint64_t seed : {7, 8}) {
        SCOPED_TRACE(seed);
        CheckRaceCards(synth::Phase::Card, seed, early, later);
    }
}

TEST(WeeklyRoadRaceCard, ResultsPhaseDays) {
    int early = 0, later = 0;
    for (std::uint64_t seed : {7, 8, 9, 10}) {
        SCOPED_TRACE(seed);
        CheckRaceCards(synth::Phase::Results, seed, early, later);
    }
    EXPECT_GT(early, 0);
    EXPECT_GT(later, 0);
}

}  // namespace
}  // namespace gf
