#pragma once
// A temporary folder for one test, removed with everything in it at the end.
#include <filesystem>
#include <string>
#include <string_view>

namespace gf::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as an installation folder text with a trailing "/".
    std::string folder() const { return path_.string() + "/"; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

// Whole file as bytes ("" when missing; one there that cannot be read throws).
std::string Slurp(const std::filesystem::path& path);
// Writes bytes, making the folders on the way.
void Spit(const std::filesystem::path& path, std::string_view bytes);
// UTF-8 literal to CP932 bytes (fixtures are written in UTF-8).
std::string Sj(std::string_view utf8);

}  // namespace gf::test
