// gf-synthweek: makes an installation folder with a synthetic racing week in a new or empty
// folder.
//   gf-synthweek --out DIR [--size tiny|week|big|season] [--phase card|results] [--seed N]
// Each option may also be given as --name=value.
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "synthweek/Odds.h"
#include "synthweek/Realtime.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns the command line into an Options value and an output folder, then has WriteInstallation
// fill that folder through a list of writers. All arguments are checked before the folder is
// looked at, so a bad one ends in Usage with exit code 2 and nothing written. A folder in use or
// an exception during the work gives 1; success and --help give 0. Errors go to stderr, the help
// text to stdout.
constexpr const char* kUsage =
    "usage: gf-synthweek --out DIR [--size tiny|week|big|season] [--phase card|results] [--seed N]\n"
    "Makes an installation folder with a synthetic racing week: the JV-Link feed, settings.ini,\n"
    "the factor-weight set, the code table, odds and real-time data. DIR must be new or empty.\n"
    "  --size   tiny (default), week, big or season (six days at ten venues)\n"
    "  --phase  card or results (default)\n"
    "  --seed   a whole number from 0 to 18446744073709551615 (default 1): the same seed gives\n"
    "           the same bytes\n"
    "Each option may also be written --name=value (--out=DIR).\n";

// Returns the exit code, so main can report and leave in one statement.
int Usage(const std::string& why) {
    std::fprintf(stderr, "gf-synthweek: %s\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gf::synth;
    Options options;
    std::string out;
    // Option names seen so far, without their values, so "--seed=1 --seed 2" counts as a repeat.
    // The views point into argv, which outlives the loop.
    std::vector<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Arguments are taken in order, so help wins over a later mistake but not over an earlier
        // one.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // "--name value" or "--name=value".
        std::string_view name = arg, value;
        // Splits at the first equals sign: "--out=a=b" names the folder "a=b".
        const std::size_t equals = arg.find('=');
        const bool joined = arg.starts_with("--") && equals != std::string_view::npos;
        if (joined) name = arg.substr(0, equals), value = arg.substr(equals + 1);
        if (name != "--out" && name != "--size" && name != "--phase" && name != "--seed")
            return Usage("unknown option " + std::string(name));
        if (std::find(given.begin(), given.end(), name) != given.end())
            return Usage(std::string(name) + " is given twice");
        given.push_back(name);
        if (!joined) {
            // The next argument is taken whatever it looks like: "--out --seed 5" sets the folder
            // to "--seed", then stops at "5" as an unknown option.
            if (i + 1 >= argc) return Usage(std::string(name) + " lacks its value");
            value = argv[++i];
        }
        if (name == "--out") {
            if (value.empty()) return Usage("--out takes a folder");
            out = value;
        } else if (name == "--size") {
            if (value == "tiny") options.size = Size::Tiny;
            else if (value == "week") options.size = Size::Week;
            else if (value == "big") options.size = Size::Big;
            else if (value == "season") options.size = Size::Season;
            else return Usage("--size takes tiny, week, big or season");
        } else if (name == "--phase") {
            if (value == "card") options.phase = Phase::Card;
            else if (value == "results") options.phase = Phase::Results;
            else return Usage("--phase takes card or results");
        } else {
            // Every value of the seed's type: digits alone, up to its largest.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.seed);
            // The end check refuses "12x", where parsing stops after 12; the error check refuses
            // 18446744073709551616, one past the largest value.
            if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos ||
                error != std::errc() || end != value.data() + value.size())
                return Usage("--seed takes a whole number from 0 to " +
                             std::to_string(std::numeric_limits<decltype(options.seed)>::max()));
        }
    }
    // Reached with an empty folder only when --out was never given, as an empty value is refused
    // in the loop.
    if (out.empty()) return Usage("--out DIR is required");
    // A folder that cannot be read or made, or a file that cannot be written, is named in the
    // program's words.
    try {
        if (const std::string why = OutFolderInUse(out); !why.empty()) {
            std::fprintf(stderr, "gf-synthweek: %s; give a new or empty folder\n", why.c_str());
            return 1;
        }
        // The lambdas fit two writers to the common (week, folder) form: WriteFactorSet takes the
        // folder first, and WriteCodeTable needs no week.
        WriteInstallation(out, options,
                          {WriteFeedAndSettings,
                           [](const Week& week, const std::filesystem::path& dir) { WriteFactorSet(dir, week); },
                           [](const Week&, const std::filesystem::path& dir) { WriteCodeTable(dir); },
                           WriteOddsFeed, WriteRealtimeFeed});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gf-synthweek: %s\n", e.what());
        return 1;
    }
    return 0;
}
