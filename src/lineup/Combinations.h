#pragma once
// Combination formatters: the one written form of a bet throughout the system's files.
// Horse numbers are written right-aligned in two ("␣7", "12"), joined by "-" where the order of
// finish does not count (bracket quinella, quinella, wide, trio) and by "→" where it does (exacta,
// trifecta). Input and output are CP932 bytes; the input is a payout-record field or a ticket of
// the same form (two-digit horse numbers side by side, "070312").
//
// A field that is exactly the blank text of its width gives "". Anything else is converted, a
// wrong-width run of blanks and "" included: a piece that is no whole number (blanks around the
// digits are allowed) throws std::invalid_argument naming the text, and so does a horse-number
// piece beyond 16 bits or a payout beyond 32 bits.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// "→" in CP932.
inline constexpr std::string_view kCp932Arrow = "\x81\xA8";

// Payout fields.
std::string FormatTrioCombo(std::string_view combination);      // "031207" -> "␣3-12-␣7"
std::string FormatTrifectaCombo(std::string_view combination);  // "070312" -> "␣7→␣3→12"
std::string FormatPairCombo(std::string_view combination);      // "0305"   -> "␣3-␣5"
std::string FormatExactaCombo(std::string_view combination);    // "0503"   -> "␣5→␣3"
std::string FormatHorseNumber(std::string_view number);         // "07"     -> "␣7"
std::string FormatPayout(std::string_view payout);              // "000001230" -> "1230"
std::string FormatBracketCombo(std::string_view combination);   // "36"     -> "3-6"

// A whole number right-aligned in two: the last two characters of "␣" & n.
std::string HorseNumberText(long long n);
// Piece `index` (0, 1, 2) of a ticket or combination: its two characters as a 16-bit whole
// number. Throws std::invalid_argument when they are no number.
int16_t TicketPiece(std::string_view ticket, std::size_t index);
// Pieces of a ticket, each right-aligned in two, in the given order, joined by `joiner`; no
// blank test.
std::string TicketText(std::string_view ticket, std::initializer_list<std::size_t> order, std::string_view joiner);

// Ticket and combination texts the same: tickets are four or six characters, each compared in
// one step (the hit checks compare every ticket with every payout entry).
inline bool SameTicket(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() == 4) return std::memcmp(a.data(), b.data(), 4) == 0;
    if (a.size() == 6) return std::memcmp(a.data(), b.data(), 6) == 0;
    return a == b;
}
// The exacta combination with its two horses swapped equals the ticket ("0307" for "0703"); a
// combination shorter than two horses is compared as it stands.
inline bool IsSwappedPair(std::string_view combination, std::string_view ticket) {
    if (combination.size() < 4) return combination == ticket;
    return ticket.size() == 4 && std::memcmp(ticket.data(), combination.data() + 2, 2) == 0 &&
           std::memcmp(ticket.data() + 2, combination.data(), 2) == 0;
}

// The six orders of finish of a trio ticket A B C (a TrioTicketList entry, its runners from
// the highest score down), numbered 1 to 6 as ABC, ACB, BAC, BCA, CAB, CBA: the pieces of order n.
struct TrifectaOrder {
    std::size_t first, second, third;
};
const TrifectaOrder& TrifectaOrderOf(int order);
// The ticket in order n as two-digit numbers side by side ("070312" in order 3 -> "030712").
std::string TrifectaOrderTicket(std::string_view ticket, int order);
// TrifectaOrderTicket(ticket, order) == combination, without making the text (the hit checks
// compare every trio ticket in six orders with every trifecta payout).
bool IsTrifectaOrderOf(std::string_view ticket, int order, std::string_view combination);
// The three two-character pieces of a six-character trio text, in sorted order, as one number
// (the same for every order of the pieces); nullopt for a text of another length.
std::optional<std::uint64_t> TrioPiecesKey(std::string_view text);
// False when no order of the ticket can be the combination: both are three two-digit pieces and
// the pieces differ. True otherwise (IsTrifectaOrderOf decides).
bool MayBeTrifectaOrderOf(std::string_view ticket, std::string_view combination);
inline bool MayBeTrifectaOrderOf(const std::optional<std::uint64_t>& ticketKey,
                                 const std::optional<std::uint64_t>& combinationKey) {
    return !ticketKey || !combinationKey || *ticketKey == *combinationKey;
}

// The trifecta texts of a TrioTicketList entry in one order, joined by "→".
std::string FormatTrifectaOrderABC(std::string_view ticket);
std::string FormatTrifectaOrderACB(std::string_view ticket);
std::string FormatTrifectaOrderBAC(std::string_view ticket);
std::string FormatTrifectaOrderBCA(std::string_view ticket);
std::string FormatTrifectaOrderCAB(std::string_view ticket);
std::string FormatTrifectaOrderCBA(std::string_view ticket);
// The text of order n (1..6); throws std::out_of_range for another n.
std::string FormatTrifectaOrder(std::string_view ticket, int order);
// A TrioTicketList entry in its stored order, joined by "-" ("070312" -> "␣7-␣3-12").
std::string FormatTrifectaBaseTicket(std::string_view ticket);

}  // namespace gf
