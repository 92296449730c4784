/*
 * Turns one race's runners and tickets into the text of its KAIME files and forms their paths;
 * nothing here opens or writes a file, so saving the strings is left to the caller. Horse numbers
 * and ticket positions index the arrays directly, counted from 1, and a count that runs past an
 * array read through at() throws std::out_of_range. Score-file lines have to be made while the
 * ticket lists are still in build order, the sorted contents after the sort. Functions that write
 * many ticket lines build the shared leading items once and put them in front of each line.
 */
#include "run/RunFiles.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "run/RunState.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gf {

// The suffix follows the key directly, so "SORT" gives KAIME\<RaceKey>SORT.dat. Only the path is
// formed; no folder is created.
std::filesystem::path KaimeFilePath(const AppFolder& app, const RaceKey& key, std::string_view suffix) {
    return app / ("KAIME\\" + key.str() + std::string(suffix) + ".dat");
}

// Runner lines carry no tag: their second item is the bare horse number, where pair and trio lines
// have a quoted tag.
std::string BetScoreRunnerLine(std::string_view raceKey, int h, const HorseMembers& horses) {
    const auto i = static_cast<std::size_t>(h);
    return ItemLine()
        .Text(raceKey)
        .Integer(h)
        .Single(horses.RunnerScore.at(i))
        .Single(horses.RunnerSpeed.at(i))
        .Single(horses.RunnerAdjustment.at(i))
        .Line();
}

// Position k is read from several arrays at once, so they must still agree. The sort moves the
// score but leaves the two sums in build order, and a line made after it would mix the values of
// different tickets.
std::string BetScorePairLine(std::string_view raceKey, const TicketLists& t, int k) {
    const auto i = static_cast<std::size_t>(k);
    return ItemLine()
        .Text(raceKey)
        .Text(UmarenTag)
        .Text(t.PairTicketList.at(i))
        .Single(t.PairScore.at(i))
        .Single(t.PairSpeedSum.at(i))
        .Single(t.PairAdjustmentSum.at(i))
        .Line();
}

std::string BetScoreTrioLine(std::string_view raceKey, const TicketLists& t, int k) {
    const auto i = static_cast<std::size_t>(k);
    return ItemLine()
        .Text(raceKey)
        .Text(SanrenpukuTag)
        .Text(t.TrioTicketList.at(i))
        .Single(t.TrioScore.at(i))
        .Single(t.TrioSpeedSum.at(i))
        .Single(t.TrioAdjustmentSum.at(i))
        .Line();
}

namespace {

// The items every line of a race's ticket kind begins with, RaceKey and tag, with no line end.
std::string LeadItems(std::string_view raceKey, std::string_view tag) {
    std::string lead = ItemLine().Text(raceKey).Text(tag).Line();
    // Cuts off the CR LF that Line() put at the end, so that further items continue the same line.
    lead.resize(lead.size() - 2);
    return lead;
}

// Adds to what out already holds; a count of 0 or less adds nothing.
void AppendScoreLines(std::string& out, std::string_view raceKey, std::string_view tag,
                      const std::vector<std::string>& list, const std::vector<float>& score,
                      const std::vector<float>& speed, const std::vector<float>& adjustment, int count) {
    const std::string lead = LeadItems(raceKey, tag);
    ItemLine line;
    for (int k = 1; k <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The lead goes in through Bare because its texts are quoted already. One ItemLine serves
        // all rows, each moved to out before the next begins.
        line.Bare(lead).Text(list.at(i)).Single(score.at(i)).Single(speed.at(i)).Single(adjustment.at(i)).MoveLineTo(out);
    }
}

}  // namespace

void AppendBetScorePairLines(std::string& out, std::string_view raceKey, const TicketLists& t) {
    AppendScoreLines(out, raceKey, UmarenTag, t.PairTicketList, t.PairScore, t.PairSpeedSum, t.PairAdjustmentSum,
                     t.PairTicketCount);
}

void AppendBetScoreTrioLines(std::string& out, std::string_view raceKey, const TicketLists& t) {
    AppendScoreLines(out, raceKey, SanrenpukuTag, t.TrioTicketList, t.TrioScore, t.TrioSpeedSum,
                     t.TrioAdjustmentSum, t.TrioTicketCount);
}

std::string MetresPerMinuteText(float score) {
    const double product = static_cast<double>(score) * 16.666;
    // Converting a NaN, an infinity or a value beyond the integer range is undefined, so such a
    // score counts as 0. A score of 72.5 gives 1208.285, cut to 1208.
    const long long perMinute = std::isfinite(product) && std::fabs(product) < 1e15 ? Int(product) : 0;
    // One blank goes in front before the last four characters are taken: 1208 fills the width,
    // while a five-digit speed would lose its first digit.
    return RightCut(std::to_string(perMinute), 1, 4);
}

std::string AgeText(std::string_view age) {
    const auto years = ToWhole(age);
    return years ? RightCut(std::to_string(*years), 2, 2) : std::string("  ");
}

std::string PredictedRankText(const RunState& s, int h) {
    // This array is not cleared between races, so the ranks of the present race must be in it
    // before any runner line is built.
    if (h >= 0 && static_cast<std::size_t>(h) < FixedHorseCount) return s.fixed.PredictedRank[static_cast<std::size_t>(h)];
    // The position in the order is the rank: with "19" in entry 3, horse 19 gets " 3". Entry 0 is
    // unused and skipped.
    for (std::size_t i = 1; i < s.horses.PredictedOrder.size(); ++i)
        if (ToWhole(s.horses.PredictedOrder[i]) == h) return RightCut(std::to_string(i), 1, 2);
    return "  ";
}

namespace {

// Items 1 to 8, shared by both runner files.
ItemLine RunnerItems(const RunState& s, int h) {
    const HorseMembers& m = s.horses;
    const auto i = static_cast<std::size_t>(h);
    ItemLine line;
    line.Integer(h)
        .Text(m.HorseBracket.at(i))
        .Text(RightCut(std::to_string(h), 1, 2))
        .Text(PredictedRankText(s, h))
        .Text(m.HorseSex.at(i))
        .Text(AgeText(m.HorseAge.at(i)))
        .Text(Cp932Left(m.HorseName.at(i), 9))
        .Text(m.HorseWeightCarried.at(i));
    return line;
}

}  // namespace

std::string RunnerPredictionContent(const RunState& s) {
    const HorseMembers& m = s.horses;
    std::string out;
    for (int h = 1; h <= s.race.RunnerCount; ++h) {
        const auto i = static_cast<std::size_t>(h);
        // The 8 shared items, 4 letters and 3 closing items make up the 15 of this file; readers
        // that go by position depend on that order.
        ItemLine line = RunnerItems(s, h);
        // Letters of the jockey, trainer, sire and dam's sire; the breeder's is not written.
        for (std::size_t c = 0; c < 4; ++c) line.Text(m.ConfidenceLetters.at(i)[c]);
        line.Text(Cp932Left(m.HorseJockey.at(i), 4))
            .Text(m.HorseEstimatedTime.at(i))
            .Text(MetresPerMinuteText(m.RunnerScore.at(i)));
        out += line.Line();
    }
    return out;
}

std::string RunnerLineupContent(const RunState& s) {
    const HorseMembers& m = s.horses;
    std::string out;
    for (int h = 1; h <= s.race.RunnerCount; ++h) {
        const auto i = static_cast<std::size_t>(h);
        // The 8 shared items and these 4 make 12. Trainer and closing time appear here instead of
        // the letters and the speed.
        out += RunnerItems(s, h)
                   .Text(Cp932Left(m.HorseJockey.at(i), 4))
                   .Text(Cp932Left(m.HorseTrainer.at(i), 4))
                   .Text(m.HorseEstimatedTime.at(i))
                   .Text(m.HorseEstimatedLast3F.at(i))
                   .Line();
    }
    return out;
}

namespace {

std::string SortedContent(std::string_view raceKey, std::string_view tag, const std::vector<std::string>& list,
                          const std::vector<float>& score, int count) {
    std::string out;
    // A negative count would turn into a huge unsigned size, hence the lower bound of 0. The 30
    // extra bytes per line are an estimate; longer lines only make the string grow.
    out.reserve(static_cast<std::size_t>(std::max(count, 0)) * (raceKey.size() + tag.size() + 30));
    const std::string lead = LeadItems(raceKey, tag);
    ItemLine line;
    for (int k = 1; k <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        line.Bare(lead).Text(list.at(i)).Single(score.at(i)).MoveLineTo(out);
    }
    return out;
}

}  // namespace

std::string SortedPairContent(std::string_view raceKey, std::string_view tag, const TicketLists& t) {
    return SortedContent(raceKey, tag, t.PairTicketList, t.PairScore, t.PairTicketCount);
}

std::string SortedTrioContent(std::string_view raceKey, std::string_view tag, const TicketLists& t) {
    return SortedContent(raceKey, tag, t.TrioTicketList, t.TrioScore, t.TrioTicketCount);
}

SortedScoreTexts TrioScoreTexts(const TicketLists& t) {
    SortedScoreTexts scores;
    for (int k = 1; k <= t.TrioTicketCount; ++k) {
        AppendSingle(scores.text, t.TrioScore.at(static_cast<std::size_t>(k)));
        // Records the total length so far, so entry k - 1 marks the end of the score at position
        // k.
        scores.ends.push_back(scores.text.size());
    }
    return scores;
}

// The scores must come from TrioScoreTexts on these tickets in their present order. After another
// sort they would stand beside the wrong combinations.
std::string SortedTrioContent(std::string_view raceKey, std::string_view tag, const TicketLists& t,
                              const SortedScoreTexts& scores) {
    const int count = t.TrioTicketCount;
    std::string out;
    out.reserve(static_cast<std::size_t>(std::max(count, 0)) * (raceKey.size() + tag.size() + 30));
    const std::string lead = LeadItems(raceKey, tag);
    const std::string_view text = scores.text;
    ItemLine line;
    for (int k = 1; k <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // A score starts where the one before it ends: with ends {5, 11}, position 1 takes 5 bytes
        // from 0 and position 2 takes 6 bytes from 5.
        const std::size_t from = i == 1 ? 0 : scores.ends.at(i - 2);
        line.Bare(lead).Text(t.TrioTicketList.at(i)).Bare(text.substr(from, scores.ends.at(i - 1) - from)).MoveLineTo(out);
    }
    return out;
}

}  // namespace gf
