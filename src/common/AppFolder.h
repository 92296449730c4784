#pragma once
// The installation folder and the relative names under it.
#include <filesystem>
#include <string>
#include <string_view>

namespace gf {

class AppFolder {
public:
    // The folder, given with or without a trailing "/".
    explicit AppFolder(std::string_view folder);
    // The folder with exactly one trailing "/".
    const std::string& str() const { return root_; }
    // The folder itself, without the trailing "/": where its files lie.
    std::filesystem::path path() const;
    // The folder followed by a relative name; "\" becomes "/", the letter case is kept.
    std::filesystem::path operator/(std::string_view relative) const;

private:
    std::string root_;
};

}  // namespace gf
