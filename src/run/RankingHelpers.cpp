/*
 * These helpers turn runner records and per-horse scores into the figures of the ranking: the
 * spread of the scores, the score order of a trio, confidence letters and a race time text. They
 * are free functions that keep no state between calls. Arrays of scores or letters are indexed by
 * the horse number itself, so element 0 stands for no horse. Input that cannot be used either
 * throws before the caller's data is changed or comes back as an empty optional.
 */
#include "run/RankingHelpers.h"

#include "common/Numbers.h"
#include "run/RaceRunnerFile.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace gf {

std::optional<double> ComputeStandardDeviation(const std::vector<float>& values, long n) {
    // This check comes first because the counter below is 16 bits wide; a larger n would overflow
    // it.
    if (n > std::numeric_limits<int16_t>::max())
        throw std::overflow_error("標準偏差を求める値が 32767 個を超えています");
    // Element n itself is read, so the array needs n + 1 elements: 18 horses need a size of at
    // least 19.
    if (n >= 1 && static_cast<std::size_t>(n) >= values.size())
        throw std::out_of_range("標準偏差を求める値 " + std::to_string(n) + " 個が " + std::to_string(values.size()) +
                                " 個の配列にありません");
    float sum = 0.0f, sumOfSquares = 0.0f;
    int16_t count = 0;
    for (long i = 1; i <= n; ++i) {
        const float v = values[static_cast<std::size_t>(i)];
        const float square = v * v;
        sum = sum + v;
        sumOfSquares = sumOfSquares + square;
        ++count;
    }
    if (count == 0) return std::nullopt;
    // The mean is rounded to single precision before it is squared in double, so computing it in
    // double throughout can change the last digits. Example: values 1 and 3 give sum 4 and squares
    // 10, so mean 2, variance 5 - 4 = 1 and result 1.
    const float mean = static_cast<float>(static_cast<double>(sum) / count);
    double variance = static_cast<double>(sumOfSquares) / count - static_cast<double>(mean) * static_cast<double>(mean);
    // Equal values can leave a variance a rounding step below zero: their spread is zero.
    if (variance < 0.0) variance = 0.0;
    return std::sqrt(variance);
}

std::array<std::string, 3> OrderTrioByScore(std::string_view trio, const std::vector<float>& score) {
    if (trio.size() < 6) throw std::invalid_argument("3連の馬番 \"" + std::string(trio) + "\" が6文字ではありません");
    std::array<std::string, 3> horse{std::string(trio.substr(0, 2)), std::string(trio.substr(2, 2)),
                                     std::string(trio.substr(4, 2))};
    // Looks a score up by the number in the text. The comparisons below touch all three horses, so
    // a bad number in any position throws.
    auto scoreOf = [&](const std::string& h) {
        auto number = ToWhole(h);
        if (!number) throw std::invalid_argument("3連 " + std::string(trio) + " の馬番 \"" + h + "\" が数ではありません");
        if (*number < 0 || static_cast<std::size_t>(*number) >= score.size())
            throw std::out_of_range("馬番 " + h + " の得点がありません");
        return score[static_cast<std::size_t>(*number)];
    };
    // Three exchanges of neighbours sort three items, and neighbours with equal scores stay put.
    // Example: horses 01, 02, 03 with scores 5, 7, 9 become 01 03 02, then 03 01 02, then 03 02
    // 01.
    if (scoreOf(horse[1]) < scoreOf(horse[2])) std::swap(horse[1], horse[2]);
    if (scoreOf(horse[0]) < scoreOf(horse[1])) std::swap(horse[0], horse[1]);
    if (scoreOf(horse[1]) < scoreOf(horse[2])) std::swap(horse[1], horse[2]);
    return horse;
}

void OrderTrioByScoreInPlace(std::string& trio, const std::vector<float>& score) {
    // Six digits, as the race loop makes its trios: the numbers are read from the characters.
    auto digit = [&](std::size_t i) { return trio[i] >= '0' && trio[i] <= '9'; };
    int horse[3];
    // Once a check fails, plain stays false and the remaining numbers are not read, so horse is
    // complete only when plain is still true after the loop.
    bool plain = trio.size() == 6;
    for (std::size_t p = 0; plain && p < 3; ++p) {
        plain = digit(2 * p) && digit(2 * p + 1);
        if (plain) horse[p] = (trio[2 * p] - '0') * 10 + (trio[2 * p + 1] - '0');
        plain = plain && static_cast<std::size_t>(horse[p]) < score.size();
    }
    if (!plain) {
        // The ordered copy is finished before trio is assigned, which is why a throw leaves the
        // text unchanged. A text longer than six characters also comes this way and is cut to its
        // first six.
        const auto ordered = OrderTrioByScore(trio, score);
        trio = ordered[0] + ordered[1] + ordered[2];
        return;
    }
    auto scoreOf = [&](int h) { return score[static_cast<std::size_t>(h)]; };
    if (scoreOf(horse[1]) < scoreOf(horse[2])) std::swap(horse[1], horse[2]);
    if (scoreOf(horse[0]) < scoreOf(horse[1])) std::swap(horse[0], horse[1]);
    if (scoreOf(horse[1]) < scoreOf(horse[2])) std::swap(horse[1], horse[2]);
    for (std::size_t p = 0; p < 3; ++p) {
        // Both digits are written back, so horse 7 stays "07" and the text keeps its length of
        // six.
        trio[2 * p] = static_cast<char>('0' + horse[p] / 10);
        trio[2 * p + 1] = static_cast<char>('0' + horse[p] % 10);
    }
}

// The category serves directly as the occurrence number within SampleCounts, so the order of the
// categories is fixed by the record layout.
double SampleCount(std::string_view runnerRecord, std::size_t category) {
    return Val(RaceRunnerRecordLayout().Get(runnerRecord, "SampleCounts", category));
}

std::string ConfidenceLetterFor(std::size_t /*category*/, double /*count*/) { return "A"; }

// The counts are read from the record, but the grading ignores both of its arguments, so the
// letters do not depend on the record's content.
ConfidenceLetterSet ComputeConfidenceLetters(std::string_view runnerRecord) {
    ConfidenceLetterSet letters;
    for (std::size_t c = 0; c < ConfidenceCategories; ++c)
        letters[c] = ConfidenceLetterFor(c, SampleCount(runnerRecord, c));
    return letters;
}

void ComputeConfidenceLetters(std::vector<ConfidenceLetterSet>& letters, std::size_t h, std::string_view runnerRecord) {
    // The horse number is the index, so letters must have at least h + 1 elements.
    if (h >= letters.size())
        throw std::out_of_range("馬番 " + std::to_string(h) + " の信頼度の欄がありません");
    letters[h] = ComputeConfidenceLetters(runnerRecord);
}

std::optional<std::string> FormatTimeFromSpeed(float speed, std::string_view distance) {
    const auto metres = ToWhole(distance);
    if (!metres || speed == 0.0f) return std::nullopt;
    // Minutes: the division is made in double and held as single; the step to minutes is made
    // in double as a whole (rounding the product by 60 first would turn 1.35.99 into 1.36.00).
    const float t1 = static_cast<float>(static_cast<double>(*metres) / static_cast<double>(speed));
    const float t = static_cast<float>(static_cast<double>(t1) * 60.0 / 1000.0);
    // A tiny speed can make the quotient infinite, and a NaN speed passes the zero test above. The
    // upper limit keeps the conversions to long long below within range.
    if (!std::isfinite(t) || std::fabs(t) > 1e15f) return std::nullopt;
    const float minutes = std::floor(t);
    const float fraction = t - minutes;
    const float s = fraction * 60.0f;
    const float seconds = std::floor(s);
    const float g = s - seconds;
    const float u = g * 100.0f;
    const float hundredths = std::floor(u);
    // Adding 100 keeps a leading zero: 7 becomes 107, whose last two digits are "07".
    auto lastTwo = [](float whole) {
        std::string digits = std::to_string(static_cast<long long>(whole) + 100);
        return digits.substr(digits.size() - 2);
    };
    return std::to_string(static_cast<long long>(minutes)) + "." + lastTwo(seconds) + "." + lastTwo(hundredths);
}

}  // namespace gf
