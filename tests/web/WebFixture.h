#pragma once
// A race as the prediction run leaves it for the web writers: the race's header row, the horse
// members, the pair tickets, the trio slots the race card filled, and the race in hand.
#include "common/Cp932.h"
#include "common/Settings.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "support/HeldRace.h"
#include "support/TempDir.h"

#include <array>
#include <string>
#include <vector>

namespace gf::test {

// Texts in UTF-8; the fixture stores them as the run does (CP932, names padded with blanks).
struct Horse {
    std::string bracket, name, sex, age, weight, jockey, trainer, rank;
};

struct RaceSetup {
    // 2024-06-01 (a Saturday), venue 06, meeting 03, day 04, race 05.
    std::string raceId = "2024060106030405";
    std::string post = "1025", track = "芝", distance = "1600";
    std::vector<Horse> horses;
    std::vector<std::string> pairs;     // PairTicketList(1..)
    std::array<std::string, 8> trios{};  // TrioLineSlots(1..7)
};

// Venues: 06 and 09 as shipped, 98 with a hostile Japanese name, 97 with a romanised name that
// cannot go into a file name.
inline const char* kWebCodeTable =
    "\"2001\",\"06\",\"中山競馬場\",\"中\",\"中山\",\"中山開催\",\"Nakayama\",\"NAK\"\r\n"
    "\"2001\",\"09\",\"阪神競馬場\",\"阪\",\"阪神\",\"阪神開催\",\"Hanshin\",\"HAN\"\r\n"
    "\"2001\",\"98\",\"x\",\"x\",\"<i>中&山'</i>\",\"x\",\"Bad-98_x\",\"x\"\r\n"
    "\"2001\",\"97\",\"x\",\"x\",\"x\",\"x\",\"../x\",\"x\"\r\n";

inline std::string Padded(const std::string& utf8, std::size_t bytes) {
    std::string s = Utf8ToCp932(utf8);
    if (s.size() < bytes) s.append(bytes - s.size(), ' ');
    return s;
}

inline std::vector<Horse> ThreeHorses() {
    return {
        {"1", "アイウエオカキクケコサシ", "牡", "03", "55.0", "ルメール", "国枝栄", " 2"},
        {"2", "ニシノ", "牝", "10", "54.0", "武豊", "矢作芳人", " 1"},
        {"5", "ミホノ", "セ", "05", "57.5", "横山典弘", "藤沢和雄", " 3"},
    };
}

// Horse h (1..n) of a field of n: brackets spread over 1..8, ranks n..1.
inline std::vector<Horse> Field(int n) {
    std::vector<Horse> horses;
    for (int h = 1; h <= n; ++h) {
        const int bracket = n <= 8 ? h : 1 + (h - 1) * 8 / n;
        const std::string rank = std::to_string(n + 1 - h);
        horses.push_back({std::to_string(bracket), "ウマ" + std::to_string(h), "牡", "04", "56.0", "騎手", "調教師",
                          rank.size() == 1 ? " " + rank : rank});
    }
    return horses;
}

// Puts the race in the state as race row `row` (the header table grows to hold it); returns the
// race in hand.
inline HeldRace SetRace(RunState& s, const RaceSetup& r, int row = 1) {
    std::string runner = RaceRunnerRecordLayout().Blank();
    RaceRunnerRecordLayout().Set(runner, "RaceId", r.raceId);
    if (s.race.CodeTable.Rows().empty()) s.race.CodeTable.LoadContent(Sj(kWebCodeTable));
    if (s.race.RaceHeaderTable.size() <= static_cast<std::size_t>(row)) {
        s.race.RaceHeaderTable.resize(static_cast<std::size_t>(row) + 1);
        s.race.RaceKeyList.resize(static_cast<std::size_t>(row) + 1);
    }
    RaceHeaderRow& header = s.race.RaceHeaderTable[static_cast<std::size_t>(row)];
    header = {};
    header[HeaderRaceKey] = r.raceId.substr(0, 10) + r.raceId.substr(14, 2);
    header[HeaderPostTime] = r.post;
    header[HeaderRaceNumber] = r.raceId.substr(14, 2);
    header[HeaderTrackLetter] = Utf8ToCp932(r.track);
    header[HeaderDistance] = r.distance;
    s.race.RaceKeyList[static_cast<std::size_t>(row)] = header[HeaderRaceKey];
    s.race.CurrentRaceRow = row;
    s.race.RaceCount = static_cast<int>(s.race.RaceHeaderTable.size()) - 1;

    const int n = static_cast<int>(r.horses.size());
    s.race.RunnerCount = n;
    s.horses.Reset(n);
    for (int h = 1; h <= n; ++h) {
        const Horse& x = r.horses[static_cast<std::size_t>(h - 1)];
        const auto i = static_cast<std::size_t>(h);
        s.horses.HorseBracket[i] = x.bracket;
        s.horses.HorseName[i] = Padded(x.name, 36);
        s.horses.HorseSex[i] = Utf8ToCp932(x.sex);
        s.horses.HorseAge[i] = x.age;
        s.horses.HorseWeightCarried[i] = x.weight;
        s.horses.HorseJockey[i] = Padded(x.jockey, 8);
        s.horses.HorseTrainer[i] = Padded(x.trainer, 8);
        if (i < FixedHorseCount) s.fixed.PredictedRank[i] = x.rank;
    }
    s.tickets.Reset(n);
    for (std::size_t k = 0; k < r.pairs.size() && k + 1 < s.tickets.PairTicketList.size(); ++k)
        s.tickets.PairTicketList[k + 1] = r.pairs[k];
    s.tickets.TrioLineSlots = r.trios;
    return HoldRace(s, runner);
}

// The site settings with a marker in every one.
inline WebSiteSettings MarkerSite() {
    WebSiteSettings w;
    w.SiteAddress = "https://site.example";
    w.SiteNameJapanese = "サイト名";
    w.SiteNameSectionPath = "/sitename";
    w.ContactMailAddress = "info@site.example";
    w.FooterNoticeLine = "Copyright (C) サイト All Rights Reserved.";
    w.AdClientId = "ca-pub-0001";
    w.SideAdSlotId = "1111";
    w.TopAdSlotId = "2222";
    w.AdScriptAddress = "https://ads.example/show_ads.js";
    w.AnalyticsSecurePrefix = "https://ssl.";
    w.AnalyticsPlainPrefix = "http://www.";
    w.AnalyticsScriptLocation = "analytics.example/ga.js";
    w.AnalyticsAccountId = "UA-0000-1";
    return w;
}

// The lines of a page (CR LF ends).
inline std::vector<std::string> PageLines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(content.substr(start, end - start));
    return lines;
}

// 1 -> "01".
inline std::string TwoDigits(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

inline std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace gf::test
