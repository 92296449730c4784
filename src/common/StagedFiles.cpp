#include "common/StagedFiles.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace gf {

namespace fs = std::filesystem;

namespace {

fs::path WithSuffix(const fs::path& p, const char* suffix) {
    fs::path q = p;
    q += suffix;
    return q;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

StagedFiles::StagedFiles(std::vector<fs::path> targets) : targets_(std::move(targets)) {
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        std::error_code ec;
        fs::remove(Temporary(i), ec);
        if (!Exists(Aside(i))) continue;
        if (Exists(targets_[i]))
            fs::remove(Aside(i), ec);
        else
            fs::rename(Aside(i), targets_[i], ec);
    }
}

StagedFiles::~StagedFiles() {
    if (committed_) return;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        std::error_code ec;
        fs::remove(Temporary(i), ec);
    }
}

fs::path StagedFiles::Temporary(std::size_t i) const { return WithSuffix(targets_.at(i), ".new"); }
fs::path StagedFiles::Aside(std::size_t i) const { return WithSuffix(targets_.at(i), ".old"); }

bool StagedFiles::AnyTargetExists() const {
    for (const auto& t : targets_)
        if (Exists(t)) return true;
    return false;
}

void StagedFiles::Commit() {
    const std::size_t n = targets_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!Exists(Temporary(i))) throw std::runtime_error("the new " + targets_[i].string() + " was not written");

    // 1. Old files aside; 2. new files in place; on a failure every step taken is undone.
    std::vector<bool> setAside(n, false), placed(n, false);
    auto undo = [&] {
        std::error_code ec;
        for (std::size_t i = 0; i < n; ++i) {
            if (placed[i]) fs::rename(targets_[i], Temporary(i), ec);
            if (setAside[i]) fs::rename(Aside(i), targets_[i], ec);
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!Exists(targets_[i])) continue;
        std::error_code ec;
        fs::rename(targets_[i], Aside(i), ec);
        if (ec) {
            undo();
            throw std::runtime_error("cannot replace " + targets_[i].string() + ": " + ec.message());
        }
        setAside[i] = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::error_code ec;
        fs::rename(Temporary(i), targets_[i], ec);
        if (ec) {
            undo();
            throw std::runtime_error("cannot put " + Temporary(i).string() + " in place: " + ec.message());
        }
        placed[i] = true;
    }
    committed_ = true;
    for (std::size_t i = 0; i < n; ++i) {
        std::error_code ec;
        if (setAside[i]) fs::remove(Aside(i), ec);
    }
}

}  // namespace gf
