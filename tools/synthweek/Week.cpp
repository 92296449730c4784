/*
 * Builds a whole synthetic racing week from a seed: the card, its horses, their earlier races,
 * odds, results and payouts. MakeWeek drives everything: MakeRace lays out a race with empty
 * runners, horses and jockeys are entered, past races are filled and run, and then this week's
 * races are run. RunRace sets probabilities and odds and, when results are wanted, the finishing
 * orders that MakePayouts reads, so it must come first. One generator is shared by the main flow,
 * so adding, removing or moving a draw changes what follows it. Past races draw their layout and
 * running from generators seeded by their own ids.
 */
#include "synthweek/Week.h"

#include "synthweek/Names.h"
#include "synthweek/Random.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

namespace gf::synth {

namespace {

// Pads with zeros to at least the width and cuts nothing off: 7 in width 2 gives "07", while 123
// in width 2 stays "123".
std::string Digits(long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

// Class level of a race condition: the mean ability of its field.
double ClassLevel(const std::string& condition) {
    // These levels share the scale of Horse ability. MakeWeek centres new horses on them and
    // RunRace measures the public's estimates against them, so a changed level moves both
    // together.
    if (condition == "701" || condition == "703") return -0.8;
    if (condition == "005") return -0.3;
    if (condition == "010") return 0.2;
    if (condition == "016") return 0.6;
    return 1.0;
}

// Metres per second of an average runner on a surface, distance and going.
double BaseSpeed(const Race& r) {
    // Longer races are slower. Each step of going above '1' slows turf and jumps but speeds up
    // dirt. Turf over 1600 at going '1' gives 17.35 - 0.592 = 16.758 metres per second, about 95.5
    // seconds.
    double v;
    switch (r.surface) {
    case Surface::Turf:
        v = 17.35 - 0.00037 * r.distance;
        v -= 0.06 * (r.turfGoing - '1');
        break;
    case Surface::Dirt:
        v = 16.80 - 0.00037 * r.distance;
        v += 0.04 * (r.dirtGoing - '1');
        break;
    default:
        v = 15.30 - 0.0001 * r.distance;
        v -= 0.06 * (r.turfGoing - '1');
        break;
    }
    return v;
}

// FNV-1a: a string hash that is the same on every machine.
std::uint64_t Fnv(const std::string& s) {
    // Each byte is mixed in before the multiplication, and read as unsigned so that the result
    // does not depend on whether plain char is signed. The hash seeds the past races, so changing
    // it changes all of them.
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

// Adds a half and lets the cast cut the fraction, which rounds properly only from zero upwards:
// 7.6 becomes 8.1 and then 8.
int Round(double x) { return static_cast<int>(x + 0.5); }

// Filled by position in SetupOf, so the order of the members must match the brace lists there.
struct SizeSettings {
    int days, venues, races, minField, maxField, jockeys;
};

// Only the tiny size draws from the generator here, for its two or three races. The draw comes
// before all others in MakeWeek.
SizeSettings SetupOf(const Options& o, Rng& rng) {
    switch (o.size) {
    case Size::Tiny: return {1, 1, rng.Int(2, 3), 5, 8, 10};
    case Size::Week: return {2, 3, 12, 10, 18, 70};
    case Size::Season: return {6, 10, 12, 10, 18, 80};
    default: return {3, 3, 12, 10, 18, 80};
    }
}

// Race attributes from its place in the calendar; `rng` decides the rest.
Race MakeRace(Rng& rng, Date date, const std::string& venue, int meeting, int day, int number, bool firstVenue,
              bool thisWeek, int minField, int maxField) {
    Race r;
    r.date = date;
    r.venue = venue;
    r.meeting = meeting;
    r.day = day;
    r.number = number;
    r.thisWeek = thisWeek;
    // Weekday counts from Sunday as 0 to Saturday as 6. A third day, such as a Monday, falls to
    // '3'.
    int wd = date.Weekday();
    r.weekdayCode = wd == 6 ? '1' : wd == 0 ? '2' : '3';

    // Class by race number.
    const bool young = date.Month() >= 6;
    // Code "701" marks races for horses without a past: MakeWeek gives their runners no earlier
    // runs and never enters a horse in a past race with this code. From June on the type is "11",
    // which MakeWeek turns into runners aged two.
    if (number == 5 && firstVenue) {
        r.conditionType = young ? "11" : "12";
        r.conditionCode = "701";
    } else if (number <= 3) {
        r.conditionType = young && number == 1 ? "11" : "12";
        r.conditionCode = "703";
    } else if (number <= 8) {
        r.conditionType = rng.Chance(0.5) ? "13" : "14";
        r.conditionCode = number <= 6 ? "005" : "010";
    } else if (number == 11) {
        // Grade 'C' needs both the first venue and a Sunday. Otherwise race 11 has a 30 percent
        // chance of 'L' and else stays blank. The chance is not drawn when 'C' applies.
        r.conditionType = "13";
        r.conditionCode = "999";
        r.grade = firstVenue && wd == 0 ? 'C' : rng.Chance(0.3) ? 'L' : ' ';
    } else {
        r.conditionType = "13";
        r.conditionCode = number == 12 ? "005" : "016";
    }
    // Set after the class, because the race name depends on the grade.
    r.special = number >= 9 && number <= 11;
    if (r.special) r.name = RaceName(rng, r.grade);

    // Surface, track and distance.
    if (number >= 2 && number <= 4 && r.conditionCode != "701" && rng.Chance(0.12)) r.surface = Surface::Jumps;
    else if (number <= 3) r.surface = rng.Chance(0.6) ? Surface::Dirt : Surface::Turf;
    else r.surface = rng.Chance(0.55) ? Surface::Turf : Surface::Dirt;
    // Repeated distances are deliberate weights for Pick: 1600 stands twice among the twelve turf
    // entries and so comes up twice as often as 1400.
    static const std::vector<int> turf = {1200, 1400, 1600, 1600, 1800, 1800, 2000, 2000, 2200, 2400, 2500, 3000};
    static const std::vector<int> dirt = {1000, 1150, 1200, 1200, 1400, 1600, 1700, 1800, 1800, 1900, 2100};
    static const std::vector<int> jumps = {2750, 2880, 3000, 3110, 3200, 3300, 3390, 3570, 4100, 4250};
    static const std::vector<std::string> turfTracks = {"11", "12", "17", "18"};
    static const std::vector<std::string> dirtTracks = {"23", "24"};
    static const std::vector<std::string> jumpTracks = {"51", "52", "53", "54", "55", "56"};
    switch (r.surface) {
    case Surface::Turf:
        r.distance = rng.Pick(turf);
        r.trackCode = rng.Pick(turfTracks);
        // The string starts with two blanks, so two draws in five give no course letter.
        r.courseCategory = "  ABC"[rng.Int(0, 4)];
        r.conditionType = r.conditionType == "11" ? "11" : r.conditionType;
        break;
    case Surface::Dirt:
        r.distance = rng.Pick(dirt);
        r.trackCode = rng.Pick(dirtTracks);
        break;
    case Surface::Jumps:
        r.distance = rng.Pick(jumps);
        r.trackCode = rng.Pick(jumpTracks);
        // Jump races replace the type and code chosen by race number above. Type "14" makes
        // MakeWeek draw ages from 4 to 7, and the new code sets the class level used later.
        r.conditionType = "14";
        r.conditionCode = rng.Chance(0.6) ? "703" : "999";
        break;
    }

    // Race 1 starts at 9:50 and the others follow every 30 minutes. Race 12 comes to 590 + 330 =
    // 920 minutes, stored as the number 1520 for 15:20.
    int minutes = 9 * 60 + 50 + (number - 1) * 30;
    r.postTime = (minutes / 60) * 100 + minutes % 60;
    // The repeated digits are weights here and in the two lines below: weather '1' has five
    // chances in nine. The upper index must stay one below the string's length.
    r.weather = "111112234"[rng.Int(0, 8)];
    r.turfGoing = "11111223"[rng.Int(0, 7)];
    r.dirtGoing = "11112234"[rng.Int(0, 7)];
    int field = rng.Int(minField, maxField);
    r.runners.resize(static_cast<std::size_t>(field));
    for (int i = 0; i < field; ++i) {
        Run& run = r.runners[static_cast<std::size_t>(i)];
        // Only the numbers are set. The horse stays negative until a caller enters one, and a
        // negative horse is how MakeWeek finds a free place in a past race.
        run.horseNumber = i + 1;
    }
    // Brackets: one horse each up to 8 runners, then the last brackets take the extra horses.
    int base = field / 8, extra = field % 8, number1 = 0;
    if (field <= 8) {
        for (int i = 0; i < field; ++i) r.runners[static_cast<std::size_t>(i)].bracket = i + 1;
    } else {
        for (int b = 1; b <= 8; ++b) {
            // The extra horses go to the highest brackets. With 10 runners base is 1 and extra is
            // 2, so brackets 7 and 8 take two each; with 18 they take three each and the other six
            // take two.
            int count = base + (b > 8 - extra ? 1 : 0);
            for (int k = 0; k < count; ++k) r.runners[static_cast<std::size_t>(number1++)].bracket = b;
        }
    }
    return r;
}

// Meeting venues of a past weekend: three of the ten, fixed by the date.
std::vector<std::string> VenuesOn(std::uint64_t seed, Date saturday) {
    // Seeded by the weekend and not drawn from the main generator, so that every horse sent back
    // to the same weekend finds the same three venues in the same order.
    Rng rng(Mix(seed, static_cast<std::uint64_t>(saturday.days) * 7919));
    std::vector<std::string> all = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
    rng.Shuffle(all);
    all.resize(3);
    return all;
}

// Steps back to the latest Saturday: a Saturday gives (6 + 1) % 7 = 0 days, a Sunday 1 and a
// Friday 6.
Date SaturdayOf(Date d) { return d.Plus(-((d.Weekday() + 1) % 7)); }

// Fills order with indexes from the smallest key to the largest, so order[0] is the best. Equal
// keys keep index order. Callers give scratched runners a key of 1e9, which puts them behind all
// starters.
void Rank(std::vector<int>& order, const std::vector<double>& keys) {
    order.resize(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
}

}  // namespace

// Also the key of a past race in MakeWeek and, through Fnv, the source of its seeds. Two races
// with equal ids would be one race there.
std::string Race::RaceId() const {
    return date.Text() + venue + Digits(meeting, 2) + Digits(day, 2) + Digits(number, 2);
}

int Race::Starters() const {
    int n = 0;
    for (const auto& r : runners) n += r.scratched ? 0 : 1;
    return n;
}

double ExactaProbability(const std::vector<double>& p, int a, int b) {
    // If a wins, b takes second with its share of what is left. With chances 0.5, 0.3 and 0.2, the
    // first ahead of the second gives 0.5 * 0.3 / 0.5 = 0.3. The check avoids dividing by zero
    // when a holds all the probability.
    double rest = 1.0 - p[a];
    return rest > 0 ? p[a] * p[b] / rest : 0.0;
}

double TrifectaProbability(const std::vector<double>& p, int a, int b, int c) {
    // Carries the same idea one place further: c takes its share after both a and b are gone. In a
    // field of three this adds nothing, since the last runner is certain: 0.3 * 0.2 / 0.2 = 0.3.
    double rest2 = 1.0 - p[a] - p[b];
    return rest2 > 0 ? ExactaProbability(p, a, b) * p[c] / rest2 : 0.0;
}

namespace {

// Payout of a ticket from its probability, the pool's return rate applied: whole tens of
// yen, at least 100.
long long PayoutOf(double probability, double returnRate) {
    if (probability <= 0) return 100;
    // The stake is 100 yen. A probability of 0.13 at a rate of 0.775 gives 596 yen, cut down to
    // 590. The upper clamp is itself a whole ten, so the result keeps that form.
    long long yen = static_cast<long long>(returnRate * 100.0 / probability);
    yen = yen / 10 * 10;
    return std::clamp<long long>(yen, 100, 999999990);
}

// 1 + the number of values above `value`.
int PopularityOf(const std::vector<double>& all, double value) {
    int n = 1;
    // The small margin keeps a ticket from ranking behind itself. The winning trio adds its six
    // terms in another order than the list does, so the two sums can differ in the last bits.
    for (double v : all) n += v > value + 1e-15 ? 1 : 0;
    return n;
}

std::string Two(int n) { return Digits(n, 2); }

void MakePayouts(Race& race) {
    // Needs a race that RunRace has run with results, and at least three starters. A dead-heat
    // race needs four, which RunRace ensures by clearing the flag below five.
    const int n = static_cast<int>(race.runners.size());
    std::vector<double> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) p[i] = race.runners[i].winProbability;
    std::vector<int> byOrder;  // runner indexes of finishers by final order
    for (int i = 0; i < n; ++i)
        if (!race.runners[i].scratched) byOrder.push_back(i);
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [&](int a, int b) { return race.runners[a].arrival < race.runners[b].arrival; });
    const int starters = static_cast<int>(byOrder.size());
    // Sorted by arrival, which stays distinct even in a dead heat. The runner sharing third is
    // therefore the fourth entry, and thirdToo is -1 when there is none.
    const int first = byOrder[0], second = byOrder[1], third = byOrder[2];
    const int thirdToo = race.deadHeatRace ? byOrder[3] : -1;
    auto num = [&](int i) { return race.runners[i].horseNumber; };
    Payouts& out = race.payouts;

    // Probabilities of every ordered triple, pair and place, once.
    std::vector<double> top2(static_cast<std::size_t>(n), 0.0), top3(static_cast<std::size_t>(n), 0.0);
    std::vector<double> pairTop3(static_cast<std::size_t>(n * n), 0.0), trif, trio, exacta, quinella, wide;
    for (int a = 0; a < n; ++a) {
        // Scratched runners have probability zero and are left out throughout, so they neither
        // form tickets nor count in a popularity.
        if (p[a] <= 0) continue;
        for (int b = 0; b < n; ++b) {
            if (b == a || p[b] <= 0) continue;
            double e = ExactaProbability(p, a, b);
            exacta.push_back(e);
            if (a < b) quinella.push_back(e + ExactaProbability(p, b, a));
            // Each ordered pair counts for both its runners, so top2 becomes the chance of
            // finishing first or second.
            top2[a] += e;
            top2[b] += e;
            for (int c = 0; c < n; ++c) {
                if (c == a || c == b || p[c] <= 0) continue;
                double t = TrifectaProbability(p, a, b, c);
                trif.push_back(t);
                // Only the third runner is credited here. The chance of the first two places is
                // added from top2 after the loops, when top2 is complete.
                top3[c] += t;
                // A cell holds the chance that both runners finish in the first three with the
                // row's runner ahead. The chance of a wide ticket is therefore the sum of the two
                // mirrored cells.
                pairTop3[a * n + b] += t;
                pairTop3[a * n + c] += t;
                pairTop3[b * n + c] += t;
            }
        }
    }
    for (int a = 0; a < n; ++a) {
        top3[a] += top2[a];
        for (int b = a + 1; b < n; ++b)
            if (p[a] > 0 && p[b] > 0) wide.push_back(pairTop3[a * n + b] + pairTop3[b * n + a]);
    }
    auto trioOf = [&](int a, int b, int c) {
        return TrifectaProbability(p, a, b, c) + TrifectaProbability(p, a, c, b) + TrifectaProbability(p, b, a, c) +
               TrifectaProbability(p, b, c, a) + TrifectaProbability(p, c, a, b) + TrifectaProbability(p, c, b, a);
    };
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                if (p[a] > 0 && p[b] > 0 && p[c] > 0) trio.push_back(trioOf(a, b, c));

    // Tickets without order list the horse numbers from low to high: runners 11, 3 and 7 give
    // "030711". Exacta and trifecta keep the finishing order instead.
    auto sorted = [&](std::vector<int> v) {
        std::sort(v.begin(), v.end(), [&](int a, int b) { return num(a) < num(b); });
        std::string s;
        for (int i : v) s += Two(num(i));
        return s;
    };

    const Run& w = race.runners[first];
    // The win payout comes from the published odds, not from PayoutOf, so the two agree: odds of
    // 34 tenths pay 340 yen.
    out.win.push_back({Two(num(first)), static_cast<long long>(w.winOddsTenths) * 10, w.popularity});

    std::vector<int> placed;
    // From eight starters three places pay, from five to seven two, and below five none. Scratched
    // runners do not count. The probabilities used below switch from top3 to top2 at the same
    // limit of eight.
    if (starters >= 8) placed = {first, second, third};
    else if (starters >= 5) placed = {first, second};
    if (starters >= 8 && thirdToo >= 0) placed.push_back(thirdToo);
    const std::vector<double>& placeP = starters >= 8 ? top3 : top2;
    std::vector<double> placeAll;
    for (int i = 0; i < n; ++i)
        if (p[i] > 0) placeAll.push_back(placeP[i]);
    for (int i : placed) out.place.push_back({Two(num(i)), PayoutOf(placeP[i], 0.8), PopularityOf(placeAll, placeP[i])});

    out.bracketQuinellaSold = starters >= 9;
    if (out.bracketQuinellaSold) {
        std::map<std::pair<int, int>, double> brackets;
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) {
                if (p[a] <= 0 || p[b] <= 0) continue;
                // The lower bracket goes first, so a pair has one key whichever runner is ahead.
                // Two runners of one bracket give a key such as 7 and 7, which is a valid ticket.
                int x = std::min(race.runners[a].bracket, race.runners[b].bracket);
                int y = std::max(race.runners[a].bracket, race.runners[b].bracket);
                brackets[{x, y}] += ExactaProbability(p, a, b) + ExactaProbability(p, b, a);
            }
        std::vector<double> all;
        for (auto& [k, v] : brackets) all.push_back(v);
        int x = std::min(race.runners[first].bracket, race.runners[second].bracket);
        int y = std::max(race.runners[first].bracket, race.runners[second].bracket);
        double v = brackets[{x, y}];
        out.bracketQuinella.push_back({std::to_string(x) + std::to_string(y), PayoutOf(v, 0.775), PopularityOf(all, v)});
    }

    double q = ExactaProbability(p, first, second) + ExactaProbability(p, second, first);
    out.quinella.push_back({sorted({first, second}), PayoutOf(q, 0.775), PopularityOf(quinella, q)});

    // In a dead heat for third, five pairs pay. The two thirds are not paired with each other.
    std::vector<std::pair<int, int>> widePairs = {{first, second}, {first, third}, {second, third}};
    if (thirdToo >= 0) {
        widePairs.push_back({first, thirdToo});
        widePairs.push_back({second, thirdToo});
    }
    if (starters >= 8 || thirdToo >= 0) {
        for (auto [a, b] : widePairs) {
            double v = pairTop3[a * n + b] + pairTop3[b * n + a];
            out.wide.push_back({sorted({a, b}), PayoutOf(v, 0.775), PopularityOf(wide, v)});
        }
    }

    double e = ExactaProbability(p, first, second);
    out.exacta.push_back({Two(num(first)) + Two(num(second)), PayoutOf(e, 0.75), PopularityOf(exacta, e)});

    for (int c : {third, thirdToo}) {
        if (c < 0) continue;
        double t = trioOf(first, second, c);
        out.trio.push_back({sorted({first, second, c}), PayoutOf(t, 0.75), PopularityOf(trio, t)});
    }
    for (int c : {third, thirdToo}) {
        if (c < 0) continue;
        double t = TrifectaProbability(p, first, second, c);
        out.trifecta.push_back(
            {Two(num(first)) + Two(num(second)) + Two(num(c)), PayoutOf(t, 0.725), PopularityOf(trif, t)});
    }
}

// The race as run: strengths, the public's odds, times, orders, corners and closing times.
void RunRace(Race& race, const Week& week, Rng& rng, bool withResults) {
    const int n = static_cast<int>(race.runners.size());
    const double level = ClassLevel(race.conditionCode);
    std::vector<double> estimate(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Run& run = race.runners[i];
        double ability;
        int style;
        if (run.horse >= 0) {
            const Horse& h = week.horses[run.horse];
            ability = h.ability;
            // Abilities hold for the horse's own surface and best distance. Another surface costs
            // 0.4, or 1.0 over jumps, and every 400 metres away from the best distance costs 0.25.
            if (h.surface != race.surface) ability -= race.surface == Surface::Jumps ? 1.0 : 0.4;
            ability -= 0.25 * std::abs(h.bestDistance - race.distance) / 400.0;
            style = h.style;
        } else {
            // A place that no horse of the week took is still a runner, with an ability drawn
            // around the level of the class.
            ability = level + 0.5 * rng.Normal();
            style = rng.Int(1, 4);
        }
        // Strength is the form of the day and decides the times. The estimate blurs it again for
        // the public, so the favourite is often but not always the strongest.
        run.strength = ability + 0.35 * rng.Normal();
        estimate[i] = run.strength + 0.3 * rng.Normal();
        run.corners = {style, 0, 0, 0};  // style kept here until the corners are known
    }

    // The public's win probabilities and odds.
    double total = 0;
    std::vector<double> weight(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        if (race.runners[i].scratched) continue;
        // The fourth power spreads the field: an estimate one above the level gives 1.4 to the
        // fourth, about 3.84, against 1 for an average runner. The floor of 0.1 keeps every weight
        // positive, so no starter has a zero chance.
        double s = std::max(0.1, 1.0 + 0.4 * (estimate[i] - level));
        weight[i] = s * s * s * s;
        total += weight[i];
    }
    std::vector<double> oddsKey(static_cast<std::size_t>(n), 1e9);
    for (int i = 0; i < n; ++i) {
        Run& run = race.runners[i];
        run.winProbability = total > 0 ? weight[i] / total : 0;
        // A scratched runner has probability zero, so it must leave before the division below.
        if (run.scratched) continue;
        // Odds are in tenths after a return rate of 0.8: a probability of 0.25 gives 32, or 3.2
        // times the stake. The clamp keeps them between 1.1 and 999.9.
        run.winOddsTenths = std::clamp(static_cast<int>(0.8 / run.winProbability * 10), 11, 9999);
        // The tiny addition gives equal odds to the lower runner index first. It is far below one
        // tenth, so it never reorders different odds.
        oddsKey[i] = run.winOddsTenths + i * 1e-6;
    }
    std::vector<int> order;
    Rank(order, oddsKey);
    for (int k = 0; k < n; ++k)
        if (!race.runners[order[k]].scratched) race.runners[order[k]].popularity = k + 1;
    if (!withResults) return;

    // Times from strength; orders from times.
    const double base = BaseSpeed(race);
    std::vector<double> seconds(static_cast<std::size_t>(n), 1e9);
    for (int i = 0; i < n; ++i) {
        if (race.runners[i].scratched) continue;
        // One point of strength is worth 1.2 percent of speed.
        double v = base * (1.0 + 0.012 * race.runners[i].strength);
        seconds[i] = race.distance / v;
    }
    Rank(order, seconds);
    const int starters = race.Starters();
    // The fourth runner takes the third's time, and the order is not ranked again, so the two keep
    // separate arrivals. With fewer than five starters the flag is cleared, and MakePayouts relies
    // on that.
    if (race.deadHeatRace && starters >= 5) seconds[order[3]] = seconds[order[2]];
    else race.deadHeatRace = false;
    std::vector<double> early(static_cast<std::size_t>(n), 1e9);
    for (int k = 0; k < starters; ++k) {
        Run& run = race.runners[order[k]];
        run.arrival = k + 1;
        run.finalOrder = k + 1;
        run.timeTenths = Round(seconds[order[k]] * 10);
        if (race.deadHeatRace && k == 3) {
            run.finalOrder = 3;
            run.deadHeat = true;
            race.runners[order[2]].deadHeat = true;
        }
        // Read the style here, before the last loop overwrites the corners with positions.
        int style = run.corners[0];
        double v = race.distance / seconds[order[k]];
        // The last metres are run faster than the race average, more so for higher styles: the
        // factor is 1.032 for style 1 and 1.068 for style 4, before noise. The same style places
        // runners further back early on.
        double closing = 1.02 + 0.012 * style + 0.008 * rng.Normal();
        // The cap leaves at least 15 seconds for the rest of the race, so a closing time cannot
        // reach the whole time.
        run.last3f = std::min(Round(600.0 / (v * closing) * 10), run.timeTenths - 150);
        run.last4f = std::min(Round(800.0 / (v * (closing - 0.01)) * 10), run.timeTenths - 100);
        early[order[k]] = style + 0.8 * rng.Normal();
    }
    std::vector<int> earlyOrder;
    Rank(earlyOrder, early);
    std::vector<int> earlyPos(static_cast<std::size_t>(n), 0);
    // Scratched runners rank behind the starters and keep position 0.
    for (int k = 0; k < starters; ++k) earlyPos[earlyOrder[k]] = k + 1;
    const bool sprint = race.distance < 1400;
    for (int i = 0; i < n; ++i) {
        Run& run = race.runners[i];
        if (run.scratched) {
            run.corners = {0, 0, 0, 0};
            continue;
        }
        int e = earlyPos[i], f = run.arrival;
        // Positions move from the early order towards the finish. A runner 10th early and 2nd at
        // the end is 8th at the third corner (7.6) and 5th at the fourth (5.2). Rounding can give
        // two runners the same position.
        int c3 = std::clamp(Round(0.7 * e + 0.3 * f), 1, starters);
        int c4 = std::clamp(Round(0.4 * e + 0.6 * f), 1, starters);
        run.corners = {sprint ? 0 : e, sprint ? 0 : e, c3, c4};
    }
}

int PastRunCount(Rng& rng, bool newcomer, Size size) {
    // Newcomers return before the draw. Of the others 6 percent have no runs and 10 percent have
    // one or two.
    if (newcomer) return 0;
    double r = rng.Unit();
    if (r < 0.06) return 0;
    if (r < 0.16) return rng.Int(1, 2);
    return size == Size::Tiny ? rng.Int(4, 8) : rng.Int(4, 20);
}

}  // namespace

Week MakeWeek(const Options& options) {
    Week week;
    week.options = options;
    Rng rng(options.seed);
    SizeSettings sizes = SetupOf(options, rng);
    if (options.days > 0) sizes.days = options.days;

    // The week: a Saturday between 2024 and 2028 (a three-day week ends on the Monday).
    int year = 2024 + rng.Int(0, 4);
    // Days 1 to 20 exist in every month, and at most six steps lead to Saturday, so the start
    // stays in the drawn month.
    Date start = Date::Of(year, rng.Int(1, 11), rng.Int(1, 20));
    while (start.Weekday() != 6) start = start.Plus(1);
    for (int d = 0; d < sizes.days; ++d) week.days.push_back(start.Plus(d));
    week.created = start.Plus(-2);

    std::vector<std::string> venues = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
    rng.Shuffle(venues);
    venues.resize(static_cast<std::size_t>(sizes.venues));
    std::sort(venues.begin(), venues.end());
    week.venues = venues;

    MakePeople(week, rng, sizes.jockeys);

    // This week's races.
    for (std::size_t v = 0; v < venues.size(); ++v) {
        int meeting = rng.Int(1, 5);
        // A meeting's first day is 1, 3, 5 or 7, so Saturdays get odd day numbers and Sundays even
        // ones, as for the past races below.
        int firstDay = rng.Int(0, 3) * 2 + 1;
        for (int d = 0; d < sizes.days; ++d)
            for (int number = 1; number <= sizes.races; ++number)
                week.races.push_back(MakeRace(rng, week.days[d], venues[v], meeting, firstDay + d, number, v == 0, true,
                                              sizes.minField, sizes.maxField));
    }
    // The races were made venue by venue. This order fixes which draws each race gets next, and
    // the race positions used later for dead heats and withdrawals.
    std::stable_sort(week.races.begin(), week.races.end(), [](const Race& a, const Race& b) {
        return std::tie(a.date, a.venue, a.number) < std::tie(b.date, b.venue, b.number);
    });

    // A horse for every runner, a distinct jockey for every runner of a race.
    for (Race& race : week.races) {
        const double level = ClassLevel(race.conditionCode);
        // A shuffled list handed out from the front gives each runner a different jockey as long
        // as there are at least as many jockeys as runners. For jumps, those with qualification
        // other than '2' move to the front and keep their shuffled order.
        std::vector<int> jockeys(week.jockeys.size());
        std::iota(jockeys.begin(), jockeys.end(), 0);
        rng.Shuffle(jockeys);
        if (race.surface == Surface::Jumps)
            std::stable_partition(jockeys.begin(), jockeys.end(),
                                  [&](int j) { return week.jockeys[j].qualification != '2'; });
        for (std::size_t i = 0; i < race.runners.size(); ++i) {
            Run& run = race.runners[i];
            int age = race.conditionType == "11" ? 2 : race.conditionType == "12" ? 3
                      : race.conditionType == "13"  ? rng.Int(3, 6)
                                                    : rng.Int(4, 7);
            Horse h = NewHorse(week, rng, race.date.Year() - age);
            h.ability = level + 0.5 * rng.Normal();
            h.surface = race.surface == Surface::Jumps ? Surface::Jumps
                        : rng.Chance(0.8)              ? race.surface
                                                       : (race.surface == Surface::Turf ? Surface::Dirt : Surface::Turf);
            // Best distances lie up to 400 metres either side of the race: 1600 gives 1200 to
            // 2000. The clamp holds long jump races at 3600.
            h.bestDistance = std::clamp(race.distance + 200 * rng.Int(-2, 2), 1000, 3600);
            // The index is the list's size before the horse is added, so this must stay ahead of
            // the push_back.
            run.horse = static_cast<int>(week.horses.size());
            run.age = age;
            run.jockey = jockeys[i % jockeys.size()];
            run.weightCarried = (race.surface == Surface::Jumps ? 600 : age == 2 ? 550 : 570) - (h.sex == '2' ? 20 : 0) -
                                10 * rng.Int(0, 2);
            run.bodyWeight = h.bodyWeight;
            week.horses.push_back(h);
        }
    }
    week.pastRuns.assign(week.horses.size(), {});

    // Past runs: each horse's runs at fortnightly to two-monthly gaps over the two years
    // before, in past races shared between the horses that met in them.
    const Date limit = week.days[0].Plus(-730);
    // References into a map stay valid while other races are added. The keys also give the date
    // order needed below. Until the races have their final positions, runs are noted by id and
    // slot.
    std::map<std::string, Race> past;
    std::vector<std::vector<std::pair<std::string, int>>> runsById(week.horses.size());
    for (const Race& race : week.races) {
        for (const Run& entry : race.runners) {
            const Horse& h = week.horses[entry.horse];
            int count = PastRunCount(rng, race.conditionCode == "701", options.size);
            // The walk starts two to six weeks before this week and goes back at least two weeks
            // each time, so a horse cannot meet the same past race twice.
            Date saturday = SaturdayOf(week.days[0]).Plus(-7 * rng.Int(2, 6));
            for (int j = 0; j < count; ++j) {
                Date date = saturday.Plus(rng.Chance(0.5) ? 0 : 1);
                // Dates only go back, so the first one before the limit, or before June of the
                // year the horse turns two, ends the history.
                if (date < limit || date.Year() - h.birthDate.Year() < 2 ||
                    (date.Year() - h.birthDate.Year() == 2 && date.Month() < 6))
                    break;
                auto venuesThen = VenuesOn(options.seed, saturday);
                int v = rng.Int(0, 2);
                // Meeting and day follow from the date and are not drawn. Horses at the same venue
                // on the same day thus build equal ids and can meet in one race.
                int meeting = 1 + (saturday.days / 56) % 5;
                int day = 1 + (saturday.days / 7) % 4 * 2 + (date.Weekday() == 0 ? 1 : 0);
                int startNumber = rng.Int(1, 12);
                Race* chosen = nullptr;
                std::string chosenId;
                for (int t = 0; t < 24 && !chosen; ++t) {
                    // Walks round the twelve races from the start number: 11, 12, 1, 2 and so on.
                    // The first round wants a fitting surface, the second takes any.
                    int number = (startNumber + t - 1) % 12 + 1;
                    Race probe;
                    probe.date = date;
                    probe.venue = venuesThen[v];
                    probe.meeting = meeting;
                    probe.day = day;
                    probe.number = number;
                    std::string id = probe.RaceId();
                    auto it = past.find(id);
                    if (it == past.end()) {
                        // Seeded by the id alone beside the week's seed, so the race is the same
                        // whichever horse reaches it first.
                        Rng raceRng(Mix(options.seed, Fnv(id)));
                        it = past.emplace(id, MakeRace(raceRng, date, venuesThen[v], meeting, day, number, v == 0,
                                                       false, 8, 18))
                                 .first;
                    }
                    Race& candidate = it->second;
                    bool free = std::any_of(candidate.runners.begin(), candidate.runners.end(),
                                            [](const Run& r) { return r.horse < 0; });
                    // A jumper may also take flat races in the first round from its fourth run
                    // back, so its older runs can be on the flat.
                    bool fits = t >= 12 || candidate.surface == h.surface ||
                                (h.surface == Surface::Jumps && candidate.surface != Surface::Jumps && j >= 3);
                    if (free && fits && candidate.conditionCode != "701") {
                        chosen = &candidate;
                        chosenId = id;
                    }
                }
                // If both rounds find no place, the horse has no run that weekend, and the attempt
                // still counts.
                if (chosen) {
                    std::vector<int> freeSlots;
                    for (std::size_t s = 0; s < chosen->runners.size(); ++s)
                        if (chosen->runners[s].horse < 0) freeSlots.push_back(static_cast<int>(s));
                    int slot = rng.Pick(freeSlots);
                    Run& run = chosen->runners[static_cast<std::size_t>(slot)];
                    run.horse = entry.horse;
                    run.age = date.Year() - h.birthDate.Year();
                    run.jockey = rng.Int(0, static_cast<int>(week.jockeys.size()) - 1);
                    run.weightCarried = 540 + 10 * rng.Int(0, 3) - (h.sex == '2' ? 20 : 0);
                    runsById[entry.horse].push_back({chosenId, slot});
                }
                saturday = saturday.Plus(-7 * rng.Int(2, 8));
            }
        }
    }

    // Past races in date order, run; the body weights of each horse follow its runs.
    std::map<std::string, int> index;
    for (auto& [id, race] : past) {
        // The same race whoever met it first: its own random source.
        Rng raceRng(Mix(options.seed, Fnv(id) + 1));
        RunRace(race, week, raceRng, true);
        // Record the position before the race is added, since it equals the current size.
        index[id] = static_cast<int>(week.pastRaces.size());
        week.pastRaces.push_back(std::move(race));
    }
    for (std::size_t h = 0; h < runsById.size(); ++h) {
        auto& runs = runsById[h];
        std::reverse(runs.begin(), runs.end());  // oldest first
        // Starts two lower for each run, so that the weight can climb towards the horse's own: 480
        // with ten runs starts at 460.
        int weight = week.horses[h].bodyWeight - 2 * static_cast<int>(runs.size());
        for (auto& [id, slot] : runs) {
            Run& run = week.pastRaces[index[id]].runners[static_cast<std::size_t>(slot)];
            int next = std::clamp(weight + rng.Int(-6, 8), 380, 580);
            // The first run has no earlier weight to compare with and shows 0. This check must
            // come before the run is added to pastRuns.
            run.weightChange = week.pastRuns[h].empty() ? 0 : next - weight;
            run.bodyWeight = next;
            weight = next;
            week.pastRuns[h].push_back({index[id], slot});
        }
        week.horses[h].bodyWeight = weight;
    }

    // This week: odds for the card; results when the phase has them, with a shared third
    // place and a withdrawn runner in a few races of the larger weeks.
    const bool results = options.phase == Phase::Results;
    for (std::size_t r = 0; r < week.races.size(); ++r) {
        Race& race = week.races[r];
        for (Run& run : race.runners) {
            const auto& runs = week.pastRuns[run.horse];
            int last = runs.empty() ? week.horses[run.horse].bodyWeight
                                    : week.pastRaces[runs.back().first].runners[runs.back().second].bodyWeight;
            run.bodyWeight = std::clamp(last + rng.Int(-8, 8), 380, 580);
            // Taken after the clamp, so the printed weight and change always match the last run's
            // weight.
            run.weightChange = runs.empty() ? 0 : run.bodyWeight - last;
        }
        if (results && options.size != Size::Tiny) {
            // Both marks must be set before RunRace, which leaves scratched runners out of the
            // odds and finish and applies the shared third place. Counting from 0, races 5, 22 and
            // 39 get a dead heat, and 7, 20 and 33 a withdrawal.
            race.deadHeatRace = r % 17 == 5;
            if (r % 13 == 7) race.runners[static_cast<std::size_t>(rng.Int(0, static_cast<int>(race.runners.size()) - 1))]
                                 .scratched = true;
        }
        RunRace(race, week, rng, results);
        race.run = results;
        if (results) MakePayouts(race);
    }
    return week;
}

}  // namespace gf::synth
