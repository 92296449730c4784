#include "synthweek/FactorSet.h"

#include "common/FileIo.h"
#include "common/Numbers.h"
#include "expanded/FactorTable.h"
#include "synthweek/Feed.h"
#include "synthweek/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace gf::synth {
namespace {

std::string Pad0(long long value, int width) {
    char text[40];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    std::string s = text;
    return s.size() > static_cast<std::size_t>(width) ? s.substr(s.size() - static_cast<std::size_t>(width)) : s;
}

double Clamp(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }

// A uniform jitter in [-a, a].
double Jitter(Rng& rng, double a) { return a * (2.0 * rng.Unit() - 1.0); }

struct Category {
    std::string code;
    double weight;  // whole-race weight in km/h; closing and pace follow from it
};

// One item's category list; a code offered twice keeps its first position only.
class ItemList {
public:
    void Add(std::string code, double weight) {
        if (seen_.insert(code).second) items_.push_back({std::move(code), weight});
    }
    const std::vector<Category>& Items() const { return items_; }

private:
    std::vector<Category> items_;
    std::set<std::string> seen_;
};

const char kGrades[] = " ABCDEFGHL";

// Age in months behind an item-12 month code: codes above 42 stand for three months each.
int MonthsOf(int code) { return code <= 42 ? code : (code - 29) * 3; }

// The category lists of one surface with their whole-race weights.
std::array<ItemList, 31> MakeLists(gf::Surface surface, Rng& rng) {
    std::array<ItemList, 31> item;
    const bool jumps = surface == gf::Surface::Jumps;
    const double level = surface == gf::Surface::Turf ? 60.5 : surface == gf::Surface::Dirt ? 58.5 : 54.0;

    // 1: the race year carries the level; the typical year comes first (the fill-in target).
    item[1].Add("2024", level);
    for (int y = 2011; y <= 2030; ++y) item[1].Add(std::to_string(y), level + Jitter(rng, 0.15));

    // 2: course and draw, every venue, so the venue-6 rows exist for every combination.
    const std::string venues = "123456789A";
    for (char v : venues)
        for (char w : std::string("12")) {
            for (int hn = 1; hn <= 18; ++hn)
                item[2].Add(std::string{v, w} + Pad0(hn, 2) + "10", (9.5 - hn) * 0.012 + Jitter(rng, 0.05));
            for (const char* tt : {"11", "12", "17", "18"})
                for (int b = 1; b <= 8; ++b)
                    item[2].Add(std::string{v, w} + std::to_string(b) + tt, (4.5 - b) * 0.02 + Jitter(rng, 0.05));
            for (int b = 1; b <= 8; ++b)
                item[2].Add(std::string{v, w} + std::to_string(b), (4.5 - b) * 0.02 + Jitter(rng, 0.05));
        }
    for (char v : venues)
        for (int tt : {13, 14, 15, 16, 19, 20, 51, 52, 53, 54, 55, 56, 57, 58, 59})
            for (char w : std::string("12")) item[2].Add(std::string{v} + std::to_string(tt) + w, Jitter(rng, 0.1));

    // 3: distance change against the previous valid run; first runs by their condition.
    for (char g : std::string(kGrades))
        for (char s : std::string("123AB"))
            for (char c : std::string("D21"))
                item[3].Add(std::string{g, s, c}, (c == '2' ? -0.05 : c == '1' ? 0.05 : 0.0) + Jitter(rng, 0.05));
    for (int cond = 0; cond <= 999; ++cond)
        for (char d : std::string("12")) item[3].Add(Pad0(cond, 3) + "0" + d, Jitter(rng, 0.1));

    // 4: weight carried (tenths of a kilogram), falling with weight.
    for (int wc = 400; wc <= 700; ++wc) item[4].Add(std::to_string(wc), Clamp(-0.004 * (wc - 550), -1.0, 1.0));

    // 5: career prize class, mildly rising.
    item[5].Add("00", -0.2);
    for (int b = 1; b <= 66; ++b) item[5].Add(std::to_string(b), Clamp(0.01 * (b - 30), -0.4, 0.4));

    // 6: race symbol (two characters).
    const std::string symbolChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    item[6].Add("  ", 0.0);
    for (char a : symbolChars)
        for (char b : symbolChars) item[6].Add(std::string{a, b}, Jitter(rng, 0.1));

    // 7: jockey rating "10" to "19".
    for (int c = 10; c <= 19; ++c) item[7].Add(std::to_string(c), -0.5 + (c - 10) / 9.0);

    // 8: horse rating, rising.
    for (int c = 0; c <= 249; ++c) item[8].Add(std::to_string(c), Clamp((c - 12) * 0.1, -1.2, 1.3));

    // 9: career run number: a little better with some experience, worse late.
    for (int n = 1; n <= 60; ++n)
        item[9].Add(Pad0(n, 3), n < 3 ? -0.1 : n <= 15 ? 0.1 : Clamp(0.1 - 0.01 * (n - 15), -0.3, 0.1));

    // 10: weight ratio.
    item[10].Add("100", 0.0);
    for (int b = 96; b <= 114; b += 2) {
        item[10].Add(Pad0(b, 3), -0.01 * (b - 104) + Jitter(rng, 0.03));
        if (b + 200 != 300) item[10].Add(Pad0(b + 200, 3), -0.01 * (b - 104) - 0.05 + Jitter(rng, 0.03));
    }

    // 11: body weight class, a mild hump at 480 kg.
    for (int b = 50; b <= 70; ++b)
        if (b != 51) item[11].Add(std::to_string(b), Clamp(0.3 - 0.006 * (b - 60) * (b - 60), -0.5, 0.3));

    // 12: age in months and sex: male first, then female, then the rest (positions matter to
    // the month-age charts).
    const int firstMonth = jumps ? 40 : 27;
    for (char sex : std::string("123"))
        for (int m = (sex == '3' && !jumps ? 34 : firstMonth); m <= 59; ++m) {
            double w = Clamp(0.2 - 0.02 * std::abs(MonthsOf(m) - 42), -0.8, 0.2) - (sex == '2' ? 0.2 : 0.0);
            item[12].Add(std::string{sex} + Pad0(m, 2), w);
        }

    // 13: sire rating.
    item[13].Add("00", 0.0);
    for (int c = 0; c <= 99; ++c) item[13].Add(std::to_string(c), Clamp(0.01 * (c - 55), -0.3, 0.3));

    // 14: interval and venue.
    for (char flag : std::string("12")) {
        item[14].Add(std::string{flag} + "1020", -0.1);
        for (int e = 1; e <= 78; ++e) {
            double w = e <= 1 ? -0.05 : e <= 6 ? 0.1 : e <= 26 ? 0.0 : -0.3;
            item[14].Add(std::string{flag} + Pad0(1000 + 10 * e, 4), w + (flag == '1' ? 0.05 : 0.0));
        }
    }

    // 15: odds of the previous valid run: the public's favourites were the better horses.
    for (int c = 0; c <= 40; ++c) item[15].Add(std::to_string(c), Clamp((25 - c) * 0.05, -0.8, 0.8));

    // 16: sire going rating.
    for (char going : std::string("1234"))
        for (int r = 0; r <= 249; ++r) item[16].Add(std::string{going} + std::to_string(r), Jitter(rng, 0.15));

    // 17 and 29: the previous run against its prediction; faster than predicted is better.
    for (int c = 0; c <= 15; ++c) {
        item[17].Add(std::to_string(c), Clamp((c - 10) * 0.12, -1.0, 0.6));
        item[29].Add(std::to_string(c), Clamp((c - 10) * 0.1, -1.0, 0.5));
    }

    // 18: jockey age class and apprentice category.
    for (const char* age : {"20", "23", "28", "33", "38", "43"})
        for (char a : std::string("0123 ")) item[18].Add(std::string("0") + age + a, Jitter(rng, 0.1));

    // 19: trainer rating "10" to "110".
    for (int r = 0; r <= 10; ++r) item[19].Add("1" + std::to_string(r), 0.02 * r - 0.1);

    // 20: sire surface rating.
    item[20].Add("0", 0.0);
    for (int c = -60; c <= -1; ++c) item[20].Add(std::to_string(c), -0.1);
    for (int c = 25; c <= 46; ++c) item[20].Add(std::to_string(c), 0.01 * (c - 35));

    // 21: race number and grade (grade alone over jumps and on dirt 25 to 29).
    for (int n = 1; n <= 12; ++n)
        for (char g : std::string(kGrades)) item[21].Add(Pad0(n, 2) + g, Jitter(rng, 0.1));
    for (char g : std::string(kGrades)) item[21].Add(std::string{g}, Jitter(rng, 0.1));

    // 22: distance: sprints are run faster.
    for (int d = 1000; d <= 4250; d += 50) {
        double w;
        if (surface == gf::Surface::Turf)
            w = Clamp(1.0 - (d - 1200) * (2.5 / 1200.0), -2.0, 1.5);
        else if (surface == gf::Surface::Dirt)
            w = Clamp(1.5 - (d - 1200) * (2.3 / 600.0), -2.0, 2.0);
        else
            w = d <= 2800 ? 0.3 : d <= 2900 ? 0.1 : d <= 3500 ? -0.2 : -0.5;
        item[22].Add(std::to_string(d), w);
    }

    // 23: sire distance rating, collapsed as the item collapses its codes.
    for (char cls : std::string("123"))
        for (int r = 0; r <= 249; ++r) {
            int n = std::stoi(std::string{cls} + std::to_string(r));
            std::string code = std::string{cls} + std::to_string(r);
            if (n == 0 || n == 10 || n == 20 || n == 30) code = "10";
            else if (n >= 110 && n <= 130) code = "19";
            else if (n >= 210 && n <= 230) code = "29";
            else if (n >= 310 && n <= 330) code = "39";
            item[23].Add(code, Jitter(rng, 0.1));
        }

    // 24: horse number (draw), small.
    for (int hn = 0; hn <= 18; ++hn) item[24].Add(Pad0(hn, 2) + "1", (9.0 - hn) * 0.01);
    for (int hn = 0; hn <= 14; ++hn) item[24].Add(Pad0(hn, 2), (7.0 - hn) * 0.01);

    // 25: horse symbol, or birth month.
    for (int s = 1; s <= 99; ++s) item[25].Add(Pad0(s, 2), Jitter(rng, 0.05));
    for (int m = 1; m <= 12; ++m) item[25].Add(Pad0(m, 2) + "1", Jitter(rng, 0.05));

    // 26: time difference of the previous valid run: winners by a margin are better.
    const double won[] = {0.3, 0.35, 0.4, 0.45, 0.55, 0.7};
    for (int c = 1; c <= 6; ++c) item[26].Add(Pad0(c, 4), won[c - 1]);
    item[26].Add("0007", 0.25);
    for (int c = 8; c <= 57; ++c) item[26].Add(Pad0(c, 4), Clamp(0.2 - 0.03 * (c - 7), -1.0, 0.2));
    item[26].Add("0099", 0.0);
    // Runner-up by no time at all: "+" and the margin code (letters, lengths, fractions).
    for (char c : symbolChars) item[26].Add(std::string("+") + c + "  ", 0.25);
    for (const char* margin : {"   ", "Z12", "012", "034", "112", "114", "134", "212"})
        item[26].Add(std::string("+") + margin, 0.25);

    // 27: meeting and day.
    for (int m = 1; m <= 10; ++m)
        for (int d = 1; d <= 12; ++d) item[27].Add(Pad0(m, 2) + Pad0(d, 2), Jitter(rng, 0.05));

    // 28: field size.
    for (int n = 8; n <= 18; ++n) item[28].Add(Pad0(n, 2), (12 - n) * 0.01);

    // 30: horse statistics: record numbers "1" to "19", or two digits.
    for (int n = 1; n <= 19; ++n) item[30].Add(std::to_string(n), Jitter(rng, 0.05));
    for (int n = 0; n <= 99; ++n) item[30].Add(Pad0(n, 2), Jitter(rng, 0.05));
    return item;
}

// A weight as the files hold it: three decimals, no negative zero.
std::string WeightText(double w) {
    double r = std::round(w * 1000.0) / 1000.0;
    if (r == 0.0) r = 0.0;
    return FormatSingle(static_cast<float>(r));
}

void WriteSurface(const std::filesystem::path& appFolder, gf::Surface surface, std::uint64_t seed) {
    Rng rng(Mix(seed, 0xFAC7 + static_cast<std::uint64_t>(surface)));
    const auto lists = MakeLists(surface, rng);
    const bool jumps = surface == gf::Surface::Jumps;
    // Closing and pace levels of item 1 relative to the whole-race level.
    const double closingLevel = surface == gf::Surface::Turf ? 1.5 : surface == gf::Surface::Dirt ? -1.0 : 0.0;
    const double paceLevel = surface == gf::Surface::Turf ? -0.5 : surface == gf::Surface::Dirt ? 1.0 : 0.0;

    std::string counts, codes, closing, pace, overall, samples;
    for (int k = 1; k <= 30; ++k) {
        const auto& items = lists[static_cast<std::size_t>(k)].Items();
        counts += std::to_string(items.size()) + "\r\n";
        if (items.empty()) continue;
        for (std::size_t j = 0; j < items.size(); ++j) {
            const Category& c = items[j];
            const std::string sep = j + 1 < items.size() ? "," : "\r\n";
            std::string code = c.code;
            code.resize(std::max(code.size(), ItemCodeWidths[static_cast<std::size_t>(k)]), ' ');
            codes += "\"" + code + "\"" + sep;
            overall += WeightText(c.weight) + sep;
            if (!jumps) {
                double wc = k == 1 ? c.weight + closingLevel : c.weight * 1.1 + Jitter(rng, 0.03);
                double wp = k == 1 ? c.weight + paceLevel : c.weight * 0.95 + Jitter(rng, 0.03);
                closing += WeightText(wc) + sep;
                pace += WeightText(wp) + sep;
            }
            const int count = k == 1 ? rng.Int(20000, 99999) : rng.Int(30, 20000);
            samples += std::to_string(count) + sep;
        }
    }
    const FactorFileNames names = FactorFilesOf(surface);
    WriteFileBytes(appFolder / names.Count, counts);
    WriteFileBytes(appFolder / names.Category, codes);
    WriteFileBytes(appFolder / names.OverallWeight, overall);
    if (!jumps) {
        WriteFileBytes(appFolder / names.ClosingWeight, closing);
        WriteFileBytes(appFolder / names.PaceWeight, pace);
    }
    WriteFileBytes(appFolder / names.SampleCount, samples);
}

// Fixed-width statistics records: a key, then value columns of the given widths, then CR LF.
std::string StatRecord(const std::string& key, const std::vector<std::pair<int, long long>>& columns) {
    std::string r = key;
    for (const auto& [width, value] : columns) r += Pad0(value, width);
    return r + "\r\n";
}

// Columns of the person (121 bytes), breeding (402) and horse (228) records, all zero.
std::vector<std::pair<int, long long>> Columns(std::initializer_list<std::pair<int, int>> groups) {
    std::vector<std::pair<int, long long>> c;
    for (auto [count, width] : groups)
        for (int i = 0; i < count; ++i) c.push_back({width, 0});
    return c;
}

// Sets the column that starts at `offset` of a record whose key is `keyWidth` wide.
void SetColumn(std::vector<std::pair<int, long long>>& c, std::size_t keyWidth, std::size_t offset, long long value) {
    std::size_t at = keyWidth;
    for (auto& col : c) {
        if (at == offset) {
            col.second = value;
            return;
        }
        at += static_cast<std::size_t>(col.first);
    }
}

void Put(std::string& record, std::size_t offset, std::size_t width, const std::string& text) {
    std::string t = text.substr(0, width);
    t.resize(width, ' ');
    record.replace(offset, width, t);
}

void WriteStatistics(const std::filesystem::path& dir, const Week& week) {
    Rng rng(Mix(week.options.seed, 0x57A7));

    std::string jockeys;
    for (const Jockey& j : week.jockeys) {
        auto c = Columns({{14, 6}, {2, 9}, {2, 6}});
        for (std::size_t off : {29u, 35u, 41u}) SetColumn(c, 5, off, rng.Int(0, 39999));
        jockeys += StatRecord(j.code, c);
    }
    WriteFileBytes(dir / "KISHUSEISEI.dat", jockeys);

    std::string trainers;
    for (const Trainer& t : week.trainers) {
        auto c = Columns({{14, 6}, {2, 9}, {2, 6}});
        for (std::size_t off : {29u, 35u, 41u}) SetColumn(c, 5, off, rng.Int(0, 43999));
        trainers += StatRecord(t.code, c);
    }
    WriteFileBytes(dir / "CHOKYOSEISEI.dat", trainers);

    std::string stallions;
    for (const Breeder& s : week.sires) {
        auto c = Columns({{6, 6}, {4, 9}, {53, 6}});
        // Item 20: num / den between about 316 and 50000, on both surface groups.
        for (auto [den, num] : {std::pair<std::size_t, std::size_t>{34, 46}, {40, 55}}) {
            long long d = rng.Int(100, 2000);
            double ratio = std::pow(10.0, 2.5 + 2.2 * rng.Unit());
            SetColumn(c, 10, den, d);
            SetColumn(c, 10, num, static_cast<long long>(static_cast<double>(d) * ratio));
        }
        // Item 13: 1000 to 10^8.
        SetColumn(c, 10, 64, static_cast<long long>(std::pow(10.0, 3.0 + 5.0 * rng.Unit())));
        // Items 16 and 23.
        for (std::size_t off = 118; off <= 226; off += 6) SetColumn(c, 10, off, rng.Int(0, 39999));
        stallions += StatRecord(s.breedingNumber, c);
    }
    WriteFileBytes(dir / "STALLION.dat", stallions);

    std::string dams;
    for (const Breeder& d : week.dams) dams += StatRecord(d.breedingNumber, Columns({{6, 6}, {4, 9}, {53, 6}}));
    WriteFileBytes(dir / "HAHAUMA.dat", dams);

    // Horses: the rating follows the hidden ability, with some noise.
    std::string horses;
    for (const Horse& h : week.horses) {
        auto c = Columns({{4, 6}, {4, 9}, {26, 6}});
        const int code = static_cast<int>(Clamp(std::round((h.ability + 2.5) * 5.0 + 0.8 * rng.Normal()), 0, 30));
        const long long rating = 4000LL * code + rng.Int(0, 3999);
        SetColumn(c, 10, 10, rating);
        SetColumn(c, 10, 106, rating);
        for (auto [den, num] : {std::pair<std::size_t, std::size_t>{22, 34}, {28, 43}}) {
            long long d = rng.Int(1, 50);
            SetColumn(c, 10, den, d);
            SetColumn(c, 10, num, d * rng.Int(1, 100));
        }
        horses += StatRecord(h.pedigreeNumber, c);
    }
    WriteFileBytes(dir / "KYOSOBA.dat", horses);

    // Each dam's foals as consecutive records, oldest first, at most 21.
    std::string links;
    for (std::size_t d = 0; d < week.dams.size(); ++d) {
        std::vector<const Horse*> foals;
        for (const Horse& h : week.horses)
            if (h.dam == static_cast<int>(d)) foals.push_back(&h);
        std::stable_sort(foals.begin(), foals.end(), [](const Horse* a, const Horse* b) {
            return std::tie(a->birthDate, a->pedigreeNumber) < std::tie(b->birthDate, b->pedigreeNumber);
        });
        if (foals.size() > 21) foals.resize(21);
        for (const Horse* h : foals) links += week.dams[d].breedingNumber + h->pedigreeNumber + "\r\n";
    }
    WriteFileBytes(dir / "HNSKOPTION1N.dat", links);

    // The jockeys again in the stored jockey-master form.
    std::string ks;
    for (const Jockey& j : week.jockeys) {
        std::string r(4161, ' ');
        Put(r, 0, 2, "KS");
        Put(r, 2, 1, "1");
        Put(r, 3, 8, week.created.Text());
        Put(r, 11, 5, j.code);
        Put(r, 33, 8, j.birthDate.Text());
        Put(r, 227, 1, std::string{j.sex});
        Put(r, 228, 1, std::string{j.qualification});
        r.replace(4159, 2, "\r\n");
        ks += r;
    }
    WriteFileBytes(dir / "KS20200101NEW.dat", ks);
    WriteFileBytes(dir / "HN20200101NEW.dat", "");
}

}  // namespace

void WriteFactorFiles(const std::filesystem::path& appFolder, std::uint64_t seed) {
    MakeFolders(appFolder / "OPTION1N");
    for (gf::Surface s : {gf::Surface::Turf, gf::Surface::Dirt, gf::Surface::Jumps}) WriteSurface(appFolder, s, seed);
}

void WriteFactorSet(const std::filesystem::path& appFolder, const Week& week) {
    WriteFactorFiles(appFolder, week.options.seed);
    WriteStatistics(appFolder / "OPTION1N", week);
}

}  // namespace gf::synth
