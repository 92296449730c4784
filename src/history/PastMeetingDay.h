#pragma once
// What the past-performance window shows of one chosen meeting day, as plain data: the hits
// (KakoSeiFG), the hit and return rates (TekiKaiFG, Text1), the win/place and formation hits
// and rates (TanFukuFG, TFTekiKaiFG) and, per race, its race line (Text2), hits (TKFG) and
// runners (RACEFG). The day's files under TEKICHU are only read.
#include "common/AppFolder.h"
#include "common/Grid.h"
#include "common/Problems.h"

#include <array>
#include <cstdint>
#include <string>

namespace gf {

inline constexpr int kPastRaceTabs = 12;

// Colours of the window (0xRRGGBB).
inline constexpr std::uint32_t kPastYellow = 0xFFFF00;
inline constexpr std::uint32_t kPastCyan = 0x00FFFF;
inline constexpr std::uint32_t kPastRed = 0xFF0000;
inline constexpr std::uint32_t kPastNavy = 0x000080;
inline constexpr std::uint32_t kPastGreen = 0x00FF00;
inline constexpr std::uint32_t kPastBlue = 0x0000FF;
inline constexpr std::uint32_t kPastMagenta = 0xFF00FF;
inline constexpr std::uint32_t kPastWhite = 0xFFFFFF;

inline constexpr const char* kKakoSeisekiZText1 =
    "回収率・的中率は一場の全レース（通常12レース）を計算対象としています。馬連・ 馬単表（正順）・馬単裏（逆順）・ワイドは本線・準本線・伏兵ともに6点均等買い、3連複は7点均等買い、3連単は42点(7点ｘ6順）均等買いを想定して回収率を求めています。的中率は通常一日一場の全12レースを分母として計算しています。例えば4レース的中していれば4/12で的中率は 33.3％となります。なお、ワイドの的中率は一レースにつき最大3点を計数しますので、的中率が100％を超える事が有りますのでご注意下さい。なお、2008年2月9日と11日の京都2回3日は続行競馬となりましたので計算が不成立となり正確な値ではありません。また、1日12レースでない日は計算が少し正しくない場合があります。";

struct PastMeetingDayView {
    // The day last chosen: the last 14 characters of its list item.
    std::string CurrentMeetingId;
    // Rows 1..50, columns 1..8 of the hit summary file (row 0 and column 0 unused). CP932.
    std::array<std::array<std::string, 9>, 51> HitSummaryTable;

    GridData KakoSeiFG, TekiKaiFG, TanFukuFG, TFTekiKaiFG;
    std::string Text1;
    std::array<std::string, kPastRaceTabs> Text2;
    std::array<GridData, kPastRaceTabs> TKFG, RACEFG;
};

// The grids of the window's layout, empty.
PastMeetingDayView EmptyPastMeetingDayView();

// A click on the list item `listItem` (UTF-8; it ends with the day's MeetingId): fills every
// tab from the day's files. What the files do not give is emptied and takes the standard
// colour, so nothing of the day shown before survives. Never throws for file contents. A file
// that is there but cannot be read shows as a missing one does, and is named in the problems
// given back.
ProblemReport ShowPastMeetingDay(PastMeetingDayView& view, const AppFolder& app, const std::string& listItem);

// The ticket number of a ticket-number item ("3 12" gives 3; empty or a leading blank gives 0)
// and the line its band tells for hit-summary column `column` (1..7): 0 main, 1 second,
// 2 outsider, -1 none.
int HitSummaryTicketNumber(const std::string& item);
int HitSummaryLine(int column, int ticket);

}  // namespace gf
