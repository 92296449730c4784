#include "common/Cp932.h"

#include "common/TextMap.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace gf {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw ConversionError(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of in. On an invalid or unconvertible sequence: throws when replacement
    // is empty, else writes the replacement and skips one input byte (one character for
    // UTF-8 input is handled by the caller's choice of direction).
    std::string Convert(std::string_view in, const char* what, std::string_view replacement = {}) {
        std::string out;
        out.resize(in.size() * 2 + 16);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::size_t used = 0;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            std::size_t outLeft = out.size() - used;
            std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            used = out.size() - outLeft;
            if (rc != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            std::size_t pos = in.size() - inLeft;
            if (replacement.empty())
                throw ConversionError(std::string(what) + ": cannot convert the character at byte " +
                                      std::to_string(pos));
            out.resize(std::max(out.size(), used + replacement.size() + 16));
            out.replace(used, replacement.size(), replacement);
            used += replacement.size();
            std::size_t skip = (IsCp932LeadByte(static_cast<unsigned char>(*inPtr)) && inLeft > 1) ? 2 : 1;
            inPtr += skip;
            inLeft -= skip;
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

// ASCII is the same bytes in CP932 and UTF-8, in either direction.
bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    thread_local Iconv cv("CP932", "UTF-8");
    return cv.Convert(utf8, "UTF-8 to CP932");
}

std::string Cp(const char* utf8) {
    // The texts are mostly the program's own fixed words, met again for every race: each is
    // converted once (up to a bound, for texts made at run time).
    thread_local TextMap<std::string> converted;
    const std::string_view text(utf8);
    if (const auto it = converted.find(text); it != converted.end()) return it->second;
    std::string cp932 = Utf8ToCp932(text);
    if (converted.size() < 4096) converted.emplace(text, cp932);
    return cp932;
}

std::string Cp(const std::string& utf8) { return Utf8ToCp932(utf8); }

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    thread_local Iconv cv("UTF-8", "CP932");
    return cv.Convert(cp932, "CP932 to UTF-8");
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    // The texts shown are mostly names, each met again on every page made of its race: a
    // text is converted once (the memory is given back when it holds many).
    thread_local TextMap<std::string> converted;
    if (const auto it = converted.find(cp932); it != converted.end()) return it->second;
    thread_local Iconv cv("UTF-8", "CP932");
    std::string utf8 = cv.Convert(cp932, "CP932 to UTF-8", "\xEF\xBF\xBD");
    if (converted.size() >= 4096) converted.clear();
    converted.emplace(cp932, utf8);
    return utf8;
}

std::size_t Cp932CharCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n)
        i += (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    return n;
}

std::string_view Cp932Left(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k)
        i += (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    return s.substr(0, i);
}

}  // namespace gf
