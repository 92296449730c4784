/*
 * Checks the helpers that rank runners: a sort that moves an index along with its keys, a standard
 * deviation, the ordering of a trio by score, confidence letters and the conversion of a speed
 * into a time. Lists count from 1, with element 0 as a filler. The expected values fix details
 * that a plausible rewrite would change, such as the order of equal keys, single-precision cuts
 * and the kind of failure for each bad input. Helpers answer with an empty optional where no
 * result exists, and throw where an index or a text cannot be used.
 */
#include "run/RaceRunnerFile.h"
#include "run/RankingHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace gf {
namespace {

// Arrays as the run holds them: element 0 unused, the range 1..n sorted.
TEST(SortKeysWithIndexDescending, OrdersTiesByItsOwnExchanges) {
    const struct {
        std::vector<float> keys;
        std::vector<std::string> index;
        std::vector<float> keysAfter;
        std::vector<std::string> indexAfter;
    } cases[] = {
        {{3, 1, 2}, {"1", "2", "3"}, {3, 2, 1}, {"1", "3", "2"}},
        {{5, 5}, {"a", "b"}, {5, 5}, {"b", "a"}},
        {{5, 5, 5}, {"1", "2", "3"}, {5, 5, 5}, {"3", "2", "1"}},
        {{5, 5, 5, 5}, {"1", "2", "3", "4"}, {5, 5, 5, 5}, {"3", "4", "1", "2"}},
        {{7}, {"x"}, {7}, {"x"}},
        {{1, 2, 3, 4, 5, 6}, {"1", "2", "3", "4", "5", "6"}, {6, 5, 4, 3, 2, 1}, {"6", "5", "4", "3", "2", "1"}},
    };
    for (const auto& c : cases) {
        // The filler lies below all the keys and is checked afterwards, so a sort that reached
        // into element 0 would be noticed.
        std::vector<float> keys{-99.0f};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        std::vector<std::string> index{"unused"};
        index.insert(index.end(), c.index.begin(), c.index.end());
        SortKeysWithIndexDescending(keys, index, 1, static_cast<std::ptrdiff_t>(c.keys.size()));
        EXPECT_EQ(std::vector<float>(keys.begin() + 1, keys.end()), c.keysAfter) << c.index.size();
        EXPECT_EQ(std::vector<std::string>(index.begin() + 1, index.end()), c.indexAfter) << c.index.size();
        EXPECT_EQ(keys[0], -99.0f);
        EXPECT_EQ(index[0], "unused");
    }
}

TEST(SortKeysWithIndexDescending, LeavesElementsOutsideTheRangeAndRefusesABadRange) {
    std::vector<float> keys{1, 9, 2, 8, 3};
    std::vector<int> index{0, 1, 2, 3, 4};
    // Both bounds are inclusive: positions 1 to 3 hold 9, 2, 8 and become 9, 8, 2, while the 1
    // before them and the 3 after them stay.
    SortKeysWithIndexDescending(keys, index, 1, 3);
    EXPECT_EQ(keys, (std::vector<float>{1, 9, 8, 2, 3}));
    EXPECT_EQ(index, (std::vector<int>{0, 1, 3, 2, 4}));
    SortKeysWithIndexDescending(keys, index, 3, 2);  // an empty range changes nothing
    EXPECT_EQ(index, (std::vector<int>{0, 1, 3, 2, 4}));
    EXPECT_THROW(SortKeysWithIndexDescending(keys, index, 1, 5), std::out_of_range);
    // The range 0 to 4 fits the keys but not this index, so both lists have to be checked.
    std::vector<int> shortIndex{0, 1};
    EXPECT_THROW(SortKeysWithIndexDescending(keys, shortIndex, 0, 4), std::out_of_range);
    // The refused calls must fail before the first exchange, or keys and index would be left half
    // sorted.
    EXPECT_EQ(keys, (std::vector<float>{1, 9, 8, 2, 3}));
}

TEST(SortKeysWithIndexDescending, SortsAFullTrioListWithManyTies) {
    // 816 trio scores with heavy ties: the result is descending and the index still tells
    // where each key came from.
    std::vector<float> keys{0};
    std::vector<int> index{0};
    // 816 is the number of trios among 18 runners: 18 * 17 * 16 / 6. The scores take only 23
    // different values, so each occurs about 35 times.
    for (int i = 1; i <= 816; ++i) {
        keys.push_back(static_cast<float>((i * 37) % 23));
        index.push_back(i);
    }
    const std::vector<float> original = keys;
    SortKeysWithIndexDescending(keys, index, 1, 816);
    for (int p = 1; p <= 816; ++p) {
        if (p > 1) {
            EXPECT_GE(keys[p - 1], keys[p]);
        }
        // With so many ties the exact order is not spelled out; it is enough that each index still
        // leads to the key it started with.
        EXPECT_EQ(keys[p], original[index[p]]);
    }
}

TEST(ComputeStandardDeviation, PopulationSpreadEmptyForNoValuesAndZeroForEqualOnes) {
    // Values 1 and 3 have mean 2 and squared deviations 1 and 1. Dividing by the count 2 gives
    // 1.0, while dividing by count - 1 would give about 1.41.
    EXPECT_EQ(ComputeStandardDeviation({0, 1, 3}, 2), 1.0);
    EXPECT_FALSE(ComputeStandardDeviation({0}, 0).has_value());
    // A single-precision square of 50.37 exceeds the square of the mean by a rounding step: the
    // variance of equal values comes out below zero and is clamped, so their spread is 0.
    std::vector<float> equal(19, 50.37f);
    for (long n : {1L, 2L, 18L}) EXPECT_EQ(ComputeStandardDeviation(equal, n), 0.0) << n;
    EXPECT_THROW(ComputeStandardDeviation({0, 1}, 2), std::out_of_range);
    // The list is long enough for this count, so the error comes from the count itself, one above
    // the largest signed 16-bit number.
    EXPECT_THROW(ComputeStandardDeviation(std::vector<float>(40000, 1.0f), 32768), std::overflow_error);
}

// The trio text holds three two-digit horse numbers, and each number is the position of its score.
// In "030102" horse 3 leads with 70, and horses 1 and 2, both at 50, stay in text order.
TEST(OrderTrioByScore, HighestScoreFirstAndTiesKeepTheTextOrder) {
    const struct {
        const char* trio;
        std::vector<float> score;
        std::array<std::string, 3> ordered;
    } cases[] = {
        {"010203", {0, 60, 62, 61}, {"02", "03", "01"}},
        {"010203", {0, 60, 60, 60}, {"01", "02", "03"}},
        {"030102", {0, 50, 50, 70}, {"03", "01", "02"}},
        {"010203", {0, 10, 20, 30}, {"03", "02", "01"}},
    };
    for (const auto& c : cases) EXPECT_EQ(OrderTrioByScore(c.trio, c.score), c.ordered) << c.trio;
    // Horse 19 has no score in a list that ends at 3. The blank number in the next line fails
    // differently, because it cannot be read as a number at all.
    EXPECT_THROW(OrderTrioByScore("010219", {0, 1, 2, 3}), std::out_of_range);
    EXPECT_THROW(OrderTrioByScore("01  03", {0, 1, 2, 3}), std::invalid_argument);
}

TEST(ConfidenceLetters, EveryCountGradesAAndABadHorseNumberSetsNothing) {
    std::string runner(RaceRunnerRecordLength, '\0');  // zero-byte counts
    const ConfidenceLetterSet allA{"A", "A", "A", "A", "A"};
    EXPECT_EQ(ComputeConfidenceLetters(runner), allA);
    // Blank, small and largest counts all lead to the same letters as zero bytes, so neither the
    // content nor the size of a count changes the grade.
    RaceRunnerRecordLayout().Set(runner, "SampleCounts", "       ", 0);
    RaceRunnerRecordLayout().Set(runner, "SampleCounts", "0000123", 1);
    RaceRunnerRecordLayout().Set(runner, "SampleCounts", "9999999", 4);
    EXPECT_EQ(SampleCount(runner, 1), 123.0);
    EXPECT_EQ(ComputeConfidenceLetters(runner), allA);

    std::vector<ConfidenceLetterSet> letters(3);
    // This form stores the letters at the horse number and leaves the other elements alone. Number
    // 3 lies just past the list of three and is refused.
    ComputeConfidenceLetters(letters, 2, runner);
    EXPECT_EQ(letters[2], allA);
    EXPECT_EQ(letters[1], ConfidenceLetterSet{});
    EXPECT_THROW(ComputeConfidenceLetters(letters, 3, runner), std::out_of_range);
}

// The text is minutes, seconds and hundredths, cut and not rounded. The figures fit km/h and
// metres: 1800 m at 57.6 takes 112.5 seconds, hence 1.52.50. At 60, 1600 m should take 96 seconds,
// but the cut turns that into 1.35.99.
TEST(FormatTimeFromSpeed, CutsTheFractionsInSinglePrecision) {
    const struct {
        float speed;
        const char* distance;
        const char* time;
    } cases[] = {
        {60.0f, "1600", "1.35.99"},  // minutes come out just below 1.6
        {60.0f, "1000", "0.59.99"},
        {57.6f, "1800", "1.52.50"},
        {60.0f, "1200", "1.12.00"},
        {60.0f, "0000", "0.00.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTimeFromSpeed(c.speed, c.distance), c.time) << c.distance;
    EXPECT_FALSE(FormatTimeFromSpeed(0.0f, "1600").has_value());
    // A distance of blanks or zero bytes gives no time, unlike the digits "0000", which give
    // 0.00.00.
    EXPECT_FALSE(FormatTimeFromSpeed(60.0f, "    ").has_value());
    EXPECT_FALSE(FormatTimeFromSpeed(60.0f, std::string(4, '\0')).has_value());
    // This speed is not zero, but it would need about 9.6e31 minutes, far more than an integer can
    // hold.
    EXPECT_FALSE(FormatTimeFromSpeed(1e-30f, "1600").has_value());
}

}  // namespace
}  // namespace gf
