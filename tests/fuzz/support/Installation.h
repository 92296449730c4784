#pragma once
// The installation the targets of the weekly road's readers run in: the seed week (with its
// odds and real-time feed, factor set and code table) taken along the road up to a stage and
// kept as its files in memory, once per process; each input then gets a fresh installation
// folder holding those files, some of them replaced by the input's damage.
//
// Damage: the input is parts separated by "@@@@"; a part's first byte chooses one of the
// target's files (modulo their count) and the rest of it replaces that file's bytes.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/Settings.h"
#include "intake/FileJvLink.h"

namespace gf {
class RecordLayout;
}

namespace gf::fuzz {

// Files by path relative to the installation folder ("RACE/202401060501.dat").
using Files = std::map<std::string, std::string>;

enum class Road {
    Structured,  // ①, this week's odds, ②, then the real-time odds and results downloads
    Calculated,  // and ③ and ⑤
    Predicted,   // and ⑥
};

// The installation's files after the road up to `stage`, the stand-in's feed (JVFEED/) included.
const Files& RoadFiles(Road stage);

// The settings of the road: the stand-in's software identifiers.
const Settings& RoadSettings();

// The files a target writes into each input's folder, and those of them its input damages,
// in selector order.
struct TargetFiles {
    Files inputs;
    std::vector<std::string> damaged;
};
// The files of the road up to `stage` that `read` keeps; the input damages those that
// `damaged` keeps (all of them when it is null).
TargetFiles TargetFilesOf(Road stage, bool (*read)(const std::string& path),
                          bool (*damaged)(const std::string& path) = nullptr);
// The named files of the road up to `stage`, all of them damaged.
TargetFiles TargetFilesOf(Road stage, std::vector<std::string> names);

struct Damage {
    std::size_t file;  // index into the damaged files
    std::string bytes;
};
std::vector<Damage> DamageOf(std::string_view input, std::size_t fileCount);
// One seed per damaged file: its selector and its bytes (at most 64 KiB of them).
void WriteDamageSeeds(const std::filesystem::path& dir, const TargetFiles& files);

// The bytes of a record of `layout` that the named fields (first occurrence) cover.
std::vector<bool> FieldBytes(const RecordLayout& layout, std::initializer_list<std::string_view> fields);
// Fails unless `after` differs from `before` only in bytes of its records that `writable`
// marks and is as long, or with `mayComplete` longer only by the rest of a short last record.
void CheckChangedOnlyIn(const std::string& what, std::string_view before, std::string_view after,
                        const std::vector<bool>& writable, bool mayComplete = false);

// The records of a record file's bytes as record reads give them (a short last record padded).
std::vector<std::string> RecordsIn(std::string_view bytes, std::size_t length);

// The run files ② and the scratch processing make from a horse list and the sorted runs: each
// listed pedigree number (its first line) with its runs placed one by one; `skipped` counts the
// listed numbers of another form.
using RunFiles = std::map<std::string, std::vector<std::string>>;
RunFiles ExpectedRunFiles(std::string_view list, const std::vector<std::string>& runs, std::size_t& skipped);
// Fails unless the run folder of `dir` holds those files and, of the files `kept` (by path
// relative to `dir`), only those that stay as they were.
void CheckRunFiles(const std::filesystem::path& dir, const RunFiles& files, const std::map<std::string, std::string>& kept = {});

// A fresh folder for one input: <root>/app is the installation folder; the root is removed
// with everything in it at the end.
class InputFolder {
public:
    explicit InputFolder(const Files& files);
    // The target's files with the input's damage.
    InputFolder(const TargetFiles& files, std::string_view input);
    ~InputFolder();
    InputFolder(const InputFolder&) = delete;
    InputFolder& operator=(const InputFolder&) = delete;

    const std::filesystem::path& App() const { return app_; }
    // The stand-in serving the folder's feed (JVFEED), every file local.
    FileJvLinkConfig Feed() const { return {app_ / "JVFEED", {}, true}; }
    void Write(const std::string& name, std::string_view bytes) const;
    // The files of the installation folder now.
    Files Now() const;
    // Fails when anything was written beside the installation folder.
    void CheckNothingOutside() const;

private:
    std::filesystem::path root_, app_;
};

}  // namespace gf::fuzz
