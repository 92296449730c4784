#pragma once
// Items per line, the tag included, of the day files under TEKICHU that the history windows read
// item by item across line ends. The writers produce exactly these counts and the readers count
// on them: this header is the one place both sides take them from.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace gf::items {

// --- Line-up file: <MeetingId>lup.txt (prediction), <MeetingId>lupRCM.txt (results) --------
// Order per race: RC, RR, HS x runners, Q1..Q4, ATQ1..ATQ4, MU*/MS*, PU*/PS*, AT..., KK 1..5,
// KS 1..3; DY and PL once in front when the file is started.
inline constexpr std::size_t kLineupDY = 3;
inline constexpr std::size_t kLineupPL = 6;
inline constexpr std::size_t kLineupRC = 12;
inline constexpr std::size_t kLineupRRPrediction = 13;
inline constexpr std::size_t kLineupRRResults = 17;
inline constexpr std::size_t kLineupHSPrediction = 13;
inline constexpr std::size_t kLineupHSResults = 17;
// Q1..Q4 and ATQ1..ATQ4: the tag and the horses of one band of predicted ranks (1 to 5).
inline constexpr std::size_t kLineupQMin = 2;
inline constexpr std::size_t kLineupQMax = 6;
// MUH/MUJ/MUF and MSH/MSJ/MSF + number.
inline constexpr std::size_t kLineupShortTicket = 3;
// PUH/PUJ/PUF + number.
inline constexpr std::size_t kLineupPairTicket = 5;
// PSH/PSJ/PSF + number: long form on race numbers "01".."12", short form otherwise.
inline constexpr std::size_t kLineupTrioTicketLong = 9;
inline constexpr std::size_t kLineupTrioTicketShort = 3;
inline constexpr std::size_t kLineupAT = 6;
// KK kinds "1".."5" (win, place, bracket quinella, quinella, wide) and KS kinds "1".."3"
// (exacta, trio, trifecta), by kind - 1.
inline constexpr std::array<std::size_t, 5> kLineupKK = {6, 10, 6, 6, 12};
inline constexpr std::array<std::size_t, 3> kLineupKS = {14, 8, 14};

// --- Hit summary: <MeetingId>tekichu.txt (results) ----------------------------------------
// Date line and header once when the file is started, then four rows per race.
inline constexpr std::size_t kHitSummaryDate = 6;
inline constexpr std::size_t kHitSummaryHeader = 8;
inline constexpr std::size_t kHitSummaryRow = 8;
inline constexpr std::size_t kHitSummaryRowsPerRace = 4;

// --- Formation line-up file: <MeetingId>lupPC.txt (prediction), lupRCMPC.txt (results) ----
// Order per race: RC, RR, HS x runners, then the fifteen formation lines TF1, TF2, UF1, UF2,
// UBX, S11, S12, S1A, S21, S22, S2A, S31, S32, S3A, SBX; DY and PL once in front.
inline constexpr std::size_t kLineupPcDY = 3;
inline constexpr std::size_t kLineupPcPL = 6;
inline constexpr std::size_t kLineupPcRCPrediction = 12;
inline constexpr std::size_t kLineupPcRCResults = 13;
inline constexpr std::size_t kLineupPcRRPrediction = 11;
inline constexpr std::size_t kLineupPcRRResults = 14;
inline constexpr std::size_t kLineupPcHSPrediction = 11;
inline constexpr std::size_t kLineupPcHSResults = 14;
// A formation line: the tag and the horses of one leg (up to seven); in a small field only the
// ranks that exist, so a line may be its tag alone.
inline constexpr std::size_t kLineupPcFormationLines = 15;
inline constexpr std::size_t kLineupPcFormationMax = 8;

// --- Formation hit summary: <MeetingId>tekichuPC.txt (results) ----------------------------
// Date line and heading once when the file is started, then three rows per checked race
// (ticket counts, hit combinations, payouts).
inline constexpr std::size_t kHitSummaryPcDate = 6;
inline constexpr std::size_t kHitSummaryPcHeader = 12;
inline constexpr std::size_t kHitSummaryPcRow = 12;
inline constexpr std::size_t kHitSummaryPcRowsPerRace = 3;

// --- Short summary file: <MeetingId>twi.txt (prediction), twiRCM.txt (results) ------------
// Order per race: RC, RR, HS x runners, then in results mode AT..., KK 1..5, KS 1..3. DY, PL,
// RC, HS, AT, KK and KS have the line-up file's counts; only the headings of RR differ.
inline constexpr std::size_t kTwiRRPrediction = 13;
inline constexpr std::size_t kTwiRRResults = 17;

// The item count of a line-up file line from its first two items (the tag and, for KK and KS,
// the kind); `results` chooses the results-mode RR and HS. nullopt for Q/ATQ lines (2 to 6,
// by field size), for PS lines (9 or 3, by race number) and for a tag the file does not have.
inline std::optional<std::size_t> LineupItemCount(std::string_view tag, std::string_view kind, bool results) {
    auto kindIndex = [&](std::size_t count) -> std::optional<std::size_t> {
        if (kind.size() != 1 || kind[0] < '1' || kind[0] >= static_cast<char>('1' + count)) return std::nullopt;
        return static_cast<std::size_t>(kind[0] - '1');
    };
    if (tag == "DY") return kLineupDY;
    if (tag == "PL") return kLineupPL;
    if (tag == "RC") return kLineupRC;
    if (tag == "RR") return results ? kLineupRRResults : kLineupRRPrediction;
    if (tag == "HS") return results ? kLineupHSResults : kLineupHSPrediction;
    if (tag == "AT") return kLineupAT;
    if (tag == "KK") {
        const auto i = kindIndex(kLineupKK.size());
        return i ? std::optional(kLineupKK[*i]) : std::nullopt;
    }
    if (tag == "KS") {
        const auto i = kindIndex(kLineupKS.size());
        return i ? std::optional(kLineupKS[*i]) : std::nullopt;
    }
    const std::string_view head = tag.substr(0, 3);
    if (head == "MUH" || head == "MUJ" || head == "MUF" || head == "MSH" || head == "MSJ" || head == "MSF")
        return kLineupShortTicket;
    if (head == "PUH" || head == "PUJ" || head == "PUF") return kLineupPairTicket;
    return std::nullopt;
}

}  // namespace gf::items
