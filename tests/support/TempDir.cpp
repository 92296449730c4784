/*
 * Gives each test its own folder and the byte-level file helpers to fill and check it.
 */
#include "support/TempDir.h"

#include "common/Cp932.h"
#include "common/FileIo.h"

#include <cstdlib>
#include <stdexcept>

namespace gf::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gf-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's writable buffer.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string Slurp(const std::filesystem::path& path) { return ReadFileBytes(path).OrEmptyWhenMissing(); }

void Spit(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path, bytes);
}

std::string Sj(std::string_view utf8) { return Utf8ToCp932(utf8); }

}  // namespace gf::test
