/*
 * Checks which horses a race's formation lines list and how many tickets they make. FormationState
 * builds a race from a predicted order, a registered count and an SD value;
 * WriteLineupPcFormations turns it into tagged lines that FormationItems parses back, while
 * RaceFormationLegs and FormationTicketCounts are compared as values. The table tests predict the
 * horses in reverse, so a horse number gives away its rank. Count and SD value decide how far down
 * the ranks a line reaches, and the runners present cap it.
 */
#include "formation/FormationPlans.h"

#include "common/ItemText.h"
#include "support/TempDir.h"

#include "FormationRace.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::FormationRaceSetup;
using test::FormationState;

// Horses 1..18 in the predicted order 18, 17, ..., 1, so rank k is horse 19 - k.
std::vector<int> Reversed(int n) {
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) order[static_cast<std::size_t>(k - 1)] = n + 1 - k;
    return order;
}

// The formation lines as item lists by tag.
std::map<std::string, std::vector<std::string>> FormationItems(const test::FormationRace& race) {
    std::string out;
    WriteLineupPcFormations(race.s, race.held, out);
    std::map<std::string, std::vector<std::string>> byTag;
    std::vector<std::string> tags;
    for (std::string_view line : SplitLines(out)) {
        // SplitLines returns the lines without their line end, so it is put back before the items
        // are read.
        std::vector<std::string> items = ReadItems(std::string(line) + "\r\n");
        tags.push_back(items.at(0));
        byTag[items[0]] = std::vector<std::string>(items.begin() + 1, items.end());
    }
    // The tags are compared in file order because the map hides both order and repeats. It also
    // matters to the callers: operator[] on a missing tag yields an empty list, which would look
    // just like a line that lists no horse.
    EXPECT_EQ(tags, (std::vector<std::string>{"TF1", "TF2", "UF1", "UF2", "UBX", "S11", "S12", "S1A", "S21", "S22",
                                              "S2A", "S31", "S32", "S3A", "SBX"}));
    return byTag;
}

// The ranks a line lists, read back from its horse numbers (rank k is horse 19 - k).
std::vector<int> Ranks(const std::vector<std::string>& items) {
    std::vector<int> ranks;
    // std::stoi skips the blank of a right-aligned number, so " 7" reads as 7 and gives rank 12.
    // This holds only for races built with Reversed(18).
    for (const std::string& i : items) ranks.push_back(19 - std::stoi(i));
    return ranks;
}

// Both ends are included: Span(4, 4) is the single rank 4, and a last below first gives an empty
// list.
std::vector<int> Span(int first, int last) {
    std::vector<int> v;
    for (int k = first; k <= last; ++k) v.push_back(k);
    return v;
}

// The expected printed ranks and the expected legs are kept apart because they differ from six
// registered runners on: with 8 runners at SD 31 the S2A line lists ranks 4 to 8, while the last
// leg ends at 6.
struct LegsRow {
    const char* registered;
    const char* sd;
    int uf2, box, s1a, s2a;  // last rank of UF2, of UBX/SBX, of S1A, of S2A/S3A
    FormationLegs legs;      // as the check judges them
};

TEST(FormationLegs, ByFieldSizeAndSpreadValue) {
    // Eighteen horses are predicted in every row, so the limits can come only from the two texts.
    // SD 30 still takes the longer lines and 31 the shorter ones, and the field size caps both: at
    // SD 30, S1A ends at rank 9 for 12 runners but at 8 for 8.
    const LegsRow rows[] = {
        {"01", "99", 4, 4, 4, 4, {4, 4, 4, 4}},
        {"04", "10", 4, 4, 4, 4, {4, 4, 4, 4}},
        {"05", "10", 5, 5, 5, 5, {5, 5, 5, 5}},
        {"06", "10", 6, 5, 6, 6, {6, 5, 6, 5}},
        {"07", "10", 6, 5, 7, 7, {6, 5, 7, 5}},  // the SD value is not read below 8
        {"07", "99", 6, 5, 7, 7, {6, 5, 7, 5}},
        {"08", "30", 7, 6, 8, 8, {7, 6, 8, 7}},
        {"08", "31", 6, 5, 8, 8, {6, 5, 8, 6}},
        {"12", "30", 7, 6, 9, 9, {7, 6, 9, 7}},
        {"12", "31", 6, 5, 8, 8, {6, 5, 8, 6}},
        {"18", "25", 7, 6, 9, 9, {7, 6, 9, 7}},
        {"09", "25", 7, 6, 9, 9, {7, 6, 9, 7}},
        {"00", "31", 6, 5, 8, 8, {6, 5, 8, 6}},  // a count of 0 or blank takes the SD choice
        {"  ", "30", 7, 6, 9, 9, {7, 6, 9, 7}},
        {" 8", "31", 6, 5, 8, 8, {6, 5, 8, 6}},  // a leading blank reads as a leading zero
        {"16", " 5", 7, 6, 9, 9, {7, 6, 9, 7}},  // the SD value is right-aligned in two
        {"16", "", 7, 6, 9, 9, {7, 6, 9, 7}},
    };
    test::TempDir dir;
    for (const LegsRow& r : rows) {
        SCOPED_TRACE(std::string("n \"") + r.registered + "\", SD \"" + r.sd + "\"");
        FormationRaceSetup setup;
        setup.order = Reversed(18);
        setup.registered = r.registered;
        setup.sd = r.sd;
        const test::FormationRace race = FormationState(dir, setup);
        EXPECT_EQ(RaceFormationLegs(race.held), r.legs);
        auto items = FormationItems(race);
        EXPECT_EQ(Ranks(items["TF1"]), Span(1, 1));
        EXPECT_EQ(Ranks(items["TF2"]), Span(2, 2));
        EXPECT_EQ(Ranks(items["UF1"]), Span(1, 3));
        EXPECT_EQ(Ranks(items["UF2"]), Span(1, r.uf2));
        EXPECT_EQ(Ranks(items["UBX"]), Span(1, r.box));
        EXPECT_EQ(Ranks(items["SBX"]), Span(1, r.box));
        EXPECT_EQ(Ranks(items["S1A"]), Span(3, r.s1a));
        EXPECT_EQ(Ranks(items["S2A"]), Span(4, r.s2a));
        EXPECT_EQ(Ranks(items["S3A"]), Span(4, r.s2a));
        EXPECT_EQ(Ranks(items["S11"]), Span(1, 1));
        EXPECT_EQ(Ranks(items["S12"]), Span(2, 2));
        EXPECT_EQ(Ranks(items["S21"]), Span(2, 2));
        EXPECT_EQ(Ranks(items["S22"]), Span(3, 3));
        EXPECT_EQ(Ranks(items["S31"]), Span(1, 1));
        EXPECT_EQ(Ranks(items["S32"]), Span(3, 3));
    }
}

TEST(FormationLines, HorseNumbersRightAlignedInTwo) {
    test::TempDir dir;
    FormationRaceSetup setup;
    setup.order = {7, 3, 11, 1, 5, 12, 2, 9, 4, 6, 8, 10};
    setup.sd = "25";
    std::string out;
    const test::FormationRace race = FormationState(dir, setup);
    WriteLineupPcFormations(race.s, race.held, out);
    const auto lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "\"TF1\",\" 7\"");
    EXPECT_EQ(lines[2], "\"UF1\",\" 7\",\" 3\",\"11\"");
    // S1A starts at rank 3, which is horse 11 here, and ends at rank 9, horse 4; ranks 10 to 12
    // are left out.
    EXPECT_EQ(lines[7], "\"S1A\",\"11\",\" 1\",\" 5\",\"12\",\" 2\",\" 9\",\" 4\"");
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

TEST(FormationLines, SmallFieldsListOnlyTheRanksThatExist) {
    test::TempDir dir;
    FormationRaceSetup setup;
    setup.order = {2, 3, 1};  // three runners take the legs of four
    auto items = FormationItems(FormationState(dir, setup));
    // UF2 would reach rank 4, but only three horses are there to list. S2A and S3A start at rank 4
    // and so have none.
    EXPECT_EQ(items["UF2"], (std::vector<std::string>{" 2", " 3", " 1"}));
    EXPECT_EQ(items["S1A"], (std::vector<std::string>{" 1"}));
    EXPECT_TRUE(items["S2A"].empty());  // the tag alone
    EXPECT_TRUE(items["S3A"].empty());

    // A registered count above the runners (here blank, so up to rank 9) stops at the last runner.
    setup.order = {5, 4, 3, 2, 1};
    setup.registered = "  ";
    items = FormationItems(FormationState(dir, setup));
    // Ranks 3, 4 and 5 remain for S1A, and UF2 lists all five.
    EXPECT_EQ(items["S1A"].size(), 3u);
    EXPECT_EQ(items["UF2"].size(), 5u);

    // No runner at all: fifteen tags.
    setup.order = {};
    setup.registered = "00";
    items = FormationItems(FormationState(dir, setup));
    // This loop would pass on an empty map too; the tag check inside FormationItems is what
    // requires the fifteen lines.
    for (const auto& [tag, list] : items) EXPECT_TRUE(list.empty()) << tag;
}

TEST(FormationLines, AHorseNumberThatIsNoNumberFailsBeforeAnyLine) {
    test::TempDir dir;
    FormationRaceSetup setup;
    setup.order = Reversed(10);
    auto [s, held] = FormationState(dir, setup);
    s.horses.PredictedOrder[9] = "  ";
    // The text is filled beforehand so that both a partly written result and a cleared one would
    // show up after the throw.
    std::string out = "kept";
    EXPECT_THROW(WriteLineupPcFormations(s, held, out), std::invalid_argument);
    EXPECT_EQ(out, "kept");
}

struct CountRow {
    const char* registered;
    const char* sd;
    std::array<int16_t, kMultiTicketColumns> counts;  // QF, QB, EF, TB, T12, T23, T13
};

TEST(FormationTicketCounts, ByFieldSizeAndSpreadValue) {
    // The numbers follow from the legs. At 16 runners and SD 30 these are 7, 6, 9 and 7: QF pairs
    // three horses with seven, 3 + 3 * 4 = 15; QB is the 15 pairs of six; EF is 3 * 6 = 18; TB is
    // the 20 triples of six. T12 has seven third horses (ranks 3 to 9) in six orders each, 42, and
    // T23 and T13 have six (ranks 4 to 9), 36.
    const CountRow rows[] = {
        {"16", "30", {15, 15, 18, 20, 42, 36, 36}},
        {"16", "31", {12, 10, 15, 10, 36, 30, 30}},
        {"08", "30", {15, 15, 18, 20, 36, 30, 30}},
        {"08", "31", {12, 10, 15, 10, 36, 30, 30}},
        {"07", "30", {12, 10, 12, 10, 30, 24, 24}},
        {"06", "31", {12, 10, 12, 10, 24, 18, 18}},
        {"05", "30", {9, 10, 12, 10, 18, 12, 12}},
        {"04", "30", {6, 6, 9, 4, 12, 6, 6}},
        {"02", "31", {6, 6, 9, 4, 12, 6, 6}},
        {"00", "30", {15, 15, 18, 20, 42, 36, 36}},
        {"  ", "31", {12, 10, 15, 10, 36, 30, 30}},
    };
    test::TempDir dir;
    for (const CountRow& r : rows) {
        SCOPED_TRACE(std::string("n \"") + r.registered + "\", SD \"" + r.sd + "\"");
        FormationRaceSetup setup;
        setup.order = Reversed(18);
        setup.registered = r.registered;
        setup.sd = r.sd;
        EXPECT_EQ(FormationTicketCounts(RaceFormationLegs(FormationState(dir, setup).held)), r.counts);
    }
}

}  // namespace
}  // namespace gf
