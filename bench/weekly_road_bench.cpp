// gf_bench: the weekly road on generated installations (as gf-synthweek makes them: feed, odds
// and real-time feeds, factor-weight set, code table), each stage timed on one thread and set
// against its floor: reading once every file the stage read and writing once, in place, every
// file it wrote, flushing to disk the files and folders it flushed (① and ② flush theirs),
// measured in the same run. ④ changes records inside files it mostly leaves alone: its floor
// writes the pages it changed.
//
//   gf_bench [tiny|week|big|season ...] [--phase card|results|both] [--repeat N] [--keep DIR]
//   gf_bench --road DIR [--stages 123456]
//
// A first pass of the road on the fresh installation traces the files each stage opens and
// snapshots the folder around it: the stage's inputs are the files that were there before it
// and that it opened for reading, its outputs the files it made or changed. Then the road runs
// N more times; each stage line gives the median:
//   <stage> <seconds> s read <MB> MB written <MB> MB files <n> floor <seconds> s ratio <r>
// with the bytes the stage moved through the system (all reads and writes, repeats included),
// the files it wrote and its floor; a second line gives the distinct bytes and files.
// --keep copies the installation after the first pass to DIR/<size>-<phase>. The window of the
// last pass is closed (its session dropped) before ③ opens it again: ③ is the window's load alone.
//
// --road runs the road once (start-up, ① ② ③ ④ ⑤ ⑥) in an installation made by gf-synthweek,
// leaving every file in place: two builds' output folders can then be compared with diff -r.
#include "BenchRoad.h"
#include "FileTrace.h"

#include "common/FileIo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace gfbench;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Bytes this process has read and written through the system so far.
struct IoCounters {
    unsigned long long read = 0, written = 0;
};
IoCounters ProcessIo() {
    IoCounters io;
    std::ifstream in("/proc/self/io");
    std::string key;
    unsigned long long value;
    while (in >> key >> value) {
        if (key == "rchar:") io.read = value;
        if (key == "wchar:") io.written = value;
    }
    return io;
}

// ---- Files of a stage and its floor --------------------------------------------------------

struct FileState {
    std::uintmax_t size = 0;
    long long mtime = 0;
    ino_t inode = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};
using Snapshot = std::map<std::string, FileState>;

Snapshot Snap(const fs::path& dir) {
    Snapshot snap;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st;
        if (!e.is_regular_file() || ::stat(e.path().c_str(), &st) != 0) continue;
        snap[e.path().lexically_normal().string()] = {static_cast<std::uintmax_t>(st.st_size),
                                                      st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, st.st_ino};
    }
    return snap;
}

struct ByteRun {
    std::size_t offset = 0, length = 0;
};

struct StageFiles {
    std::vector<std::string> read;     // inputs: there before the stage, opened for reading
    std::vector<std::string> written;  // outputs: made or changed by the stage, there after it
    std::uintmax_t readBytes = 0, writtenBytes = 0;
    // What the stage flushed to disk: written files (a temporary put in place under its target's
    // name is its target) and folders. The floor flushes them too.
    std::set<std::string> flushed, flushedFolders;
    // For a stage that changes records inside large files (④): the pages it changed in each
    // written file; the floor writes those, not the whole file.
    std::map<std::string, std::vector<ByteRun>> changedPages;
};

// The 4 KiB pages where `after` differs from `before`, runs of them joined.
std::vector<ByteRun> ChangedPages(const std::string& before, const std::string& after) {
    constexpr std::size_t kPage = 4096;
    std::vector<ByteRun> runs;
    for (std::size_t at = 0; at < after.size(); at += kPage) {
        const std::size_t n = std::min(kPage, after.size() - at);
        if (at + n <= before.size() && before.compare(at, n, after, at, n) == 0) continue;
        if (!runs.empty() && runs.back().offset + runs.back().length == at)
            runs.back().length += n;
        else
            runs.push_back({at, n});
    }
    return runs;
}

StageFiles FilesOf(const Snapshot& before, const Snapshot& after, const std::vector<gfbench::OpenedFile>& opens) {
    StageFiles files;
    std::set<std::string> inputs;
    std::set<std::string> madeEarlier;  // truncated or created by the stage before it read them
    for (const auto& o : opens) {
        const std::string path = fs::absolute(o.path).lexically_normal().string();
        if (!before.contains(path)) continue;
        if (o.truncate) madeEarlier.insert(path);
        if (o.read && !madeEarlier.contains(path)) inputs.insert(path);
    }
    for (const auto& path : inputs) {
        files.read.push_back(path);
        files.readBytes += before.at(path).size;
    }
    for (const auto& [path, state] : after) {
        auto it = before.find(path);
        if (it != before.end() && it->second == state) continue;
        files.written.push_back(path);
        files.writtenBytes += state.size;
    }
    for (const auto& o : opens) {
        if (!o.flush) continue;
        std::error_code ec;
        if (fs::is_directory(o.path, ec)) {
            files.flushedFolders.insert(o.path);
            continue;
        }
        std::string target = fs::path(o.path).lexically_normal().string();
        for (std::string_view suffix : {".new", ".part"})
            if (target.ends_with(suffix) && !after.contains(target)) target.resize(target.size() - suffix.size());
        if (std::find(files.written.begin(), files.written.end(), target) != files.written.end())
            files.flushed.insert(target);
    }
    return files;
}

// Reading each input once and writing each output once, in place, with its present bytes,
// flushing to disk what the stage flushed.
double FloorSeconds(const StageFiles& files) {
    std::string buffer;
    double seconds = 0;
    for (const std::string& path : files.read) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0) {
            buffer.resize(static_cast<std::size_t>(st.st_size));
            std::size_t got = 0;
            while (got < buffer.size()) {
                const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
        }
        ::close(fd);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    for (const std::string& path : files.written) {
        // The bytes are fetched first, untimed: the floor writes what the stage wrote.
        const auto bytes = gf::ReadFileBytes(path);
        if (!bytes) continue;
        const auto changed = files.changedPages.find(path);
        const std::vector<ByteRun> whole = {{0, bytes->size()}};
        const std::vector<ByteRun>& runs = changed != files.changedPages.end() ? changed->second : whole;
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd < 0) continue;
        for (const ByteRun& run : runs) {
            std::size_t put = 0;
            while (put < run.length) {
                const ssize_t n = ::pwrite(fd, bytes->data() + run.offset + put, run.length - put,
                                           static_cast<off_t>(run.offset + put));
                if (n <= 0) break;
                put += static_cast<std::size_t>(n);
            }
        }
        if (files.flushed.contains(path)) ::fsync(fd);
        ::close(fd);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    for (const std::string& folder : files.flushedFolders) {
        const auto start = std::chrono::steady_clock::now();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds;
}

double Mb(unsigned long long bytes) { return static_cast<double>(bytes) / 1e6; }

const char* PhaseName(gf::synth::Phase p) { return p == gf::synth::Phase::Card ? "card" : "results"; }

int Bench(const std::string& name, gf::synth::Size size, gf::synth::Phase phase, int repeat, const std::string& keep) {
    char pattern[] = "/tmp/gf-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const double generate = Seconds([&] { MakeInstallation(dir, size, phase); });
    Road road(dir);
    road.StartUp();

    // First pass: what each stage reads and writes.
    std::array<StageFiles, StageCount> files;
    std::array<IoCounters, StageCount> moved{};
    std::array<double, StageCount> firstPass{};
    Snapshot before = Snap(dir);
    for (int s = 0; s < StageCount; ++s) {
        gfbench::StartFileTrace();
        const IoCounters io0 = ProcessIo();
        road.Prepare(static_cast<Stage>(s));
        firstPass[s] = Seconds([&] { road.Run(static_cast<Stage>(s)); });
        const IoCounters io1 = ProcessIo();
        const auto opens = gfbench::StopFileTrace();
        Snapshot after = Snap(dir);
        files[s] = FilesOf(before, after, opens);
        moved[s] = {io1.read - io0.read, io1.written - io0.written};
        before = std::move(after);
    }
    if (!keep.empty()) {
        const fs::path copy = fs::path(keep) / (name + "-" + PhaseName(phase));
        fs::remove_all(copy);
        fs::create_directories(copy.parent_path());
        fs::copy(dir, copy, fs::copy_options::recursive);
    }

    // The timed passes: the whole road each time, so every stage meets the state it meets in use.
    std::array<std::vector<double>, StageCount> times, floors;
    const bool verbose = std::getenv("GF_BENCH_VERBOSE") != nullptr;
    for (int i = 0; i < repeat; ++i) {
        for (int s = 0; s < StageCount; ++s) {
            road.Prepare(static_cast<Stage>(s));
            // ④ rewrites records inside files it leaves mostly alone: its first timed pass notes
            // the pages it changes (the bytes compared untimed, around the timing).
            std::map<std::string, std::string> before;
            if (i == 0 && s == DayBefore)
                for (const std::string& path : files[s].written)
                    if (auto bytes = gf::ReadFileBytes(path)) before[path] = std::move(*bytes);
            times[s].push_back(Seconds([&] { road.Run(static_cast<Stage>(s)); }));
            for (const auto& [path, old] : before)
                if (auto now = gf::ReadFileBytes(path)) files[s].changedPages[path] = ChangedPages(old, *now);
            if (verbose) std::printf("%s %.3f  ", kStageNames[s], times[s].back());
        }
        if (verbose) std::printf("\n");
    }
    for (int i = 0; i < repeat; ++i)
        for (int s = 0; s < StageCount; ++s) floors[s].push_back(FloorSeconds(files[s]));

    std::size_t expanded = 0;
    for (const auto& e : fs::directory_iterator(dir / "UMAGOTOEXTHISWEEKN"))
        expanded += static_cast<std::size_t>(e.file_size() / 2603);
    const auto& calc = road.Calculated();
    std::uintmax_t dayBeforePages = 0;
    for (const auto& [path, runs] : files[DayBefore].changedPages)
        for (const ByteRun& run : runs) dayBeforePages += run.length;
    std::printf("%s %s: races %zu  horses %zu  SE records %zu  expanded records %zu  failures %zu  "
                "(generated in %.3f s, median of %d)\n",
                name.c_str(), PhaseName(phase), road.Predicted().loop.races, calc.horses,
                road.Structured().runRecords, expanded, calc.failures.count + road.Structured().failures.count, generate,
                repeat);
    if (calc.failures.Any()) std::printf("  first failure: %s\n", calc.failures.First().c_str());
    const std::string problems = road.Predicted().ProblemText();
    if (!problems.empty()) std::printf("  prediction run: %s\n", problems.c_str());
    double roadSeconds = 0;
    for (int s = 0; s < StageCount; ++s) {
        const double t = Median(times[s]), floor = Median(floors[s]);
        if (s >= Structure) roadSeconds += t;
        std::printf("%s %.3f s read %.1f MB written %.1f MB files %zu floor %.3f s ratio %.1f\n", kStageNames[s], t,
                    Mb(moved[s].read), Mb(moved[s].written), files[s].written.size(), floor,
                    floor > 0 ? t / floor : 0.0);
        std::printf("    distinct: read %.1f MB in %zu files, written %.1f MB; first pass %.3f s\n",
                    Mb(files[s].readBytes), files[s].read.size(), Mb(files[s].writtenBytes), firstPass[s]);
        if (!files[s].flushed.empty() || !files[s].flushedFolders.empty())
            std::printf("    flushed to disk, in the floor too: %zu files, %zu folders\n", files[s].flushed.size(),
                        files[s].flushedFolders.size());
    }
    std::printf("    ④'s floor writes the %.2f MB of pages it changed in its %zu files\n", Mb(dayBeforePages),
                files[DayBefore].written.size());
    const std::size_t races = road.Predicted().loop.races;
    std::printf("②→⑥ %.3f s   ⑥ per race %.3f ms   race view %.3f ms per race\n", roadSeconds,
                races ? Median(times[Prediction]) * 1000 / static_cast<double>(races) : 0.0, road.RaceView() * 1000);
    if (!gfbench::FileTraceAvailable()) std::printf("  (no file trace in this build: floors cover the written files only)\n");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}

// The road once in an installation made by gf-synthweek; `stages` names the stages to run by
// their numbers, in that order ("123456" for the whole road, "35" to run ⑤ again after the rest
// has run, "666" to run ⑥ three times, as a profiler wants it).
int RoadOnce(const fs::path& dir, std::string_view stages) {
    if (!fs::is_directory(dir / "JVFEED")) {
        std::fprintf(stderr, "gf_bench: %s is not an installation made by gf-synthweek\n", dir.c_str());
        return 2;
    }
    Road road(fs::absolute(dir));
    road.Host().keepTexts = true;
    road.StartUp();
    for (const char c : stages) {
        const int s = c - '1';
        if (s < 0 || s >= StageCount) continue;
        road.Prepare(static_cast<Stage>(s));
        const double t = Seconds([&] { road.Run(static_cast<Stage>(s)); });
        std::printf("%s %.3f s\n", kStageNames[s], t);
    }
    for (const auto& [box, text] : road.Host().texts) std::printf("  %s: %s\n", box.c_str(), text.c_str());
    const std::string problems = road.Predicted().ProblemText();
    if (!problems.empty()) std::printf("  prediction run: %s\n", problems.c_str());
    return 0;
}

constexpr const char* kUsage =
    "usage: gf_bench [tiny|week|big|season ...] [--phase card|results|both] [--repeat N] [--keep DIR]\n"
    "       gf_bench --road DIR [--stages 123456]\n";

int Usage(const std::string& why) {
    std::fprintf(stderr, "gf_bench: %s\n%s", why.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> sizes;
    std::vector<gf::synth::Phase> phases = {gf::synth::Phase::Card, gf::synth::Phase::Results};
    std::optional<std::string> keep, phaseText, repeatText, road, stages;
    // Every option is checked before anything is made.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (SizeOf(arg)) {
            sizes.emplace_back(arg);
            continue;
        }
        std::optional<std::string>* slot = arg == "--keep"     ? &keep
                                           : arg == "--phase"  ? &phaseText
                                           : arg == "--repeat" ? &repeatText
                                           : arg == "--road"   ? &road
                                           : arg == "--stages" ? &stages
                                                               : nullptr;
        if (!slot) return Usage((arg.starts_with("-") ? "unknown option " : "unknown size ") + std::string(arg));
        if (*slot) return Usage(std::string(arg) + " is given twice");
        if (i + 1 >= argc) return Usage(std::string(arg) + " lacks its value");
        *slot = argv[++i];
    }
    if (road) {
        if (!sizes.empty() || keep || phaseText || repeatText)
            return Usage("--road takes --stages alone, not sizes, --phase, --repeat or --keep");
        const std::string order = stages.value_or("123456");
        if (order.empty() || order.find_first_not_of("123456") != std::string::npos)
            return Usage("--stages takes stage numbers 1 to 6, not \"" + order + "\"");
        return RoadOnce(*road, order);
    }
    if (stages) return Usage("--stages goes with --road");
    int repeat = 5;
    if (repeatText) {
        const std::string& r = *repeatText;
        if (r.empty() || r.size() > 4 || r.find_first_not_of("0123456789") != std::string::npos || std::stoi(r) < 1)
            return Usage("--repeat takes a whole number from 1 to 9999, not \"" + r + "\"");
        repeat = std::stoi(r);
    }
    if (phaseText) {
        const std::string& p = *phaseText;
        if (p == "card") phases = {gf::synth::Phase::Card};
        else if (p == "results") phases = {gf::synth::Phase::Results};
        else if (p != "both") return Usage("--phase takes card, results or both, not \"" + p + "\"");
    }
    if (keep && keep->empty()) return Usage("--keep takes a folder");
    if (sizes.empty()) sizes = {"week", "big"};
    for (const std::string& s : sizes)
        for (gf::synth::Phase phase : phases)
            if (int rc = Bench(s, *SizeOf(s), phase, repeat, keep.value_or(""))) return rc;
    return 0;
}
