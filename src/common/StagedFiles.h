#pragma once
// A set of files rewritten together: each new file is written under a temporary name beside
// the file it replaces, and the set takes the old files' places together on Commit, or not at
// all. Until then (and whenever the commit fails) the old files stay as they were.
//
// A commit that is cut off (a kill, a power cut) is finished or undone the next time the folder
// is looked at: before its first rename, Commit flushes the new files to disk and writes a commit
// record naming the set (kCommitRecordName, in the set's folder), and it removes that record
// only once the switch is final. RecoverSwitch reads the record and rolls the switch forward when
// every new file is there, else back, so the set is always either all old or all new.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// The commit record of a switch under way, in the folder of its set.
inline constexpr std::string_view kCommitRecordName = "gf-switch-record.txt";

class StagedFiles {
public:
    // The targets lie in one folder. When that folder holds the commit record of an unfinished
    // switch of this set, the switch is first finished or undone (RecoverSwitch); a record of
    // another set, or one that cannot be carried out, throws std::runtime_error naming it, and
    // nothing is touched. Then temporaries left by an earlier job that did not commit are
    // removed, and old files that a commit of an earlier version set aside are put back (one that
    // cannot be throws std::runtime_error naming it and why).
    explicit StagedFiles(std::vector<std::filesystem::path> targets);
    // Removes the temporaries unless committed (or a switch is left for RecoverSwitch).
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    std::size_t size() const { return targets_.size(); }
    const std::filesystem::path& Target(std::size_t i) const { return targets_.at(i); }
    // Where the new content of target i is written: the target's name followed by ".new".
    std::filesystem::path Temporary(std::size_t i) const;
    // True when at least one target exists (there is an old set to keep).
    bool AnyTargetExists() const;

    // Puts every temporary in its target's place: flushes the temporaries, writes the commit
    // record, sets the old files aside, puts the new ones in place, flushes the folder, removes
    // the old files and then the record. Each temporary must exist. Throws std::runtime_error
    // naming the file when a step fails; the old files are then back, unless NewSetInPlace or
    // SwitchLeft says otherwise.
    void Commit();
    // After a Commit that threw: every new file is in its target's place and only the last step
    // (the folder flushed, the old files or the record removed) failed; the record stays and the
    // next look at the folder finishes the switch.
    bool NewSetInPlace() const { return committed_; }
    // After a Commit that threw: the record stays with the set neither all old nor all new (the
    // undo failed too); the next look at the folder finishes or undoes the switch.
    bool SwitchLeft() const { return switchLeft_ && !committed_; }

private:
    std::vector<std::filesystem::path> targets_;
    std::filesystem::path folder_;
    bool committed_ = false;
    bool switchLeft_ = false;  // a commit record stays for RecoverSwitch: leave the temporaries
};

// What a commit record says: the set's file names, in order, and whether each had an old file.
struct CommitRecord {
    struct Entry {
        std::string name;
        bool hadOld = false;
    };
    std::vector<Entry> entries;
};
std::string FormatCommitRecord(const CommitRecord& record);
// The record written in `bytes`; nullopt when it is not a whole record (no end line: it was cut
// off while being written, before any rename) and `problem` set when it is damaged. Names are
// plain file names (no folder part).
std::optional<CommitRecord> ParseCommitRecord(std::string_view bytes, std::string& problem);

struct SwitchRecovery {
    enum class Outcome {
        None,           // no commit record: nothing was under way
        NotStarted,     // the record was cut off while being written; no file had moved
        RolledForward,  // the new set is in place
        RolledBack,     // the old set is back
        Failed,         // neither set is whole, or the record names no known set: nothing touched
    };
    Outcome outcome = Outcome::None;
    // The set's file names, as the record gives them; for NotStarted, the one known set whose
    // new files are all there, or none.
    std::vector<std::string> names;
    std::string problem;             // Failed: why
};
// Finishes or undoes the switch an interrupted Commit left in `folder`. Only a record naming
// exactly one of `knownSets` (file names in the folder, in commit order) is carried out.
SwitchRecovery RecoverSwitch(const std::filesystem::path& folder, const std::vector<std::vector<std::string>>& knownSets);

// "" when no commit record lies in `folder`, else a sentence naming it: the folder's set is
// half switched and must not be used until the record is dealt with.
std::string UnfinishedSwitch(const std::filesystem::path& folder);

// Replaces a file whole: the parts are written one after another under the file's name followed
// by ".part" and renamed over the file, so that a run cut off at any point leaves either the old
// file or the new one; `flushToDisk` flushes them first, so that a power cut does too. Throws
// std::runtime_error naming the file; the ".part" file is then removed.
void ReplaceFileWhole(const std::filesystem::path& path, std::span<const std::string_view> parts, bool flushToDisk = true);

// Tests only: called before every step of a commit or recovery that changes the disk (rename,
// removal, flush, writing the record), with the step's name. A hook that throws stops the work
// there as a kill would: nothing after it runs, not even the undo.
void SetSwitchStepHook(std::function<void(std::string_view step)> hook);

}  // namespace gf
