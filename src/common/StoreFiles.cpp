#include "common/StoreFiles.h"

#include "common/StagedFiles.h"

#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace gf {

namespace {

std::string StoreFileProblem(const std::filesystem::path& folder, const StoreFile& file) {
    const std::filesystem::path path = folder / file.name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::string(file.name) + " がありません。";
    if (!S_ISREG(st.st_mode)) return std::string(file.name) + " はファイルではありません。";
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (file.recordLength > 0 && size % file.recordLength != 0)
        return std::string(file.name) + " の長さ " + std::to_string(size) + " バイトはレコード長 " +
               std::to_string(file.recordLength) + " バイトの整数倍ではありません。";
    return "";
}

}  // namespace

std::string StoreProblem(const std::filesystem::path& folder, std::initializer_list<StoreFile> files) {
    if (std::string cut = UnfinishedSwitch(folder); !cut.empty()) return cut;
    for (const StoreFile& file : files)
        if (std::string problem = StoreFileProblem(folder, file); !problem.empty()) return problem;
    return "";
}

}  // namespace gf
