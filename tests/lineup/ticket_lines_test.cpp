/*
 * Runs the writers of the predicted order and ticket lines on filled races and checks the text
 * they produce, without going through day files. A helper builds the run state and the race in
 * hand together, a writer puts its lines into a string, and that string is split back into items
 * for comparison. The state has to be filled before a writer is called, since the tickets and
 * ranks come from it. The cases vary the registered count, the number of runners, the race number
 * and the results flag, which between them decide how many lines there are and how each is laid
 * out.
 */
#include "lineup/TicketLines.h"

#include "common/ItemText.h"
#include "run/RunState.h"

#include "LineupTestKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Sj;

// A race's state and the race in hand.
struct FilledRace {
    // The writers need both parts, so they are returned together; the tests unpack them in this
    // order as s and held.
    RunState s;
    test::HeldRace held;
};

FilledRace Race(const test::TempDir& dir, int runners, const std::string& registered, int16_t resultsFinal = 0,
                const std::string& raceNumber = "11") {
    // The registered count is passed as text, apart from the number of runners, so the two can
    // disagree or the text can be blank.
    FilledRace f{RunState{AppFolder(dir.folder())}, {}};
    test::RaceSetup setup;
    setup.raceId = "20240601050308" + raceNumber;
    setup.registeredCount = registered;
    setup.resultsFinal = resultsFinal;
    setup.runners = test::Runners(runners);
    f.held = test::FillRace(f.s, setup);
    return f;
}

std::vector<std::vector<std::string>> Items(const std::string& out) {
    std::vector<std::vector<std::string>> lines;
    // Items are copied out as strings, so the result does not depend on the text it was read from.
    for (std::string_view l : SplitLines(out)) lines.push_back(ReadItems(l));
    return lines;
}

TEST(TicketLines, PredictedOrderBandsByRegisteredCount) {
    struct Case {
        std::string registered;
        int runners;
        std::vector<std::size_t> items;  // horses per line, Q1 first
    };
    const Case cases[] = {
        {"04", 4, {4}},         {"05", 5, {5}},          {"06", 6, {5, 1}},
        {"11", 11, {5, 5, 1}},  {"16", 16, {5, 5, 5, 1}}, {"18", 18, {5, 5, 5, 3}},
        {"  ", 18, {}},         {"00", 18, {}},          {"19", 18, {}},
        {std::string(2, '\0'), 18, {}},
        {"08", 10, {5, 3}},     // below RunnerCount: the first eight ranks
        {"02", 2, {2}},         // a field of two
        {"10", 6, {5, 1}},      // above RunnerCount: only the ranks that exist
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE("registered \"" + c.registered + "\", runners " + std::to_string(c.runners));
        // Both modes use the same expected bands; results only add a second set of lines.
        for (int16_t results : {0, 1}) {
            auto [s, held] = Race(dir, c.runners, c.registered, results);
            std::string out;
            WritePredictedOrderLines(s, held, out);
            const auto lines = Items(out);
            // With results, each Q line has an ATQ partner. A mismatch stops here, and a case
            // without bands has no lines, so the remainder below is never taken by zero.
            ASSERT_EQ(lines.size(), c.items.size() * (results ? 2 : 1));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // All Q lines come first, then the ATQ lines. With two bands and results, index 3
                // gives band 1 in the second half, thus "ATQ2".
                const std::size_t band = i % c.items.size();
                const bool at = i >= c.items.size();
                EXPECT_EQ(lines[i][0], (at ? "ATQ" : "Q") + std::to_string(band + 1));
                EXPECT_EQ(lines[i].size(), c.items[band] + 1);
            }
        }
    }
    // Horse numbers of ten and more fill both places; the finish codes follow the same horses.
    auto [s, held] = Race(dir, 18, "18", 1);
    // Finish codes are indexed by horse number from 1: index 17 belongs to horse 17, the middle
    // one of the Q4 line, so "01" shows up in the middle of ATQ4.
    s.fixed.FinishCode[17] = "01";
    std::string out;
    WritePredictedOrderLines(s, held, out);
    const auto lines = Items(out);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"Q1", " 1", " 2", " 3", " 4", " 5"}));
    EXPECT_EQ(lines[3], (std::vector<std::string>{"Q4", "16", "17", "18"}));
    EXPECT_EQ(lines[7], (std::vector<std::string>{"ATQ4", "**", "01", "**"}));
    // Without the results no ATQ line, whatever FinishCode holds.
    s.race.ResultsFinal = 0;
    // Emptied first, so that only the lines of the second call are counted.
    out.clear();
    WritePredictedOrderLines(s, held, out);
    EXPECT_EQ(Items(out).size(), 4u);
}

// Counts of the lines by the first letters of their tags.
std::map<std::string, std::size_t> TagCounts(const std::string& out) {
    std::map<std::string, std::size_t> counts;
    // Two letters join the bands of one ticket kind: MUH, MUJ and MUF are all counted under "MU".
    for (const auto& items : Items(out)) ++counts[items[0].substr(0, 2)];
    return counts;
}

// Four registered horses allow 6 pairs and 4 trios, although 18 runners are filled. A blank count
// gives the full 18 and 21. With three runners only 3 pairs and 1 trio exist, whatever the limit.
TEST(TicketLines, LimitsFollowTheRegisteredCountTextAndTheTicketsThereAre) {
    struct Case {
        std::string registered;
        int runners;
        std::size_t pairs, trios;
    };
    const Case cases[] = {
        {"04", 18, 6, 4},   {"05", 18, 6, 7},   {"06", 18, 12, 14}, {"07", 18, 18, 21},
        {"18", 18, 18, 21}, {"  ", 18, 18, 21}, {"03", 3, 3, 1},    {"01", 1, 0, 0},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE("registered \"" + c.registered + "\"");
        auto [s, held] = Race(dir, c.runners, c.registered);
        std::string shortLines, fullLines;
        WriteTaggedTicketLinesShort(s, held, shortLines);
        WriteTaggedTicketLines(s, held, fullLines);
        auto shortCounts = TagCounts(shortLines), fullCounts = TagCounts(fullLines);
        // Looking up a tag that never appeared gives 0, which is what the case with a single
        // runner expects.
        EXPECT_EQ(shortCounts["MU"], c.pairs);
        EXPECT_EQ(shortCounts["MS"], c.trios);
        EXPECT_EQ(fullCounts["PU"], c.pairs);
        EXPECT_EQ(fullCounts["PS"], c.trios);
    }
    // Tag numbers start again in every line, the index runs on.
    auto [s, held] = Race(dir, 18, "18");
    std::string shortLines, fullLines;
    WriteTaggedTicketLinesShort(s, held, shortLines);
    WriteTaggedTicketLines(s, held, fullLines);
    std::map<std::string, std::string> index;
    // The tags of the short and full lines differ, so both fit in one map from tag to ticket
    // index.
    for (const auto& items : Items(shortLines + fullLines)) index[items[0]] = items[1];
    // Pairs go six to a band and trios seven: the second band starts at 7 for pairs and 8 for
    // trios, and the third trio band at 15.
    EXPECT_EQ(index["MUJ1"], "7");
    EXPECT_EQ(index["MUF6"], "18");
    EXPECT_EQ(index["MSF1"], "15");
    EXPECT_EQ(index["PUJ1"], "7");
    EXPECT_EQ(index["PSJ1"], "8");
    EXPECT_EQ(index["PSF7"], "21");
    EXPECT_EQ(index.count("PSF8"), 0u);
}

TEST(TicketLines, TicketTextsByLineAndRaceNumber) {
    test::TempDir dir;
    // Horse 18 scores highest: every ticket in score order runs from the higher number down.
    auto race = [&](const std::string& raceNumber) {
        FilledRace f{RunState{AppFolder(dir.folder())}, {}};
        test::RaceSetup setup;
        setup.raceId = "20240601050308" + raceNumber;
        setup.runners = test::Runners(18);
        // Turns the order round: the horse at rank r is number 19 - r. Trio ticket 15 joins ranks
        // 2, 4 and 6, hence horses 17, 15 and 13.
        for (int h = 1; h <= 18; ++h) setup.runners[static_cast<std::size_t>(h - 1)].score = test::RankScore(18 - h);
        f.held = test::FillRace(f.s, setup);
        return f;
    };
    // Trio ticket 15 (MSF1) is horses 17, 15, 13.
    struct Case {
        std::string raceNumber;
        std::string msh1, msf1;
        std::size_t psItems;
    };
    const Case cases[] = {
        {"05", "18-17-16", "13-15-17", 9},  // MSF ascending below race 09
        {"11", "18-17-16", "17-15-13", 9},
        {"00", "16-17-18", "13-15-17", 3},
        {"13", "16-17-18", "13-15-17", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("race " + c.raceNumber);
        auto [s, held] = race(c.raceNumber);
        std::string shortLines, fullLines;
        WriteTaggedTicketLinesShort(s, held, shortLines);
        WriteTaggedTicketLines(s, held, fullLines);
        std::map<std::string, std::vector<std::string>> byTag;
        for (auto& items : Items(shortLines + fullLines)) byTag[items[0]] = items;
        EXPECT_EQ(byTag["MUH1"][2], "18-17");
        // The combination is in ascending order, but the two exacta texts start with the score
        // order, 18 before 17, and then give the reverse.
        EXPECT_EQ(byTag["PUH1"], (std::vector<std::string>{"PUH1", "1", "17-18", Sj("18→17"), Sj("17→18")}));
        EXPECT_EQ(byTag["MSH1"][2], c.msh1);
        EXPECT_EQ(byTag["MSF1"][2], c.msf1);
        EXPECT_EQ(byTag["PSH1"].size(), c.psItems);
        EXPECT_EQ(byTag["PSH1"][2], "16-17-18");
        // Short lines end after the combination, so there is no item 3 to read. In long ones it is
        // the first of six more and follows the score order.
        if (c.psItems == 9) {
            EXPECT_EQ(byTag["PSH1"][3], Sj("18→17→16"));
        }
    }
}

}  // namespace
}  // namespace gf
