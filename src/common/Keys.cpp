/*
 * Byte tests that gate text before it becomes a key or part of a file name, using plain ASCII
 * ranges so the locale plays no part.
 */
#include "common/Keys.h"

namespace gf {

bool IsDigits(std::string_view s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsAlnum(std::string_view s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

bool IsSafeFileNamePart(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    // Unsigned, so that bytes from 0x80 up don't compare as negative and fall below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

}  // namespace gf
