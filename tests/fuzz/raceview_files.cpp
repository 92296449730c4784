// The race view's readers of the per-race text files in KAIME on any bytes: the sorted bet files
// (item 3 of every four), the runner prediction file (item 4 of every fifteen, at most 18) and
// the odds matrix files, whose cells read back what the odds set wrote.
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "fuzz/support/FuzzSupport.h"
#include "intake/OddsSet.h"
#include "raceview/RaceFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    std::vector<float> cells(kPairOddsCells, 0.0f);
    cells[19 * 1 + 2] = 12.3f;
    cells[19 * 4 + 5] = 4.0f;
    cells[19 * 18 + 17] = 1234567.0f;
    WriteSeed(dir, "odds", OddsMatrixText(cells.data(), cells.size()));
    std::string bets, sort;
    for (const char* t : {"0102", "0103", "0203"})
        bets += ItemLine().Text("202406010511").Text("Umaren").Text(t).Single(61.25f).Line();
    for (int h = 1; h <= 3; ++h) {
        ItemLine line;
        line.Integer(h).Text("1").Text("0" + std::to_string(h)).Text(" " + std::to_string(4 - h));
        for (int i = 5; i <= 15; ++i) line.Text("x");
        sort += line.Line();
    }
    WriteSeed(dir, "bets", bets);
    WriteSeed(dir, "sort", sort);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view content = fuzz::Bytes(data, size);
    const std::vector<std::string> items = ReadItems(content);
    const std::size_t n = items.size();

    const std::vector<std::string> tickets = ReadSortedBetTickets(content);
    GF_FUZZ_CHECK(tickets.size() == (n >= 3 ? (n - 3) / 4 + 1 : 0), "one ticket per group that reaches item 3");
    for (std::size_t k = 0; k < tickets.size(); ++k) GF_FUZZ_CHECK(tickets[k] == items[4 * k + 2], tickets[k]);

    const std::vector<std::string> ranks = ReadPredictedRanks(content);
    GF_FUZZ_CHECK(ranks.size() == std::min<std::size_t>(18, n >= 4 ? (n - 4) / 15 + 1 : 0), "ranks of whole groups");

    for (std::size_t count : {kPairOddsCells, kTrioOddsCells}) {
        const OddsMatrixCells m = ReadOddsMatrix(content, count);
        GF_FUZZ_CHECK(m.cells.size() == count, "every cell");
        GF_FUZZ_CHECK(m.badItems <= std::min(n, count), "bad items are items");
        for (float v : m.cells) GF_FUZZ_CHECK(std::isfinite(v), "finite cells");
    }

    // Cells as the odds set writes them read back to within their seven digits.
    std::vector<float> cells(kPairOddsCells, 0.0f);
    for (std::size_t i = 0; i < cells.size() && 4 * (i + 1) <= size; ++i) {
        float v;
        std::memcpy(&v, data + 4 * i, 4);
        cells[i] = std::isfinite(v) && std::fabs(v) < 1e30f ? v : 0.0f;
    }
    const OddsMatrixCells back = ReadOddsMatrix(OddsMatrixText(cells.data(), cells.size()), cells.size());
    GF_FUZZ_CHECK(back.badItems == 0, "the odds set's text reads as numbers");
    for (std::size_t i = 0; i < cells.size(); ++i)
        GF_FUZZ_CHECK(std::fabs(back.cells[i] - cells[i]) <= std::fabs(cells[i]) * 1e-6f || std::fabs(cells[i]) < 1e-30f,
                      FormatSingle(cells[i]) + " read back as " + FormatSingle(back.cells[i]));
    return 0;
}
