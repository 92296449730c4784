#pragma once
// One factor-weight viewer (turf, dirt or jumps): its surface's window names and sizes, and the
// load of its factor table. A load reads the factor files anew into a fresh table, so nothing of
// an earlier load survives it; a load that fails leaves the viewer unloaded with an empty table
// and tells the user which file could not be read.
#include "common/AppFolder.h"
#include "common/Grid.h"
#include "common/Host.h"
#include "expanded/FactorTable.h"
#include "factorview/AgeCharts.h"

#include <string>
#include <string_view>

namespace gf {

struct FactorViewerParams {
    std::string_view window;       // FactorTURF, FactorDIRT, FactorHURD
    std::string_view caption;
    std::string_view legendGrid;   // TurfBonreiFG, DirtBonreiFG, shogBonreiFG
    std::string_view maleChart;
    std::string_view femaleChart;
    int clientWidth;               // twips
    int clientHeight;
};
const FactorViewerParams& FactorViewerParamsOf(Surface surface);

// Reads the surface's factor table for a viewer. Besides the failures of LoadFactorTable (a
// missing file, too few values, a value that is not a number, a count above 6000), a count that
// is negative or not a whole number fails. Throws FactorFileError naming the file.
FactorTable LoadViewerTable(const AppFolder& folder, Surface surface);

// The message for a viewer whose factor files could not be read.
std::string FactorViewerLoadMessage(const FactorFileError& error);

class FactorViewer {
public:
    explicit FactorViewer(Surface surface) : surface_(surface) {}

    Surface GetSurface() const { return surface_; }
    const FactorViewerParams& Params() const { return FactorViewerParamsOf(surface_); }

    // Reads the factor files into a fresh table. On failure the message goes to `host`, the
    // table is empty and the viewer is not loaded; false.
    bool Load(const AppFolder& folder, Host& host);
    bool Loaded() const { return loaded_; }
    // Closing the window: the next show loads again.
    void Unload() { loaded_ = false; }

    const FactorTable& Table() const { return table_; }
    GridData LegendGrid() const;
    GridData Grid(int k) const;
    AgeChartModel MaleChart() const;
    AgeChartModel FemaleChart() const;

private:
    Surface surface_;
    FactorTable table_;
    bool loaded_ = false;
};

}  // namespace gf
