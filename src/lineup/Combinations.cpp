/*
 * Turns payout fields and tickets into their written form and matches trio tickets against
 * trifecta results. For the texts, Mid cuts out a piece, Piece16 makes it a number or throws, and
 * HorseNumberText pads it before the pieces are joined. For the six orders, TrifectaOrderOf checks
 * the order number and gives the piece indexes that both the formatters and the comparisons use.
 * TrioPiecesKey allows a cheap test that rules out a pair before its orders are tried. The
 * functions keep no state between calls.
 */
#include "lineup/Combinations.h"

#include "common/Numbers.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace gf {

namespace {

bool IsBlankOfWidth(std::string_view s, std::size_t width) {
    return s.size() == width && s.find_first_not_of(' ') == std::string_view::npos;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Characters [pos, pos + len) as far as the text reaches.
std::string_view Mid(std::string_view s, std::size_t pos, std::size_t len) {
    // substr throws when the start lies past the end, so a text that is too short gives an empty
    // piece instead.
    return pos < s.size() ? s.substr(pos, len) : std::string_view{};
}

// `whole` serves only the message, so that the error shows the full field and not just the bad
// piece.
int16_t Piece16(std::string_view whole, std::string_view piece) {
    const auto v = ToWhole16(piece);
    if (!v) throw std::invalid_argument("組番 " + Quoted(whole) + " に数でない部分があります");
    return *v;
}

// Pieces of two characters each, right-aligned in two, joined.
std::string TwoCharPieces(std::string_view s, std::size_t width, std::size_t count, std::string_view joiner) {
    // The width matters only for this blank test. A longer text is read for its first `count`
    // pieces: "07031205" with three pieces ignores the "05".
    if (IsBlankOfWidth(s, width)) return {};
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += joiner;
        out += HorseNumberText(Piece16(s, Mid(s, 2 * i, 2)));
    }
    return out;
}

// Row n - 1 holds order n, as indexes into the ticket's pieces. Moving a row would change the
// meaning of the order numbers used by the callers.
constexpr std::array<TrifectaOrder, 6> kOrders = {{
    {0, 1, 2},  // ABC
    {0, 2, 1},  // ACB
    {1, 0, 2},  // BAC
    {1, 2, 0},  // BCA
    {2, 0, 1},  // CAB
    {2, 1, 0},  // CBA
}};

}  // namespace

// Larger numbers lose their front digits: 123 gives "23".
std::string HorseNumberText(long long n) { return RightCut(std::to_string(n), 1, 2); }

int16_t TicketPiece(std::string_view ticket, std::size_t index) { return Piece16(ticket, Mid(ticket, 2 * index, 2)); }

std::string TicketText(std::string_view ticket, std::initializer_list<std::size_t> order, std::string_view joiner) {
    std::string out;
    bool first = true;
    for (std::size_t i : order) {
        if (!first) out += joiner;
        first = false;
        // Two digits, as the tickets hold them, are written from the characters.
        const std::string_view piece = Mid(ticket, 2 * i, 2);
        // A shortcut with the same result as the number route: "07" gives "␣7" and "00" gives
        // "␣0". Other pieces, such as "␣7", take the slower route, which also rejects what is no
        // number.
        if (piece.size() == 2 && piece[0] >= '0' && piece[0] <= '9' && piece[1] >= '0' && piece[1] <= '9') {
            out += piece[0] == '0' ? ' ' : piece[0];
            out += piece[1];
        } else {
            out += HorseNumberText(TicketPiece(ticket, i));
        }
    }
    return out;
}

std::string FormatTrioCombo(std::string_view s) { return TwoCharPieces(s, 6, 3, "-"); }
std::string FormatTrifectaCombo(std::string_view s) { return TwoCharPieces(s, 6, 3, kCp932Arrow); }
std::string FormatPairCombo(std::string_view s) { return TwoCharPieces(s, 4, 2, "-"); }
std::string FormatExactaCombo(std::string_view s) { return TwoCharPieces(s, 4, 2, kCp932Arrow); }

std::string FormatHorseNumber(std::string_view s) {
    if (IsBlankOfWidth(s, 2)) return {};
    return HorseNumberText(Piece16(s, s));
}

std::string FormatPayout(std::string_view s) {
    if (IsBlankOfWidth(s, 9)) return {};
    const auto v = ToWhole(s);
    // Nine digits always fit in 32 bits, so the range test matters only for longer texts.
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        throw std::invalid_argument("払戻金 " + Quoted(s) + " が数ではありません");
    return std::to_string(*v);
}

std::string FormatBracketCombo(std::string_view s) {
    if (IsBlankOfWidth(s, 2)) return {};
    return std::to_string(Piece16(s, Mid(s, 0, 1))) + "-" + std::to_string(Piece16(s, Mid(s, 1, 1)));
}

const TrifectaOrder& TrifectaOrderOf(int order) {
    // Checked before the cast below, where order 0 would become a huge index.
    if (order < 1 || order > 6) throw std::out_of_range("3連単の順 " + std::to_string(order) + " は1から6ではありません");
    return kOrders[static_cast<std::size_t>(order - 1)];
}

std::string TrifectaOrderTicket(std::string_view t, int order) {
    const TrifectaOrder& o = TrifectaOrderOf(order);
    std::string out;
    for (std::size_t i : {o.first, o.second, o.third}) out += Mid(t, 2 * i, 2);
    return out;
}

bool IsTrifectaOrderOf(std::string_view t, int order, std::string_view combination) {
    const TrifectaOrder& o = TrifectaOrderOf(order);
    std::size_t at = 0;
    for (std::size_t i : {o.first, o.second, o.third}) {
        const std::string_view piece = Mid(t, 2 * i, 2);
        // compare stops at the end of the combination, so one that is too short counts as a
        // mismatch.
        if (combination.compare(std::min(at, combination.size()), piece.size(), piece) != 0) return false;
        at += piece.size();
    }
    // Rejects a combination with text left over: "070312" in order 3 matches the first six
    // characters of "03071299", but 6 is not 8.
    return at == combination.size();
}

std::optional<std::uint64_t> TrioPiecesKey(std::string_view s) {
    if (s.size() != 6) return std::nullopt;
    auto piece = [&](std::size_t i) {
        // Without the unsigned casts, a byte of 0x80 or more could be negative and fill the upper
        // bits of the key.
        return static_cast<std::uint64_t>(static_cast<unsigned char>(s[2 * i])) << 8 |
               static_cast<unsigned char>(s[2 * i + 1]);
    };
    std::uint64_t a = piece(0), b = piece(1), c = piece(2);
    // Three swaps sort three pieces: 12, 07, 03 becomes 07, 12, 03, then 07, 03, 12, then 03, 07,
    // 12.
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    // Each piece has 16 bits of its own, so different sets of pieces never share a key: "070312"
    // gives 0x303330373132. The characters are compared, not the numbers, so "␣7" and "07" differ.
    return a << 32 | b << 16 | c;
}

bool MayBeTrifectaOrderOf(std::string_view t, std::string_view c) {
    // Makes both keys on every call; a loop over many pairs can keep the keys and use the other
    // overload.
    return MayBeTrifectaOrderOf(TrioPiecesKey(t), TrioPiecesKey(c));
}

std::string FormatTrifectaOrder(std::string_view ticket, int order) {
    const TrifectaOrder& o = TrifectaOrderOf(order);
    // The order only picks the pieces: "070312" in order 3 gives "␣3→␣7→12".
    return TicketText(ticket, {o.first, o.second, o.third}, kCp932Arrow);
}

// The numbers here and below must stay in step with the rows of kOrders.
std::string FormatTrifectaOrderABC(std::string_view t) { return FormatTrifectaOrder(t, 1); }
std::string FormatTrifectaOrderACB(std::string_view t) { return FormatTrifectaOrder(t, 2); }
std::string FormatTrifectaOrderBAC(std::string_view t) { return FormatTrifectaOrder(t, 3); }
std::string FormatTrifectaOrderBCA(std::string_view t) { return FormatTrifectaOrder(t, 4); }
std::string FormatTrifectaOrderCAB(std::string_view t) { return FormatTrifectaOrder(t, 5); }
std::string FormatTrifectaOrderCBA(std::string_view t) { return FormatTrifectaOrder(t, 6); }

std::string FormatTrifectaBaseTicket(std::string_view ticket) { return TicketText(ticket, {0, 1, 2}, "-"); }

}  // namespace gf
