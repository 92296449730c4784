// The odds set over damaged odds text files, this week's (flag 0) and then the real-time ones
// (flag 1) into the same matrices. Whatever they hold: the input files stay as they are, the
// only files made are KAIME/<12 digits><matrix suffix>, each with one finite number per line
// for every cell of its matrix, and nothing is written beside the installation folder.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"
#include "intake/OddsSet.h"

#include <cmath>

namespace {

using gf::fuzz::Files;

const gf::fuzz::TargetFiles& Target() {
    static const gf::fuzz::TargetFiles files = [] {
        std::vector<std::string> names;
        for (std::int16_t flag : {0, 1})
            for (const gf::OddsSetPass& pass : gf::kOddsSetPasses) names.push_back(gf::OddsSetInputFile(pass.kind, flag));
        return gf::fuzz::TargetFilesOf(gf::fuzz::Road::Structured, std::move(names));
    }();
    return files;
}

// The cells of the matrix file a made file is, or 0 when its name is no matrix file's.
std::size_t CellsOf(const std::string& path) {
    if (!path.starts_with("KAIME/") || path.size() < 18) return 0;
    for (std::size_t i = 6; i < 18; ++i)
        if (!std::isdigit(static_cast<unsigned char>(path[i]))) return 0;
    for (const gf::OddsSetPass& pass : gf::kOddsSetPasses)
        if (path.substr(18) == pass.fileSuffix) return pass.axes == 3 ? 6859 : 361;
    return 0;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteDamageSeeds(dir, Target());
    WriteSeed(dir, "filler", std::string(1, '\3') + Target().inputs.at(Target().damaged[3]).substr(0, 40) + "-----*****      0000000\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const fuzz::InputFolder folder(Target(), fuzz::Bytes(data, size));
    const Files before = folder.Now();

    const AppFolder app(folder.App().string());
    QuietHost host;
    OddsMatrix matrix;
    RunOddsSet(app, 0, matrix, host);
    RunOddsSet(app, 1, matrix, host);

    folder.CheckNothingOutside();
    for (const auto& [path, bytes] : folder.Now()) {
        if (const auto old = before.find(path); old != before.end()) {
            GF_FUZZ_CHECK(bytes == old->second, "an input file stays: " + path);
            continue;
        }
        const std::size_t cells = CellsOf(path);
        GF_FUZZ_CHECK(cells > 0, "a matrix file's name: " + path);
        const auto lines = SplitLines(bytes);
        GF_FUZZ_CHECK(lines.size() == cells && bytes.ends_with("\r\n"), "a line per cell: " + path);
        for (std::string_view line : lines) {
            char* end = nullptr;
            const std::string text(line);
            const double value = std::strtod(text.c_str(), &end);
            GF_FUZZ_CHECK(!text.empty() && *end == '\0' && std::isfinite(value), path + ": " + text);
        }
    }
    return 0;
}
