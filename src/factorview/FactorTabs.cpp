/*
 * Holds the fixed wording and control names of the factor tabs for turf, dirt and jumps, and hands
 * them out by surface. A caller takes a table from FactorTabList, finds item k at index k - 1, and
 * uses the row's last number to fetch its wording from ExplanationText. Item 12 has inner tabs as
 * well, described by AgeSubTabsOf. Everything here is constant, so the returned references and
 * views stay valid while the program runs.
 */
#include "factorview/FactorTabs.h"

#include <stdexcept>
#include <string>

namespace gf {

namespace {

// Caption, grid, box, text. Some captions carry an ideographic space after the tab number or
// full-width brackets and per-cent signs: they stand exactly as the windows show them.
const std::array<FactorTab, FactorItemCount> kTurfTabs = {{
    {"F1 開催年", "YearTurfFG", "Text11", 1},
    {"F2 場所TC距離仮柵回次", "KijunSpeedFG", "Text5", 2},
    {"F3 前走距離長短・格", "ZensoKyoriCornerTurfFG", "Text28", 3},
    {"F4 負担重量", "FutanjuryouTurfFG", "Text13", 4},
    {"F5 累計本賞金", "RuikeiHonshokinTurfFG", "Text12", 5},
    {"F6 馬競走記号", "KyosokigoTurfFG", "Text1", 6},
    {"F7 騎手複勝率", "KishuFukushoTurfFG", "Text24", 7},
    {"F8 競走馬複勝率", "KyosobaFukushorituTurfFG", "Text2", 8},
    {"F9 経験レース数", "RaceSuuTurfFG", "Text15", 9},
    {"F10 負担重量％", "FutanJuuryorituTurfFG", "Text14", 10},
    {"F11 馬体重", "BataijuuTurfFG", "Text29", 11},
    {"F12 馬齢（月齢）", "BareiTurfFG", "Text6", 12},
    {"F13 騎手アーニング", "KishuArningTurfFG", "Text30", 13},
    {"F14 移動競走間隔", "RaceKankakuTurfFG", "Text3", 14},
    {"F15 前前走オッズ", "ZenzenOzzTurfFG", "Text18", 6},
    {"F16 天候馬場状態", "TenkoBabaTurfFG", "Text19", 15},
    {"F17 調教師アーニング", "ChoArningTurfFG", "Text21", 6},
    {"F18 騎手年齢", "KishuNenreiTurfFG", "Text7", 6},
    {"F19 調教師複勝率", "TrainerTurfFG", "Text8", 6},
    {"F20 種牡馬アーニング", "FatherTurfFG", "Text9", 6},
    {"F21 レース番号", "RaceNoTurfFG", "Text10", 6},
    {"F22 前前走着差", "ZenzensoChakusaTurfFG", "Text23", 0},
    {"F23 父馬(種牡馬・距離）", "FFatherTurfFG", "Text22", 6},
    {"F24　馬番土日", "UmabanTurfFG", "Text31", 16},
    {"F25 馬記号誕生月", "UmakigoTukiTurfFG", "Text32", 11},
    {"F26 前走タイム差", "ZensoTimediffTurfFG", "Text33", 11},
    {"F27 日次", "NichijiTurfFG", "Text4", 6},
    {"F28 出走頭数", "ShussoTosuTurfFG", "Text25", 17},
    {"F29 前走3Fラップ比", "LapTurfFG", "Text26", 18},
    {"F30 馬主アーニング", "BanusiArningTurfFG", "Text27", 19},
}};

// Written out in full because the grid names do not follow from the turf ones by swapping a word:
// KijunSpeedFG becomes KijunSpeedDFG, and FatherTurfFG becomes FatherArningDirtFG. Box names are
// not tied to an item either: Text25 belongs to F28 on turf, F30 here and F26 on jumps, so look a
// box up through its row. Rows must stay in item order, since the position is the item number. A
// dropped row would still compile, shift the later items and leave an empty last entry.
const std::array<FactorTab, FactorItemCount> kDirtTabs = {{
    {"F1 開催年", "YearDirtFG", "Text11", 1},
    {"F2 場所TC距離回次", "KijunSpeedDFG", "Text5", 20},
    {"F3 前走距離長短・格", "ZensoKyoriCornerDirtFG", "Text28", 3},
    {"F4 負担重量", "FutanjuryouDirtFG", "Text13", 4},
    {"F5 累計本賞金", "RuikeiHonshokinDirtFG", "Text12", 5},
    {"F6 馬競走記号", "KyosokigoDirtFG", "Text1", 6},
    {"F7 騎手複勝率", "KishuFukushoDirtFG", "Text24", 7},
    {"F8 競走馬複勝率", "KyosobaFukushorituDirtFG", "Text2", 8},
    {"F9 経験レース数", "RaceSuuDirtFG", "Text15", 9},
    {"F10 負担重量%", "FutanjuuryorituDirtFG", "Text14", 10},
    {"F11 馬体重", "BataijuuDirtFG", "Text29", 11},
    {"F12 馬齢(月齢）", "BareiDirtFG", "Text6", 12},
    {"F13 騎手アーニング", "KishuArningDirtFG", "Text30", 13},
    {"F14 移動競走間隔", "RaceKankakuDirtFG", "Text3", 14},
    {"F15 前前走オッズ", "ZenzenOzzDirtFG", "Text18", 6},
    {"F16 天候馬場状態", "TenkoBabaDirtFG", "Text19", 15},
    {"F17　調教師アーニング", "ChoArningDirtFG", "Text21", 6},
    {"F18 騎手年齢", "KishuNenreiDirtFG", "Text7", 6},
    {"F19 調教師複勝率", "TrainerDirtFG", "Text8", 6},
    {"F20 種牡馬アーニング", "FatherArningDirtFG", "Text9", 6},
    {"F21 レース番号", "RaceNoDirtFG", "Text10", 6},
    {"F22 前前走着差", "ZenzensoChakusaDirtFG", "Text23", 0},
    {"F23 種牡馬複勝率", "FatherFukushorituDirtFG", "Text22", 6},
    {"F24　馬番土日", "UmabanDirtFG", "Text31", 16},
    {"F25 馬記号誕生月", "UmakigoTukiDirtFG", "Text32", 11},
    {"F26 前走タイム差", "ZensoTimediffDirtFG", "Text33", 11},
    {"F27 日次", "NichijiDirtFG", "Text4", 6},
    {"F28 出走頭数", "ShussoTosuDirtFG", "Text27", 19},
    {"F29 前走3Fタイム比", "LapDirtFG", "Text26", 18},
    {"F30 馬主アーニング", "BanusiArningDirtFG", "Text25", 17},
}};

// Jumps: tabs F12 (outer), F15, F21 and F27 have no box.
const std::array<FactorTab, FactorItemCount> kJumpsTabs = {{
    {"F1 開催年度", "YearHurdFG", "Text1", 6},
    {"F2 場所距離TC", "KijunSpeedHFG", "Text6", 12},
    {"F3 前走距離乖離・格", "ZensoKyoriCornerHurdFG", "Text7", 6},
    {"F4　負担重量", "FutanjuryouHurdFG", "Text11", 1},
    {"F5 本賞金", "RuikeiHonshokinHurdFG", "Text3", 14},
    {"F6　馬競走記号", "KyosokigoHurdFG", "Text12", 5},
    {"F7　騎手複勝率", "KishuFukushoHurdFG", "Text13", 4},
    {"F8 競走馬複勝率", "KyosobaFukushorituHurdFG", "Text2", 8},
    {"F9 経験レース数", "RaceSuuHurdFG", "Text14", 10},
    {"F10 負担重量％", "FutanjuuryorituHurdFG", "Text15", 9},
    {"F11 馬体重", "BataijuuHurdFG", "Text17", 0},
    {"F12 馬齢（月齢）", "BareiHurdFG", "", 0},
    {"F13 騎手アーニング", "KishuArningHurdFG", "Text18", 6},
    {"F14 移動競走間隔", "RaceKankakuHurdFG", "Text19", 15},
    {"F15 前前走オッズ", "ZenzenOzzHurdFG", "", 0},
    {"F16 天候馬場状態", "TenkoBabaHurdFG", "Text20", 0},
    {"F17 調教師アーニング", "ChoArningHurdFG", "Text21", 6},
    {"F18 騎手年齢", "KishuNenreiHurdFG", "Text22", 6},
    {"F19 調教師複勝率", "TrainerHurdFG", "Text23", 0},
    {"F20　種牡馬アーニング", "FatherArningHurdFG", "Text10", 6},
    {"F21 レース番号", "RaceNoHurdFG", "", 0},
    {"F22 前前走着差", "ZenzensoChakusaHurdFG", "Text24", 7},
    {"F23　種牡馬複勝率", "FatherFukushorituHurdFG", "Text9", 6},
    {"F24 馬番", "UmabanHurdFG", "Text5", 20},
    {"F25 馬記号誕生月", "UmakigoTukiHurdFG", "Text4", 6},
    {"F26 前走タイム差", "ZensoTimediffHurdFG", "Text25", 17},
    {"F27 回次日次", "NichijiHurdFG", "", 0},
    {"F28　登録頭数", "ShussoTosuHurdFG", "Text26", 18},
    {"F29 前走Fタイム比", "LapHurdFG", "Text27", 19},
    {"F30 馬主アーニング", "BanusiArningHurdFG", "Text8", 6},
}};

// The tab rows refer to these by number, counted from 1, so the first entry is text 1 and the last
// is text 20. Inserting or removing one in the middle would silently give later tabs the wrong
// wording; add new ones at the end and raise kExplanationTextCount with them. Many entries are
// shared: text 6 serves nine turf items, from F6 to F27, so a change to its wording shows on all
// of those tabs. Text 2 speaks of a straight turf course and text 20 of a dirt course, which is
// why F2 differs between the two tables.
const std::array<std::string_view, kExplanationTextCount> kExplanationTexts = {
    "数値の単位は時速(Km/hr)です。所謂定数です。時速55Kmから58Km辺りの数字を示します。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、X軸は馬番です。新潟直線1000ｍについてはトラックコードの代わりに馬番を使用しています。",
    "数値の単位は時速(Km/hr)です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、X軸はハンデキャップ(kg)です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。X軸は平均本賞金の対数(常用対数）です。なお、00は初出走から連続2回勝てなかった馬、03は3回、04は4回、05は5回連続で本賞金が無かった馬となります。",
    "数値の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど、能力、技量が高いと考えて下さい。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。全体としては前走のコーナー順位を表します。一桁目は3コーナー先行したか後方に控えたかを表し、2桁目は4コーナー（最終）を先行したか後方にいたかを表します。3桁目は入線順位が上位か中位か下位かを表します。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、雨が重複していますが、右端の雨は小雨を意味します。また雪なども有りますが例数が少ないため省略しました。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。X軸はレース経験数（累積レース数）です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、X軸は馬体重と負担重量の合計に対して負担重量の占める割合(%)です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、単位は月齢です。27は満2歳3ヶ月を意味します。43以上は3ヶ月を単位としています。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。上位2桁が実日数、下位二桁は季節です",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、連は連闘を意味します。02は中2週を、03は中3週を以下同様、27は中27週以上も含みます。スケールは天候馬場状態に合わせて有ります。また長期休養明けなども有りますが、例数が少ないため省略しました。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、ポイントは前走からの経過日数（レース間隔）で馬体重増減（Kg)を除したもので１日辺り333ｇが相当します。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、98はサンプルが一頭の為値の振れが大きくなっています。なお意味は９歳で第8子となります。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、X軸は出走頭数xブリンカーです。頭数が多くなれば全体としては速度が速くなりますが、ペース速度と上がり速度は逆になります。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。X軸は前走1着馬とのタイム差ですが、-（マイナス）の場合は2着馬とのタイム差となります。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。X軸は生まれた月です。",
    "縦軸の単位は時速(Km/hr)です。基本的な理解としては数値が大きいほど影響度が強いと考えて下さい。なお、中山ダート1200ｍが非常に特異なコースである事が分かると思います。",
};

// Dirt uses this entry too. The pages run male chart, female chart, figures. The box is empty here
// because F12's own row already names one, Text6.
const AgeSubTabs kTurfSubTabs{"SSTab3", {"牡馬", "牝馬", "馬齢（月齢）数値"}, "", 0};
// The reverse of turf: the jumps row for F12 has no box, and the inner tabs name Text16 instead.
// Its text number is 0, so there is no wording to fetch for it.
const AgeSubTabs kJumpsSubTabs{"SSTab5", {"牡馬", "牝馬", "F12　馬齢（月齢）数値"}, "Text16", 0};

}  // namespace

// Returns the table itself, not a copy. The rows are indexed from 0 while items count from 1, so
// F12 is at index 11.
const std::array<FactorTab, FactorItemCount>& FactorTabList(Surface surface) {
    switch (surface) {
        case Surface::Turf: return kTurfTabs;
        case Surface::Dirt: return kDirtTabs;
        case Surface::Jumps: return kJumpsTabs;
    }
    // Reached only if the surface holds a value outside the three cases. Leaving out a default
    // label lets a compiler warn when a new surface is added without a table.
    return kTurfTabs;
}

// The number 0 found in some tab rows is rejected here with an exception, so a caller must test
// for it before asking. The check also comes before the subtraction is cast: 0 would otherwise
// turn into a huge index.
std::string_view ExplanationText(int n) {
    if (n < 1 || n > kExplanationTextCount) throw std::out_of_range("explanation text " + std::to_string(n));
    return kExplanationTexts[static_cast<std::size_t>(n - 1)];
}

const AgeSubTabs& AgeSubTabsOf(Surface surface) { return surface == Surface::Jumps ? kJumpsSubTabs : kTurfSubTabs; }

// One item per surface has a code column that scrolls with the rest: 20 on jumps, 6 on turf and
// dirt. The item number is not range-checked, so 0 or 31 gives true; FactorGrid rejects such
// numbers before it calls this.
bool HasFixedCodeColumn(Surface surface, int k) { return surface == Surface::Jumps ? k != 20 : k != 6; }

}  // namespace gf
