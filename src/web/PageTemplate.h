#pragma once
// The prediction page's template: its lines 1-99 and 116-173 as data, numbered, each with its
// leading blanks and whether an empty line follows it, plus the ten-line runner row. The
// prediction page and the printable day page pick line ranges of it; lines 100-115 are lines
// 50-65 again.
#include "common/Settings.h"
#include "web/Html.h"
#include "web/PageValues.h"

#include <vector>

namespace gf {

struct PageData {
    const PageDisplayValues& values;
    const RacePageTexts& race;
    const WebSiteSettings& site;  // checked settings (CheckSiteSettings)
    const std::vector<RunnerRow>& rows;
    // The printable page: its first navigation item has the class "fS11".
    bool printable = false;
};

// Writes the template's lines first..last that exist (1-99, 116-173).
void WritePageLines(HtmlLines& html, const PageData& page, int first, int last);
// Ten lines per runner, in horse-number order.
void WriteRunnerRows(HtmlLines& html, const PageData& page);

}  // namespace gf
