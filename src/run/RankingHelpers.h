#pragma once
// Ranking helpers of the prediction run and the race view: the descending sort that carries an
// index array, the spread of the runners' scores, the score order of a trio ticket, the
// confidence letters and the race time from a speed.
//
// Tied scores are ranked by the exact exchanges of the sort, and every ticket list follows from
// them, so the sort is written out step by step rather than left to the standard library.
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf {

// Sorts keys[low..high] into descending order with a middle pivot, applying every exchange of
// two keys to the same two positions of `index`. Equal keys are exchanged when both scans stop
// on them, so the order among ties is the one this routine gives and no other. Elements outside
// low..high are not touched; low > high changes nothing. A range outside either array throws
// std::out_of_range before anything is changed.
template <class Key, class Index>
void SortKeysWithIndexDescending(std::vector<Key>& keys, std::vector<Index>& index, std::ptrdiff_t low,
                                 std::ptrdiff_t high) {
    if (low > high) return;
    if (low < 0 || static_cast<std::size_t>(high) >= keys.size() || static_cast<std::size_t>(high) >= index.size())
        throw std::out_of_range("並べ替える範囲 " + std::to_string(low) + "～" + std::to_string(high) +
                                " が配列の外にあります");
    const Key pivot = keys[static_cast<std::size_t>((low + high) / 2)];
    std::ptrdiff_t i = low, j = high;
    for (;;) {
        while (keys.at(static_cast<std::size_t>(i)) > pivot) ++i;
        while (keys.at(static_cast<std::size_t>(j)) < pivot) --j;
        if (i >= j) break;
        std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
        std::swap(index[static_cast<std::size_t>(i)], index[static_cast<std::size_t>(j)]);
        ++i;
        --j;
    }
    if (low < i - 1) SortKeysWithIndexDescending(keys, index, low, i - 1);
    if (j + 1 < high) SortKeysWithIndexDescending(keys, index, j + 1, high);
}

// Population standard deviation of values[1..n] (element 0 is not used, as in the per-horse
// arrays). Sums are kept in single precision, the variance in double; a variance that rounding
// leaves slightly below zero counts as zero. Empty when n < 1. Throws std::out_of_range when
// n reaches past the array and std::overflow_error when n exceeds 32767.
std::optional<double> ComputeStandardDeviation(const std::vector<float>& values, long n);

// The three two-digit horse numbers of a six-character trio text, highest score first
// (`score` indexed by horse number). Strict comparisons: equal scores keep the text's order.
// Throws std::invalid_argument for a horse number that is not a number and std::out_of_range
// for one outside `score`.
std::array<std::string, 3> OrderTrioByScore(std::string_view trio, const std::vector<float>& score);
// The trio text made the three numbers of OrderTrioByScore side by side, in place. Throws as
// OrderTrioByScore does, leaving the text as it was.
void OrderTrioByScoreInPlace(std::string& trio, const std::vector<float>& score);

// The five categories of a runner's sample counts: jockey, trainer, sire, dam's sire, breeder.
constexpr std::size_t ConfidenceCategories = 5;
using ConfidenceLetterSet = std::array<std::string, ConfidenceCategories>;

// The sample count of category c (0..4) of a runner record: the number its seven-character text
// begins with (blanks or zero bytes give 0).
double SampleCount(std::string_view runnerRecord, std::size_t category);
// The letter a sample count is graded with. Every count grades "A".
std::string ConfidenceLetterFor(std::size_t category, double count);
// The five letters of the runner in `runnerRecord`.
ConfidenceLetterSet ComputeConfidenceLetters(std::string_view runnerRecord);
// Stores the five letters of the runner as letters[h]. A horse number outside `letters` throws
// std::out_of_range and sets nothing.
void ComputeConfidenceLetters(std::vector<ConfidenceLetterSet>& letters, std::size_t h,
                              std::string_view runnerRecord);

// The race time "M.SS.hh" of `distance` metres (a whole-number text) at `speed` km/h, with the
// fractions cut at every stage in single precision. No result for a speed of 0 or a distance
// that is not a number (the caller keeps its text empty).
std::optional<std::string> FormatTimeFromSpeed(float speed, std::string_view distance);

}  // namespace gf
