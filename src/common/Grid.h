#pragma once
// The contents of one grid as plain data: cell texts (UTF-8), cell colours, column widths and
// row heights in twips, column alignment, and the fixed (heading) rows and columns. The core
// fills it; one Qt function shows it, so a grid's logic is tested without a window.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {

enum class GridAlign { Default, Left, Centre, Right };

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t kGridWhite = 0xFFFFFF;
inline constexpr std::uint32_t kGridButtonFace = 0xF0F0F0;

struct GridData {
    int Rows = 0;
    int Cols = 0;
    int FixedRows = 1;
    int FixedCols = 1;

    // Re-creates the grid with `rows` x `cols` empty cells, default widths, heights and colours.
    void Resize(int rows, int cols) {
        if (rows < 0 || cols < 0) throw std::invalid_argument("grid size below zero");
        Rows = rows;
        Cols = cols;
        const auto n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
        cells_.assign(n, std::string());
        back_ = {};
        fore_ = {};
        colWidth_.assign(static_cast<std::size_t>(cols), std::nullopt);
        colAlign_.assign(static_cast<std::size_t>(cols), GridAlign::Default);
        rowHeight_.assign(static_cast<std::size_t>(rows), std::nullopt);
    }
    // Every cell empty and uncoloured; size, widths and alignment kept.
    void ClearCells() {
        for (auto& c : cells_) c.clear();
        back_.clear();
        fore_.clear();
    }

    const std::string& Text(int r, int c) const { return cells_[At(r, c)]; }
    void SetText(int r, int c, std::string text) { cells_[At(r, c)] = std::move(text); }

    std::optional<std::uint32_t> Back(int r, int c) const { return ColourOf(back_, At(r, c)); }
    void SetBack(int r, int c, std::uint32_t rgb) { ColourAt(back_, At(r, c)) = rgb; }
    std::optional<std::uint32_t> Fore(int r, int c) const { return ColourOf(fore_, At(r, c)); }
    void SetFore(int r, int c, std::uint32_t rgb) { ColourAt(fore_, At(r, c)) = rgb; }
    // Back to the grid's standard colour.
    void ClearBack(int r, int c) {
        if (const std::size_t i = At(r, c); !back_.empty()) back_[i] = std::nullopt;
    }
    void ClearFore(int r, int c) {
        if (const std::size_t i = At(r, c); !fore_.empty()) fore_[i] = std::nullopt;
    }

    std::optional<int> ColWidth(int c) const { return colWidth_.at(static_cast<std::size_t>(c)); }
    void SetColWidth(int c, int twips) { colWidth_.at(static_cast<std::size_t>(c)) = twips; }
    std::optional<int> RowHeight(int r) const { return rowHeight_.at(static_cast<std::size_t>(r)); }
    void SetRowHeight(int r, int twips) { rowHeight_.at(static_cast<std::size_t>(r)) = twips; }
    GridAlign ColAlign(int c) const { return colAlign_.at(static_cast<std::size_t>(c)); }
    void SetColAlign(int c, GridAlign a) { colAlign_.at(static_cast<std::size_t>(c)) = a; }

    bool IsFixed(int r, int c) const { return r < FixedRows || c < FixedCols; }

private:
    std::size_t At(int r, int c) const {
        if (r < 0 || c < 0 || r >= Rows || c >= Cols)
            throw std::out_of_range("grid cell (" + std::to_string(r) + ", " + std::to_string(c) + ") outside " +
                                    std::to_string(Rows) + " x " + std::to_string(Cols));
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(Cols) + static_cast<std::size_t>(c);
    }

    // A grid's colours are made at the first colour set: a grid none is set in (a list of
    // thousands of rows) holds only its texts.
    using Colours = std::vector<std::optional<std::uint32_t>>;
    static std::optional<std::uint32_t> ColourOf(const Colours& colours, std::size_t i) {
        return colours.empty() ? std::nullopt : colours[i];
    }
    std::optional<std::uint32_t>& ColourAt(Colours& colours, std::size_t i) {
        if (colours.empty()) colours.assign(cells_.size(), std::nullopt);
        return colours[i];
    }

    std::vector<std::string> cells_;
    Colours back_, fore_;
    std::vector<std::optional<int>> colWidth_;
    std::vector<GridAlign> colAlign_;
    std::vector<std::optional<int>> rowHeight_;
};

// 1 twip = 1/15 pixel at 96 dpi.
inline int TwipsToPixels(int twips) { return (twips + 7) / 15; }

}  // namespace gf
