// The plain grid contents the core fills and the one problem report every job gives.
#include "common/Grid.h"
#include "common/Problems.h"

#include <gtest/gtest.h>

namespace gf {
namespace {

TEST(GridData, ResizeClearAndBounds) {
    GridData g;
    g.Resize(3, 4);
    g.SetText(2, 3, "x");
    g.SetBack(1, 1, 0xFF0000);
    g.SetColWidth(3, 900);
    g.SetColAlign(3, GridAlign::Right);
    g.SetRowHeight(2, 300);
    EXPECT_EQ(g.Text(2, 3), "x");
    EXPECT_EQ(g.Back(1, 1), 0xFF0000u);
    EXPECT_FALSE(g.Fore(1, 1));
    EXPECT_TRUE(g.IsFixed(0, 2));
    EXPECT_TRUE(g.IsFixed(2, 0));
    EXPECT_FALSE(g.IsFixed(1, 1));

    // Clearing keeps the size, widths, heights and alignment.
    g.ClearCells();
    EXPECT_EQ(g.Text(2, 3), "");
    EXPECT_FALSE(g.Back(1, 1));
    EXPECT_EQ(g.ColWidth(3), 900);
    EXPECT_EQ(g.RowHeight(2), 300);
    EXPECT_EQ(g.ColAlign(3), GridAlign::Right);

    // A cell outside the grid is an error naming the cell, never a write past the end.
    EXPECT_THROW(g.Text(3, 0), std::out_of_range);
    EXPECT_THROW(g.SetText(0, 4, "y"), std::out_of_range);
    EXPECT_THROW(g.SetBack(-1, 0, 0), std::out_of_range);
    EXPECT_THROW(g.SetColWidth(4, 10), std::out_of_range);
    EXPECT_THROW(g.Resize(-1, 2), std::invalid_argument);

    // Re-created anew: no width or text of the old size survives.
    g.Resize(2, 2);
    EXPECT_FALSE(g.ColWidth(1));
    EXPECT_EQ(g.Text(1, 1), "");
}

// A colour is its cell's alone, whether or not the grid has any colour yet; a cell outside the
// grid fails alike either way, and a new size starts without colours.
TEST(GridData, ColoursAreEachCellsOwn) {
    GridData g;
    g.Resize(2, 3);
    EXPECT_FALSE(g.Back(1, 2));
    EXPECT_THROW(g.Back(2, 0), std::out_of_range);
    EXPECT_THROW(g.ClearFore(0, 3), std::out_of_range);
    g.ClearBack(1, 1);  // nothing to clear
    g.SetFore(1, 2, 0x0000FF);
    g.SetBack(0, 1, 0x00FF00);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(g.Fore(r, c), r == 1 && c == 2 ? std::optional<std::uint32_t>(0x0000FF) : std::nullopt);
            EXPECT_EQ(g.Back(r, c), r == 0 && c == 1 ? std::optional<std::uint32_t>(0x00FF00) : std::nullopt);
        }
    EXPECT_THROW(g.Fore(2, 0), std::out_of_range);
    g.ClearFore(1, 2);
    EXPECT_FALSE(g.Fore(1, 2));
    EXPECT_EQ(g.Back(0, 1), 0x00FF00u);
    g.Resize(2, 3);
    EXPECT_FALSE(g.Back(0, 1));
}

TEST(GridData, TwipsToPixelsAtNinetySixDpi) {
    for (const auto& [twips, pixels] : {std::pair{0, 0}, {7, 0}, {8, 1}, {15, 1}, {1440, 96}, {1500, 100}})
        EXPECT_EQ(TwipsToPixels(twips), pixels) << twips;
}

TEST(ProblemReport, CountsFirstCaseAndKinds) {
    ProblemReport r;
    EXPECT_FALSE(r.Any());
    r.Add("skipped", "record 3: bad key");
    r.Add("record 5: short");
    r.Add("skipped", "record 9: bad key");
    EXPECT_TRUE(r.Any());
    EXPECT_EQ(r.count, 3u);
    EXPECT_EQ(r.First(), "record 3: bad key");
    EXPECT_EQ(r.Of("skipped"), 2u);
    EXPECT_EQ(r.Of("missing"), 0u);

    // A part's own report counts into the whole, kinds included; its first stays behind an
    // earlier one.
    ProblemReport part;
    part.Add("skipped", "record 12: bad key");
    r.Merge(part);
    r.AddMany(0, "nothing");
    r.AddMany(4, "horse 2020100001 and 3 more");
    EXPECT_EQ(r.count, 8u);
    EXPECT_EQ(r.Of("skipped"), 3u);
    EXPECT_EQ(r.First(), "record 3: bad key");
    ProblemReport whole;
    whole.Merge(ProblemReport{});
    EXPECT_FALSE(whole.Any());
    whole.Merge(part);
    EXPECT_EQ(whole.First(), "record 12: bad key");

    // A first problem without words still stays the first.
    ProblemReport quiet;
    quiet.Add("");
    quiet.Add("second");
    EXPECT_EQ(quiet.count, 2u);
    EXPECT_EQ(quiet.First(), "");
}

}  // namespace
}  // namespace gf
