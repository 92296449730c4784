#pragma once
// Checks that a message is worded in the program's language: what is left of it once the file
// names (words with a "." or "/"), the data service's names (JVRead, JV-Data, ...) and the
// system's reason are taken out holds no English word.
#include <string>
#include <string_view>

namespace gf::test {

// The words of `message` with a lower-case Latin letter, outside file names and `reason`,
// separated by blanks; "" for a message in the program's language.
inline std::string EnglishIn(std::string message, std::string_view reason) {
    for (std::size_t at; !reason.empty() && (at = message.find(reason)) != std::string::npos;)
        message.erase(at, reason.size());
    auto latin = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '/' ||
               c == '_' || c == '-';
    };
    std::string english;
    for (std::size_t i = 0; i < message.size();) {
        if (!latin(message[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < message.size() && latin(message[end])) ++end;
        const std::string_view word = std::string_view(message).substr(i, end - i);
        const bool name = word.find_first_of("./") != std::string_view::npos || word.starts_with("JV");
        if (!name && word.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos)
            english += (english.empty() ? "" : " ") + std::string(word);
        i = end;
    }
    return english;
}

}  // namespace gf::test
