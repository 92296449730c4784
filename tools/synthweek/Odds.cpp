/*
 * Turns the win probabilities of a race into odds records and gathers those into feed files. A
 * Field maps horse numbers to runners; pair and triple chances are computed from it, converted to
 * tenths, ranked for popularity and written into the entries of a Record. Combinations run over
 * all 18 horse numbers whatever the size of the field, so an entry's position depends on its
 * combination alone. MakeOddsFeed joins the records of a race and stores the same bytes twice, in
 * a file of the day and in a file of the race.
 */
#include "synthweek/Odds.h"

#include "common/JvRecords.h"
#include "synthweek/Records.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace gf::synth {

namespace {

constexpr int kHorses = 18;

// Digits of a value in `width` places; a value past the places is held at all nines.
std::string Digits(long long value, std::size_t width) {
    // With width 4, `most` becomes 10000, so 12345 is written as "9999", 57 as "0057" and a
    // negative value as "0000". The result therefore has exactly `width` characters, which keeps
    // fixed-width entries aligned.
    long long most = 1;
    for (std::size_t i = 0; i < width; ++i) most *= 10;
    value = std::clamp(value, 0LL, most - 1);
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", static_cast<int>(width), value);
    return text;
}

std::string Two(int n) { return Digits(n, 2); }

// Odds in tenths of a ticket of probability `probability` with the pool's return rate applied:
// at least 1.0, at most what the field holds.
long long OddsTenths(double probability, double returnRate) {
    // Avoids a division by zero for a runner without a chance. The large value is cut to all nines
    // of the field by Digits.
    if (probability <= 0) return 99999999;
    // A probability of 0.25 at a return rate of 0.8 gives 0.8 / 0.25 * 10 = 32, that is 3.2. A
    // probability of 0.9 would give 8 after truncation and is raised to 10, so a ticket pays back
    // at least its stake.
    return std::max(10LL, static_cast<long long>(returnRate / probability * 10.0));
}

// Popularity of a value among all values: 1 + the number of values above it.
class Ranking {
public:
    explicit Ranking(std::vector<double> values) : sorted_(std::move(values)) {
        std::sort(sorted_.begin(), sorted_.end());
    }
    int Of(double value) const {
        // The small tolerance lets values that differ only by rounding share a rank, as the same
        // chance may be summed in a different order. For 0.1, 0.3, 0.3 and 0.5 the ranks are 4, 2,
        // 2 and 1: tied values share the better rank and the next one is skipped.
        auto above = std::upper_bound(sorted_.begin(), sorted_.end(), value + 1e-15);
        return 1 + static_cast<int>(sorted_.end() - above);
    }

private:
    std::vector<double> sorted_;
};

// The runners of a race by horse number, with the public's win probabilities.
struct Field {
    // Slot 0 is unused so that horse numbers index directly. Withdrawn and P use the stored value
    // as an index without a check, so ask Exists first: -1 would index far outside the vectors.
    std::array<int, kHorses + 1> runner{};  // runner index by horse number; -1 = no such runner
    std::vector<double> p;                  // by runner index; 0 for the withdrawn
    // Points at the caller's race, which must outlive the Field.
    const Race* race = nullptr;

    explicit Field(const Race& r) : race(&r) {
        runner.fill(-1);
        for (std::size_t i = 0; i < r.runners.size(); ++i) {
            int h = r.runners[i].horseNumber;
            if (h >= 1 && h <= kHorses) runner[static_cast<std::size_t>(h)] = static_cast<int>(i);
            // Pushed even when the horse number is out of range, because `p` has to stay parallel
            // to race.runners.
            p.push_back(r.runners[i].scratched ? 0.0 : r.runners[i].winProbability);
        }
    }
    bool Exists(int h) const { return runner[static_cast<std::size_t>(h)] >= 0; }
    bool Withdrawn(int h) const { return race->runners[static_cast<std::size_t>(runner[static_cast<std::size_t>(h)])].scratched; }
    double P(int h) const { return p[static_cast<std::size_t>(runner[static_cast<std::size_t>(h)])]; }
    // Harville: a first, b second (and c third).
    double Exacta(int a, int b) const {
        // Once a has won, b's chance is its share of what remains. With P(a) = 0.4 and P(b) = 0.3
        // this is 0.4 * 0.3 / 0.6 = 0.2; a third horse of 0.2 then gives 0.2 * 0.2 / 0.3 = 0.133
        // in Trifecta. When the horses ahead hold the whole probability nothing remains, and the
        // result is 0 instead of a division by zero.
        double rest = 1.0 - P(a);
        return rest > 0 ? P(a) * P(b) / rest : 0.0;
    }
    double Trifecta(int a, int b, int c) const {
        double rest = 1.0 - P(a) - P(b);
        return rest > 0 ? Exacta(a, b) * P(c) / rest : 0.0;
    }
};

// A record of a layout being filled; entry fields are written at their offsets.
class Record {
public:
    // Starts from the blank record and fills the header shared by all odds kinds, so callers add
    // only sale flags, entries and totals. The layout is kept by reference and must outlive the
    // Record.
    Record(const RecordLayout& layout, const Week& week, const Race& race) : layout_(layout), bytes_(layout.Blank()) {
        const bool results = week.options.phase == Phase::Results;
        Set("RecordSpec", RecordSpecOf(layout));
        // Confirmed odds once the race is run; interim odds of the card before.
        Set("DataCategory", results ? "4" : "1");
        Set("CreationDate", results ? race.date.Text() : week.created.Text());
        Set("RaceYear", race.date.Text().substr(0, 4));
        Set("RaceMonthDay", race.date.MonthDay());
        Set("VenueCode", race.venue);
        Set("MeetingNumber", Two(race.meeting));
        Set("DayNumber", Two(race.day));
        Set("RaceNumber", Two(race.number));
        // Eight digits, month and day followed by hour and minute: the post time once the race is
        // run, a fixed noon on the creation day before that.
        Set("AnnouncementTime", results ? race.date.MonthDay() + Digits(race.postTime, 4)
                                        : week.created.MonthDay() + "1200");
        Set("RegisteredCount", Two(static_cast<int>(race.runners.size())));
        Set("StarterCount", Two(race.Starters()));
    }
    Record& Set(std::string_view field, std::string_view value, std::size_t index = 0) {
        layout_.Set(bytes_, field, value, index);
        return *this;
    }
    // One entry of a block: its fields in order, at entry `index`.
    void Entry(const std::vector<const FieldDef*>& fields, std::size_t index, std::initializer_list<std::string_view> values) {
        // Values are matched to `fields` by position, so they must come in the order of the names
        // given to Block, and there must not be more of them than fields. Each is cut or padded
        // with spaces to its exact width, so the replacement never shifts the bytes behind it; an
        // empty value blanks the field.
        std::size_t k = 0;
        for (std::string_view v : values) {
            const FieldDef& f = *fields[k++];
            std::string text(v.substr(0, f.width));
            text.resize(f.width, ' ');
            bytes_.replace(f.OffsetOf(index), f.width, text);
        }
    }
    std::vector<const FieldDef*> Block(std::string_view block, std::initializer_list<std::string_view> names) const {
        std::vector<const FieldDef*> out;
        // The pointers refer into the layout. Looking the fields up once here spares a search by
        // name for each of the thousands of entries of a large kind.
        for (std::string_view n : names) out.push_back(&layout_.Find(std::string(block) + "." + std::string(n)));
        return out;
    }
    // Moves the bytes out, so it must be the last call on the Record.
    std::string Take() { return std::move(bytes_); }

private:
    const RecordLayout& layout_;
    std::string bytes_;
};

// An invented total that is the same on each run. For 16 starters, kind 0 and race 11 it is
// 16000000 + 87109 = 16087109.
long long VoteTotal(const Race& race, int kind) { return 1000000LL * race.Starters() * (kind + 1) + race.number * 7919LL; }

// The combinations of a kind in delivery order.
std::vector<std::array<int, 3>> Combinations(int size, bool ordered) {
    // The position in this list is the entry index in the record, so changing the loop order would
    // put odds under the wrong combination. The lists hold 153 unordered pairs, 306 ordered pairs,
    // 816 unordered triples or 4896 ordered triples. Pairs carry 0 as their third number.
    std::vector<std::array<int, 3>> out;
    for (int a = 1; a <= kHorses; ++a)
        for (int b = ordered ? 1 : a + 1; b <= kHorses; ++b) {
            if (b == a) continue;
            if (size == 2) {
                out.push_back({a, b, 0});
                continue;
            }
            for (int c = ordered ? 1 : b + 1; c <= kHorses; ++c)
                if (c != a && c != b) out.push_back({a, b, c});
        }
    return out;
}

struct Kind {
    const RecordLayout& (*layout)();
    int size;
    bool ordered;
    double returnRate;
};

double Probability(const Field& f, const Kind& kind, const std::array<int, 3>& c) {
    const int a = c[0], b = c[1], x = c[2];
    // An unordered ticket wins in whichever order its horses finish, so the chances of its orders
    // are added: two for a pair, six for a triple.
    if (kind.size == 2) return kind.ordered ? f.Exacta(a, b) : f.Exacta(a, b) + f.Exacta(b, a);
    if (kind.ordered) return f.Trifecta(a, b, x);
    return f.Trifecta(a, b, x) + f.Trifecta(a, x, b) + f.Trifecta(b, a, x) + f.Trifecta(b, x, a) + f.Trifecta(x, a, b) +
           f.Trifecta(x, b, a);
}

std::string CombinationOdds(const Week& week, const Race& race, const Field& field, const Kind& kind, int kindIndex) {
    const RecordLayout& layout = kind.layout();
    Record rec(layout, week, race);
    rec.Set("SaleFlag", "7");
    const auto fields = rec.Block("OddsEntries", {"Combination", "Odds", "Popularity"});
    const auto combos = Combinations(kind.size, kind.ordered);

    // Two passes are needed, because a popularity can be given only after the chances of all sold
    // combinations are known. The first pass computes them, the second writes the entries.
    std::vector<double> prob(combos.size(), -1.0);  // -1: no such combination or withdrawn
    std::vector<double> sold;
    for (std::size_t i = 0; i < combos.size(); ++i) {
        const auto& c = combos[i];
        bool exists = true, withdrawn = false;
        for (int k = 0; k < kind.size; ++k) {
            // Withdrawn may be asked only for a number that exists, hence the else.
            if (!field.Exists(c[static_cast<std::size_t>(k)])) exists = false;
            else if (field.Withdrawn(c[static_cast<std::size_t>(k)])) withdrawn = true;
        }
        if (!exists || withdrawn) continue;
        prob[i] = Probability(field, kind, c);
        sold.push_back(prob[i]);
    }
    const Ranking ranking(std::move(sold));
    const std::size_t oddsWidth = fields[1]->width, popularityWidth = fields[2]->width;
    for (std::size_t i = 0; i < combos.size(); ++i) {
        const auto& c = combos[i];
        bool exists = true;
        for (int k = 0; k < kind.size; ++k) exists = exists && field.Exists(c[static_cast<std::size_t>(k)]);
        if (!exists) continue;  // blank entry
        std::string combination;
        for (int k = 0; k < kind.size; ++k) combination += Two(c[static_cast<std::size_t>(k)]);
        // The combination exists but was skipped in the first pass, so it has a withdrawn runner.
        // A sold combination with a chance of exactly 0 does not land here and gets the highest
        // odds.
        if (prob[i] < 0) {
            rec.Entry(fields, i, {combination, std::string(oddsWidth, '*'), std::string(popularityWidth, '*')});
            continue;
        }
        rec.Entry(fields, i,
                  {combination, Digits(OddsTenths(prob[i], kind.returnRate), oddsWidth),
                   Digits(ranking.Of(prob[i]), popularityWidth)});
    }
    rec.Set("VoteTotal", Digits(VoteTotal(race, kindIndex), 11));
    return rec.Take();
}

std::string WinPlaceOdds(const Week& week, const Race& race, const Field& field) {
    Record rec(OddsO1Layout(), week, race);
    const int starters = race.Starters();
    const bool placeSold = starters >= 5;
    const bool bracketSold = starters >= 9;
    rec.Set("WinSaleFlag", "7").Set("PlaceSaleFlag", placeSold ? "7" : "0");
    rec.Set("BracketQuinellaSaleFlag", bracketSold ? "7" : "0").Set("PlacePayKey", starters >= 8 ? "3" : "2");

    // Chance of each horse to finish within the paid places.
    const int places = starters >= 8 ? 3 : 2;
    std::array<double, kHorses + 1> place{};
    for (int a = 1; a <= kHorses; ++a) {
        if (!field.Exists(a) || field.Withdrawn(a)) continue;
        // Adds up separate outcomes: first place once per horse, second once per ordered pair,
        // third once per ordered triple. No outcome is counted twice, so the sum is the chance to
        // be placed.
        place[static_cast<std::size_t>(a)] += field.P(a);
        for (int b = 1; b <= kHorses; ++b) {
            if (b == a || !field.Exists(b) || field.Withdrawn(b)) continue;
            place[static_cast<std::size_t>(b)] += field.Exacta(a, b);
            if (places < 3) continue;
            for (int c = 1; c <= kHorses; ++c)
                if (c != a && c != b && field.Exists(c) && !field.Withdrawn(c))
                    place[static_cast<std::size_t>(c)] += field.Trifecta(a, b, c);
        }
    }
    std::vector<double> placeAll;
    for (int h = 1; h <= kHorses; ++h)
        if (field.Exists(h) && !field.Withdrawn(h)) placeAll.push_back(place[static_cast<std::size_t>(h)]);
    const Ranking placeRanking(placeAll);

    const auto win = rec.Block("WinOddsTable", {"HorseNumber", "Odds", "Popularity"});
    const auto plc = rec.Block("PlaceOddsTable", {"HorseNumber", "MinOdds", "MaxOdds", "Popularity"});
    for (const Run& run : race.runners) {
        // Horse number 7 goes to entry 6. Numbers must start at 1, as 0 would wrap round to a huge
        // index.
        const std::size_t i = static_cast<std::size_t>(run.horseNumber - 1);
        if (run.scratched) {
            rec.Entry(win, i, {Two(run.horseNumber), "****", "**"});
            rec.Entry(plc, i, {Two(run.horseNumber), "****", "****", "**"});
            continue;
        }
        // Win odds and popularity are taken from the run rather than recomputed, so they agree
        // with the ones HorseRunRecord writes.
        rec.Entry(win, i, {Two(run.horseNumber), Digits(run.winOddsTenths, 4), Two(run.popularity)});
        if (!placeSold) {
            rec.Entry(plc, i, {Two(run.horseNumber), "", "", ""});
            continue;
        }
        const double pl = place[static_cast<std::size_t>(run.horseNumber)];
        const long long base = OddsTenths(pl, 0.8);
        // Gives a range around the estimate. A place chance of 0.4 has base 20, hence 16 to 26; at
        // the minimum base of 10 the low end is held at 10 and the high end is 13.
        const long long low = std::max(10LL, base * 8 / 10), high = std::max(low, base * 13 / 10);
        rec.Entry(plc, i, {Two(run.horseNumber), Digits(low, 4), Digits(high, 4), Two(placeRanking.Of(pl))});
    }

    if (bracketSold) {
        std::map<std::pair<int, int>, double> brackets;
        for (int a = 1; a <= kHorses; ++a)
            for (int b = a + 1; b <= kHorses; ++b) {
                if (!field.Exists(a) || !field.Exists(b) || field.Withdrawn(a) || field.Withdrawn(b)) continue;
                int x = race.runners[static_cast<std::size_t>(field.runner[static_cast<std::size_t>(a)])].bracket;
                int y = race.runners[static_cast<std::size_t>(field.runner[static_cast<std::size_t>(b)])].bracket;
                // Sums the chances of all runner pairs that fall into the same two brackets. The
                // smaller bracket comes first in the key, as the table lookup expects; a key such
                // as 3-3 arises only when that bracket has two runners left.
                brackets[{std::min(x, y), std::max(x, y)}] += field.Exacta(a, b) + field.Exacta(b, a);
            }
        std::vector<double> all;
        for (const auto& [k, v] : brackets) all.push_back(v);
        const Ranking ranking(all);
        const auto table = rec.Block("BracketQuinellaOddsTable", {"Combination", "Odds", "Popularity"});
        std::size_t i = 0;
        for (int x = 1; x <= 8; ++x)
            for (int y = x; y <= 8; ++y, ++i) {
                auto it = brackets.find({x, y});
                if (it == brackets.end() || it->second <= 0) continue;
                rec.Entry(table, i,
                          {std::to_string(x) + std::to_string(y), Digits(OddsTenths(it->second, 0.775), 5),
                           Two(ranking.Of(it->second))});
            }
    }
    rec.Set("WinVoteTotal", Digits(VoteTotal(race, 0), 11));
    rec.Set("PlaceVoteTotal", Digits(placeSold ? VoteTotal(race, 1) : 0, 11));
    rec.Set("BracketQuinellaVoteTotal", Digits(bracketSold ? VoteTotal(race, 2) : 0, 11));
    return rec.Take();
}

}  // namespace

std::vector<std::string> OddsRecords(const Week& week, const Race& race) {
    const Field field(race);
    static const Kind kinds[] = {
        {OddsO2Layout, 2, false, 0.775},
        {OddsO4Layout, 2, true, 0.75},
        {OddsO5Layout, 3, false, 0.75},
        {OddsO6Layout, 3, true, 0.725},
    };
    std::vector<std::string> out{WinPlaceOdds(week, race, field)};
    // Kinds 0 to 2 are used for the totals in WinPlaceOdds, so the combination pools count on from
    // 3.
    int k = 3;
    for (const Kind& kind : kinds) out.push_back(CombinationOdds(week, race, field, kind, k++));
    return out;
}

std::vector<FeedFile> MakeOddsFeed(const Week& week) {
    std::map<std::string, std::string> files;
    const char category = week.options.phase == Phase::Results ? '4' : '1';
    for (const Race& race : week.races) {
        // As delivered: O1, O2, O3 (wide odds, a kind the system skips), O4, O5, O6.
        std::string all;
        for (const std::string& r : OddsRecords(week, race)) {
            all += r;
            if (r.starts_with("O2")) all += UnusedKindRecord(week, race, "O3", category);
        }
        const std::string folder = race.special ? "TCOV" : "RCOV";
        // Appends, since the races of a day share this file. It must come before the next line,
        // which moves the bytes away.
        files[folder + "/" + folder + race.date.Text() + ".txt"] += all;
        files["0B30/" + race.RaceId() + ".txt"] = std::move(all);
    }
    std::vector<FeedFile> out;
    out.reserve(files.size());
    for (auto& [path, bytes] : files) out.push_back({path, std::move(bytes)});
    return out;
}

void WriteOddsFeed(const Week& week, const std::filesystem::path& dir) { WriteFeed(MakeOddsFeed(week), dir / "JVFEED"); }

}  // namespace gf::synth
