#pragma once
// The factor tabs of a factor-weight viewer, one per factor item, per surface: caption, factor
// grid, explanation box and the text that box shows; the twenty explanation texts; the sub-tabs
// of tab F12.
// Constant data: the windows build their tabs from it.
#include "expanded/FactorTable.h"

#include <array>
#include <string_view>

namespace gf {

// One tab Fk. `box` is empty on a tab without an explanation box; `text` is 0 for a box that
// shows no text. On F12 the grid stands on the third sub-tab.
struct FactorTab {
    std::string_view caption;
    std::string_view grid;
    std::string_view box;
    int text;
};

inline constexpr int kExplanationTextCount = 20;

// Tabs F1..F30 in tab order ([k - 1] is tab Fk).
const std::array<FactorTab, FactorItemCount>& FactorTabList(Surface surface);
// Explanation text n (1..20).
std::string_view ExplanationText(int n);

// The sub-tab of F12 holding the item-12 grid, and an explanation box on it (jumps only).
struct AgeSubTabs {
    std::string_view control;  // the nested tab control: "SSTab3" or "SSTab5"
    std::array<std::string_view, 3> captions;
    std::string_view gridBox;  // box on the third sub-tab ("" when none)
    int gridBoxText;           // its text (0: none)
};
const AgeSubTabs& AgeSubTabsOf(Surface surface);

// The factor grid of item k has a fixed code column, except F6 on turf and dirt and F20 on
// jumps.
bool HasFixedCodeColumn(Surface surface, int k);

}  // namespace gf
