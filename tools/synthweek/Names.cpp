/*
 * Invents the people, horses and race names of a synthetic week from small word tables and a
 * random generator. Text is put together in UTF-8 and converted to CP932 at the end. MakePeople
 * has to run before NewHorse, which picks a sire and a trainer by index from the lists it fills.
 * Dams are not made up front: NewHorse adds them to the week as horses need them.
 */
#include "synthweek/Names.h"

#include "common/Cp932.h"

#include <cstdio>
#include <tuple>

namespace gf::synth {

namespace {

struct Syllable {
    const char* full;  // full-width katakana
    const char* half;  // half-width katakana
};

// The long mark must stay the last entry, since KatakanaName recognises it by its index. Voiced
// sounds take two half-width characters, the base and the mark, so a reading can have more
// characters than its name.
constexpr Syllable kSyllables[] = {
    {"ア", "ｱ"}, {"イ", "ｲ"}, {"ウ", "ｳ"}, {"エ", "ｴ"}, {"オ", "ｵ"}, {"カ", "ｶ"}, {"キ", "ｷ"}, {"ク", "ｸ"},
    {"ケ", "ｹ"}, {"コ", "ｺ"}, {"サ", "ｻ"}, {"シ", "ｼ"}, {"ス", "ｽ"}, {"セ", "ｾ"}, {"ソ", "ｿ"}, {"タ", "ﾀ"},
    {"チ", "ﾁ"}, {"ツ", "ﾂ"}, {"テ", "ﾃ"}, {"ト", "ﾄ"}, {"ナ", "ﾅ"}, {"ニ", "ﾆ"}, {"ノ", "ﾉ"}, {"ハ", "ﾊ"},
    {"ヒ", "ﾋ"}, {"フ", "ﾌ"}, {"ホ", "ﾎ"}, {"マ", "ﾏ"}, {"ミ", "ﾐ"}, {"ム", "ﾑ"}, {"メ", "ﾒ"}, {"モ", "ﾓ"},
    {"ヤ", "ﾔ"}, {"ユ", "ﾕ"}, {"ヨ", "ﾖ"}, {"ラ", "ﾗ"}, {"リ", "ﾘ"}, {"ル", "ﾙ"}, {"レ", "ﾚ"}, {"ロ", "ﾛ"},
    {"ワ", "ﾜ"}, {"ン", "ﾝ"}, {"ガ", "ｶﾞ"}, {"ギ", "ｷﾞ"}, {"グ", "ｸﾞ"}, {"ゴ", "ｺﾞ"}, {"ザ", "ｻﾞ"}, {"ジ", "ｼﾞ"},
    {"ズ", "ｽﾞ"}, {"ダ", "ﾀﾞ"}, {"デ", "ﾃﾞ"}, {"ド", "ﾄﾞ"}, {"バ", "ﾊﾞ"}, {"ビ", "ﾋﾞ"}, {"ブ", "ﾌﾞ"}, {"ボ", "ﾎﾞ"},
    {"パ", "ﾊﾟ"}, {"ピ", "ﾋﾟ"}, {"プ", "ﾌﾟ"}, {"ポ", "ﾎﾟ"}, {"ー", "ｰ"},
};
constexpr int kSyllableCount = sizeof kSyllables / sizeof kSyllables[0];

struct Person {
    const char* name;
    const char* kana;
};

constexpr Person kFamilies[] = {
    {"山田", "ﾔﾏﾀﾞ"}, {"川口", "ｶﾜｸﾞﾁ"}, {"森本", "ﾓﾘﾓﾄ"}, {"石井", "ｲｼｲ"},   {"高木", "ﾀｶｷﾞ"},
    {"松田", "ﾏﾂﾀﾞ"}, {"小野", "ｵﾉ"},     {"村上", "ﾑﾗｶﾐ"}, {"藤井", "ﾌｼﾞｲ"}, {"岡本", "ｵｶﾓﾄ"},
    {"中西", "ﾅｶﾆｼ"}, {"西村", "ﾆｼﾑﾗ"},   {"竹内", "ﾀｹｳﾁ"}, {"原田", "ﾊﾗﾀﾞ"}, {"桜井", "ｻｸﾗｲ"},
    {"北川", "ｷﾀｶﾞﾜ"}, {"野口", "ﾉｸﾞﾁ"},  {"大西", "ｵｵﾆｼ"}, {"菊地", "ｷｸﾁ"},  {"杉本", "ｽｷﾞﾓﾄ"},
};
// Order matters: MakePeople gives sex '2' to the names from index 8 on. It also draws from this
// table and kFamilies with fixed bounds, 0 to 9 and 0 to 19, which must follow a change of size.
constexpr Person kGiven[] = {
    {"一郎", "ｲﾁﾛｳ"}, {"健太", "ｹﾝﾀ"}, {"翔太", "ｼｮｳﾀ"}, {"大輔", "ﾀﾞｲｽｹ"}, {"雄二", "ﾕｳｼﾞ"},
    {"拓也", "ﾀｸﾔ"},  {"優斗", "ﾕｳﾄ"}, {"亮介", "ﾘｮｳｽｹ"}, {"美咲", "ﾐｻｷ"},  {"彩花", "ｱﾔｶ"},
};

constexpr const char* kTitleWords[] = {"若葉", "青葉", "紅葉", "白樺", "朝霧", "夕凪", "春雷", "秋風",
                                       "初雪", "星河", "潮騒", "銀杏", "山桜", "雲海", "若草", "千鳥"};

// A katakana name of 2..max syllables, CP932, and its half-width reading.
std::pair<std::string, std::string> KatakanaName(Rng& rng, int maxSyllables) {
    std::string full, half;
    int n = rng.Int(3, maxSyllables);
    for (int i = 0; i < n; ++i) {
        int s = rng.Int(0, kSyllableCount - 1);
        if (i == 0 && s == kSyllableCount - 1) s = 0;  // no name begins with the long mark
        full += kSyllables[s].full;
        half += kSyllables[s].half;
    }
    return {Utf8ToCp932(full), Utf8ToCp932(half)};
}

// Pads with zeros but does not cut: 42 at width 5 gives 00042, while 123456 keeps its six digits.
std::string Digits(long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

}  // namespace

void MakePeople(Week& week, Rng& rng, int jockeyCount) {
    // Jockeys' birth years count back 18 to 50 years from the week's first day, or from 2024 when
    // the week has no days yet.
    const int year = week.days.empty() ? 2024 : week.days[0].Year();
    for (int i = 0; i < jockeyCount; ++i) {
        const Person& f = kFamilies[rng.Int(0, 19)];
        int g = rng.Int(0, 9);
        Jockey j;
        j.code = Digits(1001 + i, 5);
        j.sex = g >= 8 ? '2' : '1';
        std::string full = std::string(f.name) + "　" + kGiven[g].name;
        // Three bytes are one kanji in UTF-8, so 山田 with 一郎 gives 山田一. The cut has to come before
        // the conversion, as CP932 uses two bytes for it.
        std::string shortName = std::string(f.name) + std::string(kGiven[g].name).substr(0, 3);
        j.name = Utf8ToCp932(full);
        j.shortName = Utf8ToCp932(shortName);
        j.nameKana = Utf8ToCp932(std::string(f.kana) + " " + kGiven[g].kana);
        j.birthDate = Date::Of(year - rng.Int(18, 50), rng.Int(1, 12), rng.Int(1, 28));
        // The first test wins when both hold: i = 31 leaves 4 by nine and 1 by five, and gets '3'.
        j.qualification = i % 9 == 4 ? '3' : i % 5 == 1 ? '2' : '1';
        j.apprentice = i % 11 == 3 ? "123"[rng.Int(0, 2)] : '0';
        week.jockeys.push_back(std::move(j));
    }
    for (int i = 0; i < 30; ++i) {
        Trainer t;
        t.code = Digits(1101 + i, 5);
        // 7 and 20 share no factor, so the first 20 trainers get 20 different family names and the
        // last ten repeat from the start. Two full-width spaces fill the name to four characters.
        t.shortName = Utf8ToCp932(std::string(kFamilies[(i * 7) % 20].name) + "　　");
        t.eastWest = i % 2 ? '2' : '1';
        week.trainers.push_back(std::move(t));
    }
    for (int i = 0; i < 40; ++i) {
        Breeder s;
        // Sires start with 11 and dams with 12, so the ten-digit numbers of the two groups cannot
        // meet. The first sire is 1100100001, the next 1100100038.
        s.breedingNumber = "11" + Digits(100001 + i * 37, 8);
        s.name = KatakanaName(rng, 8).first;
        week.sires.push_back(std::move(s));
    }
}

// Returns the horse without adding it to week.horses, though a new dam is added to week.dams. The
// number comes from the current count of horses, so the caller must store each horse before asking
// for the next, or two born in the same year share a number.
Horse NewHorse(Week& week, Rng& rng, int birthYear) {
    Horse h;
    h.pedigreeNumber = Digits(birthYear, 4) + "1" + Digits(static_cast<long long>(week.horses.size()) + 1, 5);
    std::tie(h.name, h.nameKana) = KatakanaName(rng, 9);
    h.birthDate = Date::Of(birthYear, rng.Int(2, 5), rng.Int(1, 28));
    double r = rng.Unit();
    h.sex = r < 0.5 ? '1' : r < 0.93 ? '2' : '3';
    h.bodyWeight = rng.Int(420, 520) - (h.sex == '2' ? 20 : 0);
    h.style = rng.Int(1, 4);
    h.sire = rng.Int(0, static_cast<int>(week.sires.size()) - 1);
    h.trainer = rng.Int(0, static_cast<int>(week.trainers.size()) - 1);
    // The first horse finds no dams and makes one; later horses share an existing dam in about 15
    // of 100 cases.
    if (!week.dams.empty() && rng.Chance(0.15)) {
        h.dam = rng.Int(0, static_cast<int>(week.dams.size()) - 1);  // a sibling's dam
    } else {
        Breeder d;
        d.breedingNumber = "12" + Digits(200001 + static_cast<long long>(week.dams.size()) * 13, 8);
        d.name = KatakanaName(rng, 8).first;
        // Taken before the push, the size is the index the new dam will have.
        h.dam = static_cast<int>(week.dams.size());
        week.dams.push_back(std::move(d));
    }
    return h;
}

std::string RaceName(Rng& rng, char grade) {
    std::string word = kTitleWords[rng.Int(0, 15)];
    const char* tail = grade == 'C' ? "記念" : grade == 'L' ? "ステークス" : rng.Chance(0.5) ? "特別" : "賞";
    return Utf8ToCp932(word + tail);
}

}  // namespace gf::synth
