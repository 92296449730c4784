#include "intake/OddsSet.h"

#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/StepNotes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace gf {

OddsMatrix& ProgramOddsMatrix() {
    static OddsMatrix matrix;
    return matrix;
}

const OddsSetPass kOddsSetPasses[4] = {
    {"O6", 3, 7, "SANRENTANODDS.dat", OddsO6Layout},
    {"O5", 3, 6, "SANRENODDS.dat", OddsO5Layout},
    {"O4", 2, 6, "UMATANODDS.dat", OddsO4Layout},
    {"O2", 2, 6, "UMARENODDS.dat", OddsO2Layout},
};

std::string OddsSetInputFile(std::string_view kind, std::int16_t oddsSourceFlag) {
    return std::string(kind) + (oddsSourceFlag == 1 ? "RIALTIME.dat" : "THISWEEKN.dat");
}

float OddsCellValue(std::string_view odds) {
    // The fillers of a combination without odds: no votes, withdrawn before or after the
    // sale began, no such runner.
    for (char filler : {'0', '-', '*', ' '})
        if (odds.find_first_not_of(filler) == std::string_view::npos) return 0.0f;
    return static_cast<float>(Val(odds) / 10.0);
}

namespace {

// The most tenths an odds text holds: seven digits.
constexpr double kMostTenths = 9'999'999;

// A cell that holds n tenths as OddsCellValue makes them (n = 1..kMostTenths) written as
// "<n / 10>.<n % 10>", or "<n / 10>" when the tenths digit is 0: the text FormatSingle gives
// such a cell, at a fraction of its cost. False, and nothing written, for any other cell.
bool AppendTenths(std::string& out, float cell) {
    const double tenths = std::nearbyint(static_cast<double>(cell) * 10.0);
    if (!(tenths >= 1 && tenths <= kMostTenths) || static_cast<float>(tenths / 10.0) != cell) return false;
    const auto n = static_cast<long>(tenths);
    char whole[8];
    const char* end = std::to_chars(whole, whole + sizeof whole, n / 10).ptr;
    out.append(whole, static_cast<std::size_t>(end - whole));
    if (n % 10 != 0) {
        out += '.';
        out += static_cast<char>('0' + n % 10);
    }
    return true;
}

}  // namespace

std::string OddsMatrixText(const float* cells, std::size_t count) {
    std::string text;
    text.reserve(count * 6);
    for (std::size_t i = 0; i < count; ++i) {
        if (cells[i] == 0.0f) text += '0';
        else if (!AppendTenths(text, cells[i])) text += FormatSingle(cells[i]);
        text += "\r\n";
    }
    return text;
}

namespace {

// A horse number of a combination: blanks give 0; anything but a whole number in 0..18 fails.
std::optional<std::size_t> HorseNumberOf(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return 0;
    std::optional<long long> n = ToWhole(text);
    if (!n || *n < 0 || *n >= static_cast<long long>(kOddsAxis)) return std::nullopt;
    return static_cast<std::size_t>(*n);
}

// The matrix cell an entry's combination names; nullopt when a horse number is not valid.
std::optional<std::size_t> CellOf(std::string_view combination, int axes) {
    std::size_t cell = 0;
    for (int a = 0; a < axes; ++a) {
        std::optional<std::size_t> h = HorseNumberOf(combination.substr(static_cast<std::size_t>(a) * 2, 2));
        if (!h) return std::nullopt;
        cell = cell * kOddsAxis + *h;
    }
    return cell;
}

class OddsSetRun {
public:
    OddsSetRun(const AppFolder& app, OddsMatrix& matrix, OddsSetResult& result)
        : app_(app), matrix_(matrix), result_(result) {}

    void Pass(const OddsSetPass& pass, const std::string& inputName) {
        const std::filesystem::path input = app_ / inputName;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(input, ec)) {
            ++result_.missingFiles;
            return;
        }
        // Line by line in bounded pieces: an input file is some megabytes.
        if (const auto opened = lines_.Open(input); !opened) {
            Skip(inputName + " を開けません: " + ReasonFor(opened.Error().code));
            return;
        }
        const RecordLayout& layout = pass.layout();
        float* cells = pass.axes == 3 ? matrix_.ThreeAxis.data() : matrix_.TwoAxis.data();
        const std::size_t cellCount = pass.axes == 3 ? matrix_.ThreeAxis.size() : matrix_.TwoAxis.size();
        std::size_t lineNumber = 0;
        for (;;) {
            // A line to its LF (not kept), then one CR before it dropped.
            std::optional<std::string_view> next = lines_.Next();
            if (!next) {
                if (const auto status = lines_.Status(); !status)
                    Skip(inputName + " を開けません: " + ReasonFor(status.Error().code));
                break;
            }
            std::string_view line = *next;
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const std::string where = inputName + " " + std::to_string(lineNumber) + "行目";
            // A line read back lacks only its CR LF.
            if (line.size() + 2 < layout.Length() || std::string_view(line).substr(0, 2) != pass.kind) {
                Skip(where);
                continue;
            }
            std::optional<RaceKey> key = RaceKeyOf(line);
            if (!key) {
                Skip(where);
                continue;
            }
            // Every entry is checked before any cell changes, so a skipped line leaves the
            // matrix as it was.
            auto entries = OddsEntriesOf(layout, line);
            cellOfEntry_.clear();
            bool valid = true;
            for (const OddsEntry& e : entries) {
                std::optional<std::size_t> cell = CellOf(e.Combination, pass.axes);
                if (!cell) {
                    valid = false;
                    break;
                }
                cellOfEntry_.push_back(*cell);
            }
            if (!valid) {
                Skip(where);
                continue;
            }
            for (std::size_t i = 0; i < entries.size(); ++i) cells[cellOfEntry_[i]] = OddsCellValue(entries[i].Odds);

            const std::filesystem::path out = app_ / ("KAIME\\" + key->str() + std::string(pass.fileSuffix));
            try {
                WriteFileBytes(out, OddsMatrixText(cells, cellCount));
                ++result_.records;
            } catch (const std::exception& e) {
                result_.writeFailures.Add(e.what());
            }
        }
    }

private:
    void Skip(const std::string& where) {
        result_.skippedLines.Add(where);
    }

    const AppFolder& app_;
    OddsMatrix& matrix_;
    OddsSetResult& result_;
    std::vector<std::size_t> cellOfEntry_;
    FileLines lines_;
};

}  // namespace

OddsSetResult RunOddsSet(const AppFolder& app, std::int16_t oddsSourceFlag, OddsMatrix& matrix, Host& host) {
    OddsSetResult result;
    // Noted as under way until every matrix file is written.
    StepRun step(app.path(), RoadStep::OddsSet);
    result.refused = step.Refusal();
    if (result.refused.empty()) {
        try {
            step.Begin();
        } catch (const std::exception& e) {
            result.refused = std::string(StepJob(RoadStep::OddsSet)) + "を行いません。" + e.what();
        }
    }
    if (!result.refused.empty()) {
        host.Message(result.refused);
        return result;
    }
    std::error_code ec;
    std::filesystem::create_directories(app / "KAIME", ec);
    OddsSetRun run(app, matrix, result);
    try {
        for (const OddsSetPass& pass : kOddsSetPasses) run.Pass(pass, OddsSetInputFile(pass.kind, oddsSourceFlag));
    } catch (const std::exception& e) {
        step.Stopped(e.what());
        throw;
    }
    try {
        step.End(result.writeFailures.First());
    } catch (const std::exception& e) {
        result.writeFailures.Add(e.what());
    }

    const std::string job(StepJob(RoadStep::OddsSet));
    if (result.skippedLines.Any())
        host.Message(job + "で処理できなかった行があります。件数=" + std::to_string(result.skippedLines.count) +
                     " 最初: " + result.skippedLines.First());
    if (result.writeFailures.Any())
        host.Message(job + "で書けなかったファイルがあります。件数=" + std::to_string(result.writeFailures.count) +
                     " 最初: " + result.writeFailures.First());
    return result;
}

}  // namespace gf
