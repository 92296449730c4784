/*
 * Turns the expanded run records of one horse into a text grid, one column per run and one row per
 * field. A static table gives each row its heading and the pieces its cells are joined from, and
 * the loader walks that table once per record, so the record layout lives in the table rather than
 * in the loops. A click's text is first reduced to a file name, then the records are read last to
 * first and rendered. Table order is grid order, and the table's length must stay one less than
 * kPastRunRows.
 */
#include "raceview/PastRuns.h"

#include "raceview/ViewText.h"

#include "common/Keys.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "expanded/ExpandedRunRecord.h"
#include "run/CodeTable.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace gf {

namespace {

// One piece of a field row's cell: record bytes, a fixed text, a code-table name, a model value,
// or an item's code or category index.
struct Piece {
    // The kind decides which of the other members count. CellText has one case per kind, so a new
    // kind needs a case there or its piece adds nothing to the cell.
    enum Kind { Bytes, Literal, Lookup, Model, ItemCode, ItemCategory } kind;
    std::size_t offset = 0;  // Bytes, Lookup: the code's offset; Model: the entry; ItemCode, ItemCategory: the item
    // Bytes, Lookup: how many bytes are cut from the record; the other kinds leave it 0.
    std::size_t width = 0;
    // Held as a bare pointer, so the text must outlive the static row table; the pieces built here
    // point at string literals.
    const char* text = "";  // Literal: the text; Lookup: the code kind
};
Piece B(std::size_t offset, std::size_t width) { return {Piece::Bytes, offset, width, ""}; }
Piece L(const char* text) { return {Piece::Literal, 0, 0, text}; }
// The arguments are in another order than the members: Name("2001", 19, 2) looks up the two bytes
// at offset 19 under code kind 2001.
Piece Name(const char* kind, std::size_t offset, std::size_t width) { return {Piece::Lookup, offset, width, kind}; }
Piece M(std::size_t entry) { return {Piece::Model, entry, 0, ""}; }

// The row at index i of the table fills grid row i + 1, because grid row 0 holds the run headings.
// An inserted row moves all later ones down.
struct FieldRow {
    std::string heading;
    std::vector<Piece> pieces;
};

// The factor items' headings, each beginning with one ASCII blank.
constexpr const char* kItemHeadings[FactorItemCount + 1] = {
    "",
    " 年度",           " 開催場所距離",     " 前走走行情報",       " 負担重量",       " 本賞金",
    " 馬競走記号",     " 騎手の複勝率",     " 競走馬の複勝率",     " 経験レース数",   " 性別馬体重斤量％",
    " 馬体重",         " 月齢",             " 騎手アーニング",     " 競走間隔",       " 推定支持率（前前走）",
    " 天候馬場状態",   " 調教師アーニング", " 騎手年齢見習い",     " 調教師の複勝率", " 種牡馬アーニング",
    " 第何R",          " タイム着差（前前走）", " 種牡馬距離複勝率", " 馬番",           " 生れ月",
    " 前走タイム差",   " 日次",             " 登録数",             " 前後ラップ比",   " 馬主アーニング",
};

// Rows 1..311 of the grid: heading and cell of a run column.
const std::vector<FieldRow>& FieldRows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Offsets count from 0, and rows do not follow record order: the name at 788 comes
    // right after the numbers at 27 to 39.
    static const std::vector<FieldRow> rows = [] {
        std::vector<FieldRow> r = {
            {"レコードスペック", {B(0, 2)}},
            {"データ区分", {B(2, 1)}},
            {"作成年月日", {B(3, 8)}},
            {"レース年月日", {B(11, 4), B(15, 4)}},
            {"レース開催場所回日R", {Name("2001", 19, 2), B(21, 2), B(23, 2), B(25, 2)}},
            {"枠馬番血統番号", {B(27, 1), B(28, 2), B(30, 10)}},
            {"馬名", {B(788, 36)}},
            {"生年月日", {B(206, 8)}},
            {"馬招待地区", {B(214, 20)}},
            {"生産者コード", {B(234, 8)}},
            {"生産地", {B(314, 20)}},
            {"父馬繁殖番号", {B(334, 10)}},
            {"父馬生年", {B(380, 4)}},
            {"父馬生産地", {B(384, 20)}},
            {"母馬繁殖番号", {B(404, 10)}},
            {"母馬生年", {B(414, 4)}},
            {"母馬生産地", {B(418, 20)}},
            {"母父馬繁殖番号", {B(508, 10)}},
            {"母父馬生年", {B(554, 4)}},
            {"母父馬生産地", {B(558, 20)}},
            {"馬記号", {B(825, 2)}},
            {"馬性別", {B(827, 1)}},
            {"馬品種", {B(828, 1)}},
            {"馬毛色", {B(829, 2)}},
            {"東西所属", {B(831, 1)}},
            {"調教師コード", {B(832, 5)}},
            {"馬主コード", {B(845, 6)}},
            {"服色表示", {B(915, 60)}},
            {"負担重量", {B(975, 3)}},
            {"変更前負担重量", {B(978, 3)}},
            {"ブリンカー使用区分", {B(981, 1)}},
            {"曜日", {Name("2002", 42, 1)}},
            {"騎手コード", {B(983, 5)}},
            {"騎手略称", {B(1023, 8)}},
            {"騎手生年月日", {B(988, 8)}},
            {"騎手性別", {B(996, 1)}},
            {"騎乗資格区分", {B(1017, 1)}},
            {"騎手招待地区", {B(997, 20)}},
            {"変更前騎手コード", {B(1018, 5)}},
            {"変更前騎手略称", {B(1031, 8)}},
            {"見習い区分", {B(1039, 1)}},
            {"変更前見習い区分", {B(1040, 1)}},
            {"馬体重", {B(1041, 3)}},
            {"前走増減符号", {B(1044, 1)}},
            {"前走増減差", {B(1045, 3)}},
            {"異常区分", {B(1048, 1)}},
            {"入線順位　1着との秒差", {B(1049, 2), L(" "), B(1110, 4)}},
            {"確定順位", {B(1051, 2)}},
            {"同着区分", {B(1053, 1)}},
            {"同着頭数", {B(1054, 1)}},
            {"走破タイム", {B(1055, 4)}},
            {"着差コード", {B(1059, 3)}},
            {"着差コード+", {B(1062, 3)}},
            {"着差コード++", {B(1065, 3)}},
            {"第1コーナー順位", {B(1068, 2)}},
            {"第2コーナー順位", {B(1070, 2)}},
            {"第3コーナー順位", {B(1072, 2)}},
            {"第4コーナー順位", {B(1074, 2)}},
            {"単勝オッズ", {B(1076, 4)}},
            {"単勝人気", {B(1080, 2)}},
            {"本賞金", {B(1082, 8)}},
            {"付加賞金", {B(1090, 8)}},
            {"予備", {B(1098, 3)}},
            {"予備", {B(1101, 3)}},
            {"後半4Fタイム", {B(1104, 3)}},
            {"後半3Fタイム", {B(1107, 3)}},
            {"レースグレイド", {B(1114, 1)}},
            {"変更前レースグレイド", {B(1115, 1)}},
            {"競走条件種別", {B(1116, 2)}},
            {"競走条件記号", {B(1118, 3)}},
            {"競走重量種別", {B(1121, 1)}},
            {"競走2歳条件", {B(1122, 3)}},
            {"競走3歳条件", {B(1125, 3)}},
            {"競走4歳条件", {B(1128, 3)}},
            {"競走5歳以上条件", {B(1131, 3)}},
            {"競走最若年条件", {B(1134, 3)}},
            {"距離(m)", {B(1137, 4)}},
            {"変更前距離(m)", {B(1141, 4)}},
            {"トラックコード", {B(1145, 2)}},
            {"変更前トラックコード", {B(1147, 2)}},
            {"コース区分", {B(1149, 2)}},
            {"変更前コース区分", {B(1151, 2)}},
        };
        const char* mainPrizes[] = {"本賞金1着", "本賞金2着", "本賞金3着", "本賞金4着",
                                    "本賞金5着", "同着本賞金5着", "同着本賞金5着"};
        // The amounts lie end to end, 8 bytes each: e = 6 starts at 1153 + 48 = 1201 and ends just
        // before 1209, where the next group begins. The loop bound must match the number of
        // headings in the array.
        for (std::size_t e = 0; e < 7; ++e) r.push_back({mainPrizes[e], {B(1153 + 8 * e, 8)}});
        const char* mainBefore[] = {"同着変更前1着本賞金", "同着変更前2着本賞金", "同着変更前3着本賞金",
                                    "同着変更前4着本賞金", "同着変更前5着本賞金"};
        for (std::size_t e = 0; e < 5; ++e) r.push_back({mainBefore[e], {B(1209 + 8 * e, 8)}});
        const char* added[] = {"付加賞金1着", "付加賞金2着", "付加賞金3着", "同着付加賞金3着", "同着付加賞金3着"};
        for (std::size_t e = 0; e < 5; ++e) r.push_back({added[e], {B(1249 + 8 * e, 8)}});
        const char* addedBefore[] = {"同着変更前1着付加賞金", "同着変更前2着付加賞金", "同着変更前3着付加賞金"};
        // The groups join without gaps: 1209 + 5 * 8 = 1249, 1249 + 5 * 8 = 1289, and 1289 + 3 * 8
        // = 1313, the offset of the next row below.
        for (std::size_t e = 0; e < 3; ++e) r.push_back({addedBefore[e], {B(1289 + 8 * e, 8)}});
        r.insert(r.end(), {
                              {"発走時刻", {B(1313, 4)}},
                              {"変更前発走時刻", {B(1317, 4)}},
                              {"登録頭数", {B(1321, 2)}},
                              {"出走頭数", {B(1323, 2)}},
                              {"入線頭数", {B(1325, 2)}},
                              {"天候コード", {B(1327, 1)}},
                              {"芝馬場状態", {B(1328, 1)}},
                              {"ダート馬場状態", {B(1329, 1)}},
                              {"ハロン毎先頭馬タイム",
                               {B(1330, 3), L("-"), B(1333, 3), L("-"), B(1336, 3), L("-"), B(1339, 3), L("-")}},
                              {"障害マイルタイム", {B(1405, 4)}},
                              {"前半4Fラップタイム計", {B(1412, 3)}},
                              {"前半3Fラップタイム計", {B(1409, 3)}},
                              {"後半4Fラップタイム計", {B(1418, 3)}},
                              {"後半3Fラップタイム計", {B(1415, 3)}},
                          });
        const char* corners[] = {"コ周回各馬通過順位0", "コ周回各馬通過順位1", "コ周回各馬通過順位2",
                                 "コ周回各馬通過順位3"};
        // Each block is 1 + 1 + 70 = 72 bytes, which is also the step between blocks. The last
        // starts at 1421 + 216 = 1637 and ends just before 1709, where the next group begins.
        for (std::size_t j = 0; j < 4; ++j) r.push_back({corners[j], {B(1421 + 72 * j, 1), B(1422 + 72 * j, 1), B(1423 + 72 * j, 70)}});
        r.push_back({"累計本賞金対数", {B(40, 2)}});
        const char* speeds[] = {"上がり時速",       "ペース時速",       "走破時速",         "予想上がり時速",
                                "予想ペース時速",   "予想走破時速",     "騎手サンプル数",   "生産者サンプル数",
                                "調教師サンプル数", "父父馬サンプル数", "母父馬サンプル数"};
        for (std::size_t e = 0; e < 11; ++e) r.push_back({speeds[e], {B(1709 + 7 * e, 7)}});
        r.insert(r.end(), {
                              {"生産者名", {B(242, 72)}},
                              {"調教師名", {B(837, 8)}},
                              {"父馬名", {B(344, 36)}},
                              {"母父馬名", {B(518, 36)}},
                              {"市場コード", {B(53, 6)}},
                              {"市場主催者", {B(59, 40)}},
                              {"市場名", {B(99, 80)}},
                              {"取引馬齢開終", {B(195, 1), L(" "), B(179, 8), B(187, 8)}},
                              {"市場取引価格", {B(196, 10)}},
                          });
        const char* singles[] = {"上がり時速（単）",
                                 "ペース時速（単）",
                                 "走破時速（単）",
                                 "予想上がり時速（単）",
                                 "予想ペース時速（単）",
                                 "予想走破時速（単）",
                                 "合成予想走破時速（単）",
                                 "実測走破時速-合成走破（単）",
                                 "予想走破時速-合成走破（単）",
                                 "実測上がり-予想上がり（単）",
                                 "実測ペース-予想ペース（単）",
                                 "実測走破-予想走破（単）",
                                 "100*(sps-spa)/(spp-spa)"};
        // The values are consecutive model entries, so a heading's position in the array selects
        // its entry; reordering the headings alone would mislabel the values.
        for (std::size_t e = 0; e < 13; ++e) r.push_back({singles[e], {M(ActualClosingSpeed + e)}});
        // Seven entries shown under a blank heading. They still take grid rows 155 to 161, so the
        // item blocks start at row 162.
        for (std::size_t j = 106; j <= 112; ++j) r.push_back({"", {M(j)}});
        // Per factor item: its code, its category index, and its closing, pace and whole-race weights.
        const std::pair<const char*, Piece (*)(std::size_t)> itemBlocks[] = {
            {"F", [](std::size_t k) { return Piece{Piece::ItemCode, k, 0, ""}; }},
            {"FC", [](std::size_t k) { return Piece{Piece::ItemCategory, k, 0, ""}; }},
            {"AgariFW", [](std::size_t k) { return M(ClosingWeightsBase + k); }},
            {"PaceFW", [](std::size_t k) { return M(PaceWeightsBase + k); }},
            {"SohaFW", [](std::size_t k) { return M(OverallWeightsBase + k); }},
        };
        // The outer loop runs over the blocks, so all 30 items of one block stand together: F1 is
        // row 162, FC1 row 192, and SohaFW30 row 161 + 5 * 30 = 311, the last row of the grid. The
        // heading of F1 is "F" + "1" + " 年度".
        for (const auto& [prefix, piece] : itemBlocks)
            for (std::size_t k = 1; k <= FactorItemCount; ++k)
                r.push_back({prefix + std::to_string(k) + kItemHeadings[k], {piece(k)}});
        return r;
    }();
    return rows;
}

// Joins the pieces in table order. Record bytes, looked-up names and item texts pass through
// DisplayText, while fixed texts and formatted model values are appended as they are.
std::string CellText(const FieldRow& row, std::string_view record, const CodeTable& codes) {
    std::string out;
    for (const Piece& p : row.pieces) {
        switch (p.kind) {
        case Piece::Bytes: out += DisplayText(Slice(record, p.offset, p.width)); break;
        case Piece::Literal: out += p.text; break;
        case Piece::Lookup:
            // A code without a name adds nothing, so the other pieces of the cell still show.
            out += DisplayText(codes.LookUp(p.text, Slice(record, p.offset, p.width), 4).value_or(std::string()));
            break;
        case Piece::Model: out += ModelValueText(GetModelValue(record, p.offset)); break;
        case Piece::ItemCode: out += DisplayText(GetItemCode(record, p.offset)); break;
        case Piece::ItemCategory: out += DisplayText(GetCategoryIndexText(record, p.offset)); break;
        }
    }
    return out;
}

}  // namespace

std::string ModelValueText(float v) {
    // A float's 24-bit significand times 10000 fits in a double's 53 bits, so no rounding happens
    // before the floor. 0.12345 gives 1234 and then 0.1234; floor goes down for negatives too, so
    // -0.12345 gives -0.1235.
    const double p = static_cast<double>(v) * 10000.0;
    return GeneralText(static_cast<float>(std::floor(p) / 10000.0));
}

std::optional<std::string> ExpandedFileOfClick(std::string_view clicked) {
    const std::string_view t = Utf8Right(clicked, 16);
    // The length is tested first because substr(10) throws on a text shorter than 10 bytes. It
    // counts bytes, so 16 characters with a multibyte one among them fail here as well.
    if (t.size() != 16 || !IsDigits(t.substr(0, 10), 10) || t.substr(10) != "EX.dat") return std::nullopt;
    return std::string(t);
}

PastRuns LoadPastRuns(const AppFolder& folder, std::string_view clickedCellText) {
    PastRuns out;
    GridData& g = out.EXFG1;
    g.Resize(kPastRunRows, 2);

    CodeTable codes;
    // Neither failure stops the load, since only the venue and weekday rows look up names.
    if (const auto loaded = codes.Load(folder / "JRACODE\\CodeTable.csv"); loaded.Unreadable())
        out.problems.Add(loaded.Error().Message());
    else if (!loaded)
        out.problems.Add("JRACODE/CodeTable.csv がないか、読み込めません");
    // Leaves after the code table load, so a problem with the table is reported even when no cell
    // text was given.
    if (clickedCellText.empty()) return out;

    // Only a file of a horse of the week is opened, read-only.
    const std::optional<std::string> name = ExpandedFileOfClick(clickedCellText);
    std::vector<std::string> records;
    if (name) {
        RecordFile file(folder / ("UMAGOTOEXTHISWEEKN\\" + *name), kExpandedRecordLength);
        // The cap keeps the column count, runs plus the heading column, at 32767 or less.
        const std::size_t count = std::min<std::size_t>(file.Count(), 32766);
        // Record numbers start at 1. Counting down puts the file's last record in column 1, and
        // the test i >= 1 ends the loop before the unsigned counter could wrap; a count of 0 skips
        // it.
        for (std::size_t i = count; i >= 1; --i) records.push_back(file.Read(i));
        file.ReportReadFailure(out.problems);
    }
    out.N = static_cast<int>(records.size());
    // Without runs this shrinks the grid from two columns to the heading column alone.
    g.Resize(kPastRunRows, out.N + 1);

    const std::vector<FieldRow>& rows = FieldRows();
    for (int c = 1; c <= out.N; ++c) {
        const std::string& rec = records[static_cast<std::size_t>(c - 1)];
        // Column 1 is headed "前 0走", so the number is how many runs lie between it and the newest
        // one shown.
        g.SetText(0, c, "前 " + std::to_string(c - 1) + "走");
        for (std::size_t r = 0; r < rows.size(); ++r) g.SetText(static_cast<int>(r) + 1, c, CellText(rows[r], rec, codes));
    }

    g.SetColWidth(0, 2000);
    for (int c = 1; c <= out.N; ++c) {
        g.SetColWidth(c, 1500);
        g.SetColAlign(c, GridAlign::Left);
    }
    // Runs even when N is 0, which is what leaves the headings visible for a text that names no
    // file.
    for (std::size_t r = 0; r < rows.size(); ++r) g.SetText(static_cast<int>(r) + 1, 0, rows[r].heading);
    return out;
}

}  // namespace gf
