#pragma once
// What a job met that it could not do: how many problems, the first one in words and, where a
// job tells several kinds apart, a count per kind. Every job reports through this type.
#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace gf {

struct ProblemReport {
    std::size_t count = 0;
    std::string first;                          // the first problem, naming the file, record or race
    std::map<std::string, std::size_t> byKind;  // counts per kind, for jobs that tell kinds apart
    std::map<std::string, std::string> firstByKind;  // the first problem of each kind

    // Counts one problem; keeps `what` when it is the first.
    void Add(std::string what) {
        if (count++ == 0) first = std::move(what);
    }
    // Counts one problem of `kind` as well.
    void Add(const std::string& kind, std::string what) {
        if (++byKind[kind] == 1) firstByKind[kind] = what;
        Add(std::move(what));
    }
    // Counts `n` problems met by a part of the job at once, `what` the first of them.
    void AddMany(std::size_t n, std::string what) {
        if (n == 0) return;
        if (count == 0) first = std::move(what);
        count += n;
    }
    // Counts the problems of a part of the job that kept its own report.
    void Merge(const ProblemReport& part) {
        for (const auto& [kind, n] : part.byKind) byKind[kind] += n;
        for (const auto& [kind, what] : part.firstByKind) firstByKind.try_emplace(kind, what);
        AddMany(part.count, part.first);
    }
    std::size_t Of(const std::string& kind) const {
        const auto it = byKind.find(kind);
        return it == byKind.end() ? 0 : it->second;
    }
    // The first problem of `kind`; "" when there is none.
    std::string FirstOf(const std::string& kind) const {
        const auto it = firstByKind.find(kind);
        return it == firstByKind.end() ? std::string() : it->second;
    }
    bool Any() const { return count != 0; }
    const std::string& First() const { return first; }
};

}  // namespace gf
