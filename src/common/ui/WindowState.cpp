/*
 * Holds the installation folder in one cached string, where empty means not yet fixed, and the
 * clicked cell's text.
 */
#include "common/ui/WindowState.h"

#include "common/AppFolder.h"

#include <filesystem>
#include <system_error>

namespace gf {

namespace {
std::string& Cache() {
    static std::string folder;
    return folder;
}
}  // namespace

const std::string& GetAppFolder() {
    std::string& folder = Cache();
    if (folder.empty()) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        // When the link to the executable cannot be read, the current folder stands in for it.
        folder = AppFolder(ec ? std::filesystem::current_path(ec).string() : exe.parent_path().string()).str();
    }
    return folder;
}

void SetAppFolder(std::string_view folder) { Cache() = AppFolder(folder).str(); }

std::string ClickedCellText;

}  // namespace gf
