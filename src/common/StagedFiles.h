#pragma once
// A set of files rewritten together: each new file is written under a temporary name beside
// the file it replaces, and the set takes the old files' places together on Commit, or not at
// all. Until then (and whenever the commit fails) the old files stay as they were.
#include <filesystem>
#include <vector>

namespace gf {

class StagedFiles {
public:
    // Clears what an interrupted earlier job left beside the targets: temporaries are removed,
    // and an old file set aside by a commit that did not finish is put back.
    explicit StagedFiles(std::vector<std::filesystem::path> targets);
    // Removes the temporaries unless committed.
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    std::size_t size() const { return targets_.size(); }
    const std::filesystem::path& Target(std::size_t i) const { return targets_.at(i); }
    // Where the new content of target i is written: the target's name followed by ".new".
    std::filesystem::path Temporary(std::size_t i) const;
    // True when at least one target exists (there is an old set to keep).
    bool AnyTargetExists() const;

    // Puts every temporary in its target's place. Each temporary must exist. Throws
    // std::runtime_error naming the file when a step fails; the old files are then back.
    void Commit();

private:
    std::filesystem::path Aside(std::size_t i) const;
    std::vector<std::filesystem::path> targets_;
    bool committed_ = false;
};

}  // namespace gf
