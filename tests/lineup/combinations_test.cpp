/*
 * Checks the texts made from combinations of two-digit pieces, and the comparisons between a
 * ticket and a winning combination. The formatters run through one table, where a row expects
 * either a text or std::invalid_argument. The comparisons are held against plain string equality,
 * on every pair from a list that mixes ordinary tickets with blank, short and long texts. Expected
 * texts with arrows go through Sj, since the formatters give CP932 bytes.
 */
#include "lineup/Combinations.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace gf {
namespace {

using test::Sj;

using Formatter = std::function<std::string(std::string_view)>;

// One row of the formatter table; the name goes into the failure trace, as many rows share one
// formatter.
struct Case {
    const char* name;
    Formatter format;
    std::string input;
    std::optional<std::string> expected;  // nullopt: the conversion fails
};

TEST(Combinations, FormatterTable) {
    const Formatter trio = FormatTrioCombo, trifecta = FormatTrifectaCombo, pair = FormatPairCombo,
                    exacta = FormatExactaCombo, horse = FormatHorseNumber, payout = FormatPayout,
                    bracket = FormatBracketCombo;
    // A field blank over its full width gives an empty text, while zeros are numbers and are
    // shown: "0000" becomes " 0- 0". The width must be exact, so six blanks fail for a pair of
    // four. One blank piece beside a filled one fails too, but a blank in place of a leading zero
    // is read as the number.
    const Case cases[] = {
        {"trio", trio, "031207", " 3-12- 7"},
        {"trio blank", trio, "      ", ""},
        {"trio zeros", trio, "000000", " 0- 0- 0"},
        {"trifecta", trifecta, "070312", Sj(" 7→ 3→12")},
        {"trifecta 10-18", trifecta, "181011", Sj("18→10→11")},
        {"pair", pair, "0305", " 3- 5"},
        {"pair zeros", pair, "0000", " 0- 0"},
        {"pair blank", pair, "    ", ""},
        {"pair given six blanks", pair, "      ", std::nullopt},
        {"pair partly blank", pair, "  05", std::nullopt},
        {"pair blank-padded pieces", pair, " 3 5", " 3- 5"},
        {"exacta", exacta, "0503", Sj(" 5→ 3")},
        {"horse", horse, "07", " 7"},
        {"horse 12", horse, "12", "12"},
        {"horse right-aligned already", horse, " 7", " 7"},
        {"horse blank", horse, "  ", ""},
        {"horse letters", horse, "AB", std::nullopt},
        {"payout", payout, "000001230", "1230"},
        {"payout zeros", payout, "000000000", "0"},
        {"payout blank", payout, "         ", ""},
        {"payout eight blanks", payout, "        ", std::nullopt},
        {"bracket", bracket, "36", "3-6"},
        {"bracket blank", bracket, "  ", ""},
        {"bracket partly blank", bracket, " 6", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.input;
        if (c.expected) {
            EXPECT_EQ(c.format(c.input), *c.expected);
        } else {
            EXPECT_THROW(c.format(c.input), std::invalid_argument);
        }
        EXPECT_EQ(c.input, before);
    }
    // An empty text is no blank text of any width: every formatter fails.
    for (const Formatter& f : {trio, trifecta, pair, exacta, horse, payout, bracket})
        EXPECT_THROW(f(""), std::invalid_argument);
    // A horse number beyond 16 bits fails; a nine-digit payout always fits.
    EXPECT_THROW(FormatHorseNumber("99999"), std::invalid_argument);
    EXPECT_EQ(FormatPayout("999999999"), "999999999");
}

// With A = 07, B = 03 and C = 12 the orders are numbered 1 to 6 as ABC, ACB, BAC, BCA, CAB, CBA.
// Order 3 therefore gives 03 07 12, and order 7 is out of range.
TEST(Combinations, TrifectaOrdersAndBaseTicket) {
    const std::string t = "070312";
    EXPECT_EQ(FormatTrifectaOrderABC(t), Sj(" 7→ 3→12"));
    EXPECT_EQ(FormatTrifectaOrderACB(t), Sj(" 7→12→ 3"));
    EXPECT_EQ(FormatTrifectaOrderBAC(t), Sj(" 3→ 7→12"));
    EXPECT_EQ(FormatTrifectaOrderBCA(t), Sj(" 3→12→ 7"));
    EXPECT_EQ(FormatTrifectaOrderCAB(t), Sj("12→ 7→ 3"));
    EXPECT_EQ(FormatTrifectaOrderCBA(t), Sj("12→ 3→ 7"));
    EXPECT_EQ(FormatTrifectaBaseTicket(t), " 7- 3-12");
    EXPECT_EQ(TrifectaOrderTicket(t, 3), "030712");
    EXPECT_EQ(TrifectaOrderTicket(t, 6), "120307");
    EXPECT_THROW(FormatTrifectaOrder(t, 7), std::out_of_range);
    EXPECT_THROW(FormatTrifectaBaseTicket(""), std::invalid_argument);
}

TEST(Combinations, TrifectaOrderMatchAnswersAsTheOrderTicketText) {
    // Tickets and combinations of every shape the checks meet: repeated pieces, the unused
    // "000000" entry, blanks, short and long texts.
    const std::vector<std::string> texts = {"070312", "120307", "030712", "070707", "070703", "000000", "      ",
                                            "0703", "07031", "0703120", "", "071203", "1203 7"};
    for (const std::string& ticket : texts)
        for (const std::string& combination : texts) {
            bool any = false;
            for (int order = 1; order <= 6; ++order) {
                const bool same = TrifectaOrderTicket(ticket, order) == combination;
                EXPECT_EQ(IsTrifectaOrderOf(ticket, order, combination), same)
                    << "\"" << ticket << "\" " << order << " \"" << combination << "\"";
                any = any || same;
            }
            // Checked in one direction: the quick test may answer yes where no order fits, but a
            // no must mean that none of the six does.
            if (any) {
                EXPECT_TRUE(MayBeTrifectaOrderOf(ticket, combination)) << ticket << " " << combination;
            }
        }
    EXPECT_FALSE(MayBeTrifectaOrderOf("070312", "070313"));
    EXPECT_TRUE(MayBeTrifectaOrderOf("070312", "120703"));
}

TEST(Combinations, TicketComparisonsAndTextsAgreeWithTheGeneralForms) {
    // The ticket texts written from two digits and the one-step comparisons, against the number
    // read from the piece and plain text equality, on every two-digit piece and odd shapes.
    std::vector<std::string> texts = {"", "07", "070", " 7 3", "0703", "0307", "07031", "070312", "120307",
                                      "0703120", "  05", "000000", "      ", "1203 7"};
    // Takes the pieces 00 to 99: 7 becomes "07", and "0799" must give the horse number text of 7
    // followed by -99. Each piece with 12 behind it also joins the texts compared below.
    for (int a = 0; a < 100; ++a) {
        const std::string piece = std::string(1, static_cast<char>('0' + a / 10)) + static_cast<char>('0' + a % 10);
        EXPECT_EQ(TicketText(piece + "99", {0, 1}, "-"), HorseNumberText(a) + "-99");
        texts.push_back(piece + "12");
    }
    EXPECT_EQ(TicketText(" 7 3", {1, 0}, "-"), " 3- 7");
    EXPECT_THROW(TicketText("0A03", {0}, "-"), std::invalid_argument);
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            EXPECT_EQ(SameTicket(a, b), a == b) << a << " " << b;
            // A text under four characters has no full second piece to swap and is compared as it
            // stands. Of a longer text just the first two pieces count, so "120307" reversed is
            // "0312".
            const std::string reversed = b.size() < 4 ? b : b.substr(2, 2) + b.substr(0, 2);
            EXPECT_EQ(IsSwappedPair(b, a), reversed == a) << a << " " << b;
        }
}

}  // namespace
}  // namespace gf
