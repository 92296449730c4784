#pragma once
// CP932 text: conversion at the system's edges, character counting on the bytes.
#include <stdexcept>
#include <string>
#include <string_view>

namespace gf {

// A conversion failure names what failed and where.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UTF-8 text to CP932 bytes. Throws ConversionError on a character CP932 lacks.
std::string Utf8ToCp932(std::string_view utf8);
// A fixed text of the source (UTF-8) as the CP932 bytes a file holds; throws ConversionError
// like Utf8ToCp932.
std::string Cp(const char* utf8);
std::string Cp(const std::string& utf8);
// CP932 bytes to UTF-8 text. Throws ConversionError on an invalid byte sequence.
std::string Cp932ToUtf8(std::string_view cp932);
// Same, for display: an invalid sequence becomes U+FFFD instead of throwing.
std::string Cp932ToUtf8Lossy(std::string_view cp932);

// True for a byte that starts a two-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Number of CP932 characters in the bytes (a lead byte takes its trail byte along).
std::size_t Cp932CharCount(std::string_view cp932);
// The first n CP932 characters of the bytes (all of them when there are fewer).
std::string_view Cp932Left(std::string_view cp932, std::size_t n);

}  // namespace gf
