#pragma once
// settings.ini as written (UTF-8): "[Section]" lines, "Key=value" lines whose value is the rest
// of the line with the blanks around it trimmed, and comment lines starting with ";" or "#".
// A value wholly in double quotes, as earlier versions of the program wrote, is read without
// its quotes ("\"" standing for a quote, "\\" for a backslash, "\x" and hex digits for a
// character). No other byte of a value is changed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

struct IniValue {
    std::string section;
    std::string key;
    std::string value;
    int line = 0;  // 1-based
};

struct IniText {
    std::vector<IniValue> values;       // in file order
    std::vector<int> unreadableLines;   // 1-based, in file order
    // The value of the first `key` line in `section`; nullptr when there is none.
    const std::string* Find(std::string_view section, std::string_view key) const;
};

IniText ParseIni(std::string_view text);

// `text` with the value of the first `key` line of `section` replaced, or with a `key` line added
// after the section's last value line (the section added at the end when missing). Every other
// byte is kept; a new line takes the file's line ending. nullopt when `value` holds a control
// character and so cannot be written on one line.
std::optional<std::string> WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                                        std::string_view value);

}  // namespace gf
