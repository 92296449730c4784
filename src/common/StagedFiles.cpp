#include "common/StagedFiles.h"

#include "common/FileIo.h"

#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace gf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordHeader = "switch of a file set";
constexpr std::string_view kRecordEnd = "end";

std::function<void(std::string_view)>& StepHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

void Step(std::string_view name) {
    if (StepHook()) StepHook()(name);
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
    fs::path q = p;
    q += suffix;
    return q;
}

fs::path NewOf(const fs::path& p) { return WithSuffix(p, ".new"); }
fs::path OldOf(const fs::path& p) { return WithSuffix(p, ".old"); }

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

constexpr std::string_view kCannotPlace = " を所定の名前に置けません";
constexpr std::string_view kCannotRemove = " を削除できません";
constexpr std::string_view kCannotPutBack = " を元の名前に戻せません";

bool Rename(const fs::path& from, const fs::path& to, std::error_code& ec) {
    Step("rename " + from.filename().string() + " to " + to.filename().string());
    const int error = RenameFile(from, to);
    ec.assign(error, std::generic_category());
    return error == 0;
}

bool Remove(const fs::path& p, std::error_code& ec) {
    Step("remove " + p.filename().string());
    fs::remove(p, ec);
    return !ec;
}

void Flush(const fs::path& p) {
    Step("flush " + p.filename().string());
    FlushToDisk(p);
}

bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0\r\n", 4)) == std::string_view::npos;
}

struct Entry {
    fs::path target;
    bool hadOld;
};

std::vector<Entry> EntriesIn(const fs::path& folder, const CommitRecord& record) {
    std::vector<Entry> entries;
    for (const auto& e : record.entries) entries.push_back({folder / e.name, e.hadOld});
    return entries;
}

// Every new file is there, in place or still beside its target (the temporaries were all
// written before the record, and one leaves its name only by taking its target's).
bool NewSetWhole(const std::vector<Entry>& set) {
    for (const Entry& e : set)
        if (!Exists(NewOf(e.target)) && !Exists(e.target)) return false;
    return true;
}

// Every old file is there: set aside, or not yet moved (its new file still beside it).
bool OldSetWhole(const std::vector<Entry>& set) {
    for (const Entry& e : set)
        if (e.hadOld && !Exists(OldOf(e.target)) && !(Exists(e.target) && Exists(NewOf(e.target)))) return false;
    return true;
}

// Puts the new files in place, then removes the old ones. The new files are on disk already.
bool RollForward(const fs::path& folder, const std::vector<Entry>& set, std::string& problem) {
    std::error_code ec;
    for (const Entry& e : set) {
        if (Exists(NewOf(e.target)) && !Rename(NewOf(e.target), e.target, ec)) {
            problem = FileFailure(NewOf(e.target), kCannotPlace, ec.value());
            return false;
        }
    }
    Flush(folder);
    for (const Entry& e : set) {
        if (Exists(OldOf(e.target)) && !Remove(OldOf(e.target), ec)) {
            problem = FileFailure(OldOf(e.target), kCannotRemove, ec.value());
            return false;
        }
    }
    return true;
}

// Puts the old files back and removes the new ones.
bool RollBack(const std::vector<Entry>& set, std::string& problem) {
    std::error_code ec;
    for (const Entry& e : set) {
        const fs::path newFile = NewOf(e.target), oldFile = OldOf(e.target);
        bool ok = true;
        if (e.hadOld && Exists(oldFile))
            ok = Rename(oldFile, e.target, ec);  // over the new file when it was in place
        else if (!e.hadOld && !Exists(newFile) && Exists(e.target))
            ok = Remove(e.target, ec);  // a new file where there was none
        if (ok && Exists(newFile)) ok = Remove(newFile, ec);
        if (!ok) {
            problem = FileFailure(e.target, kCannotPutBack, ec.value());
            return false;
        }
    }
    return true;
}

// Makes the outcome final: the folder flushed, the record removed and the removal flushed.
void DropRecord(const fs::path& folder) {
    Flush(folder);
    std::error_code ec;
    if (!Remove(folder / kCommitRecordName, ec))
        throw std::runtime_error(FileFailure(folder / kCommitRecordName, kCannotRemove, ec.value()));
    Flush(folder);
}

std::string NamesOf(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

}  // namespace

void SetSwitchStepHook(std::function<void(std::string_view step)> hook) { StepHook() = std::move(hook); }

void ReplaceFileWhole(const fs::path& path, std::span<const std::string_view> parts, bool flushToDisk) {
    const fs::path part = WithSuffix(path, ".part");
    try {
        WriteFileParts(part, parts);
        if (flushToDisk) Flush(part);
        std::error_code ec;
        if (!Rename(part, path, ec)) throw std::runtime_error(FileFailure(part, kCannotPlace, ec.value()));
    } catch (...) {
        std::error_code ec;
        fs::remove(part, ec);
        throw;
    }
}

std::string FormatCommitRecord(const CommitRecord& record) {
    std::string text = std::string(kRecordHeader) + "\n";
    for (const auto& e : record.entries) text += (e.hadOld ? "1 " : "0 ") + e.name + "\n";
    return text + std::string(kRecordEnd) + "\n";
}

std::optional<CommitRecord> ParseCommitRecord(std::string_view bytes, std::string& problem) {
    problem.clear();
    CommitRecord record;
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;  // a last line cut off
        const std::string_view line = bytes.substr(0, nl);
        bytes.remove_prefix(nl + 1);
        if (first) {
            first = false;
            if (line != kRecordHeader) {
                problem = "切り替えの記録の始まりの行がありません";
                return std::nullopt;
            }
            continue;
        }
        if (line == kRecordEnd) {
            if (!bytes.empty()) {
                problem = "終わりの行の後にも文字があります";
                return std::nullopt;
            }
            if (record.entries.empty()) {
                problem = "ファイルの名前がありません";
                return std::nullopt;
            }
            return record;
        }
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ' || !PlainName(line.substr(2))) {
            problem = "印とファイル名の行でない行があります";
            return std::nullopt;
        }
        record.entries.push_back({std::string(line.substr(2)), line[0] == '1'});
    }
    return std::nullopt;
}

SwitchRecovery RecoverSwitch(const fs::path& folder, const std::vector<std::vector<std::string>>& knownSets) {
    SwitchRecovery out;
    const fs::path recordPath = folder / kCommitRecordName;
    if (!Exists(recordPath)) return out;
    auto fail = [&](std::string problem) {
        out.outcome = SwitchRecovery::Outcome::Failed;
        out.problem = std::move(problem);
        return out;
    };
    // A switch the record names that cannot be finished nor undone.
    const std::string unfinished = "ファイルの切り替えの記録 " + recordPath.string() + " の切り替えを終えられません。";
    const auto bytes = ReadFileBytes(recordPath);
    if (!bytes) return fail("ファイルの切り替えの記録 " + bytes.Error().Message());
    std::string problem;
    const auto record = ParseCommitRecord(*bytes, problem);
    if (!problem.empty()) return fail("ファイルの切り替えの記録 " + recordPath.string() + " が正しくありません（" + problem + "）");
    if (!record) {
        // Cut off while being written: the renames start only once it is whole on disk. Every
        // new file was written before it, so a set whose new files are all there, when it is
        // the only one, is the set it was for.
        out.outcome = SwitchRecovery::Outcome::NotStarted;
        int whole = 0;
        for (const auto& set : knownSets) {
            bool there = !set.empty();
            for (const auto& name : set) there = there && Exists(NewOf(folder / name));
            if (there && ++whole == 1) out.names = set;
        }
        if (whole != 1) out.names.clear();
        std::error_code ec;
        if (!Remove(recordPath, ec)) return fail("ファイルの切り替えの記録 " + FileFailure(recordPath, kCannotRemove, ec.value()));
        return out;
    }
    for (const auto& e : record->entries) out.names.push_back(e.name);
    bool known = false;
    for (const auto& set : knownSets) known = known || set == out.names;
    if (!known)
        return fail("ファイルの切り替えの記録 " + recordPath.string() + " の名前の組（" + NamesOf(out.names) +
                    "）はこのフォルダのファイルの組ではありません");

    const std::vector<Entry> set = EntriesIn(folder, *record);
    try {
        if (NewSetWhole(set)) {
            if (!RollForward(folder, set, problem)) return fail(unfinished + problem);
            out.outcome = SwitchRecovery::Outcome::RolledForward;
        } else if (OldSetWhole(set)) {
            if (!RollBack(set, problem)) return fail(unfinished + problem);
            out.outcome = SwitchRecovery::Outcome::RolledBack;
        } else {
            return fail(unfinished + NamesOf(out.names) + " の古いファイルも新しいファイルも揃っていません");
        }
        DropRecord(folder);
    } catch (const std::runtime_error& e) {
        return fail(unfinished + e.what());  // the files are whole; the next look finds them so and drops the record
    }
    return out;
}

std::string UnfinishedSwitch(const fs::path& folder) {
    if (!Exists(folder / kCommitRecordName)) return "";
    return "ファイルの切り替えが途中で止まったままです（" + (folder / kCommitRecordName).string() + "）。";
}

StagedFiles::StagedFiles(std::vector<fs::path> targets) : targets_(std::move(targets)) {
    const fs::path parent = targets_.empty() ? fs::path() : targets_.front().parent_path();
    for (const auto& t : targets_)
        if (t.parent_path() != parent) throw std::invalid_argument("the files of a set lie in one folder");
    folder_ = parent.empty() ? fs::path(".") : parent;
    if (Exists(folder_ / kCommitRecordName)) {
        std::vector<std::string> names;
        for (const auto& t : targets_) names.push_back(t.filename().string());
        const SwitchRecovery r = RecoverSwitch(folder_, {names});
        if (r.outcome == SwitchRecovery::Outcome::Failed) throw std::runtime_error(r.problem);
    }
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        std::error_code ec;
        fs::remove(Temporary(i), ec);
        // No commit record: an old file still aside is from a commit of an earlier version,
        // cut off before its new set was whole. The old set comes back.
        if (Exists(OldOf(targets_[i])) && !Rename(OldOf(targets_[i]), targets_[i], ec))
            throw std::runtime_error(FileFailure(OldOf(targets_[i]), kCannotPutBack, ec.value()));
    }
}

StagedFiles::~StagedFiles() {
    if (committed_ || switchLeft_) return;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        std::error_code ec;
        fs::remove(Temporary(i), ec);
    }
}

fs::path StagedFiles::Temporary(std::size_t i) const { return NewOf(targets_.at(i)); }

bool StagedFiles::AnyTargetExists() const {
    for (const auto& t : targets_)
        if (Exists(t)) return true;
    return false;
}

void StagedFiles::Commit() {
    const std::size_t n = targets_.size();
    CommitRecord record;
    for (std::size_t i = 0; i < n; ++i) {
        if (!Exists(Temporary(i))) throw std::runtime_error(targets_[i].string() + " の新しいファイルが書かれていません");
        record.entries.push_back({targets_[i].filename().string(), Exists(targets_[i])});
    }
    // The new files and the record are on disk before any file moves, so that a cut-off
    // switch can always be finished.
    for (std::size_t i = 0; i < n; ++i) Flush(Temporary(i));
    const fs::path recordPath = folder_ / kCommitRecordName;
    switchLeft_ = true;
    try {
        Step("write " + std::string(kCommitRecordName));
        WriteFileBytes(recordPath, FormatCommitRecord(record));
        Flush(recordPath);
        Flush(folder_);
    } catch (const std::runtime_error&) {
        std::error_code ec;
        fs::remove(recordPath, ec);
        switchLeft_ = false;
        throw;
    }
    const std::vector<Entry> set = EntriesIn(folder_, record);

    // 1. Old files aside; 2. new files in place. On a failure every step taken is undone; when
    // even that fails, the record stays for RecoverSwitch.
    std::vector<bool> setAside(n, false), placed(n, false);
    auto undo = [&](const std::string& failure) {
        bool undone = true;
        for (std::size_t i = 0; i < n; ++i) {
            std::error_code ec;
            if (placed[i]) undone = Rename(targets_[i], Temporary(i), ec) && undone;
            if (setAside[i]) undone = Rename(OldOf(targets_[i]), targets_[i], ec) && undone;
        }
        if (!undone) throw std::runtime_error(failure + "（この切り替えは次の起動で終えるか元に戻します）");
        DropRecord(folder_);
        switchLeft_ = false;
        throw std::runtime_error(failure);
    };
    for (std::size_t i = 0; i < n; ++i) {
        std::error_code ec;
        if (!set[i].hadOld) continue;
        if (!Rename(targets_[i], OldOf(targets_[i]), ec)) undo(FileFailure(targets_[i], " を置き換えられません", ec.value()));
        setAside[i] = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::error_code ec;
        if (!Rename(Temporary(i), targets_[i], ec))
            undo(FileFailure(Temporary(i), kCannotPlace, ec.value()));
        placed[i] = true;
    }
    // 3. Final: the old files go, then the record.
    committed_ = true;
    std::string problem;
    if (!RollForward(folder_, set, problem)) throw std::runtime_error(problem + "（次の起動で終えます）");
    DropRecord(folder_);
    switchLeft_ = false;
}

}  // namespace gf
