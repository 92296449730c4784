/*
 * Stores the folder with "/" separators and a closing "/", so names are appended as plain text.
 */
#include "common/AppFolder.h"

namespace gf {

AppFolder::AppFolder(std::string_view folder) : root_(folder) {
    for (char& c : root_)
        if (c == '\\') c = '/';
    if (root_.empty() || root_.back() != '/') root_ += '/';
}

// The parent of "a/b/" is "a/b": only the closing "/" goes.
std::filesystem::path AppFolder::path() const { return std::filesystem::path(root_).parent_path(); }

std::filesystem::path AppFolder::operator/(std::string_view relative) const {
    // Joined as text, a name starting with "/" stays behind the root instead of replacing it.
    std::string full = root_;
    for (char c : relative) full += (c == '\\') ? '/' : c;
    return std::filesystem::path(full);
}

}  // namespace gf
