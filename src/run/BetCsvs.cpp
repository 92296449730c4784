/*
 * Turns a race's ticket lists into one CSV per bet kind. InfoOf gives the folder, type code and
 * ticket limit of a kind; BetCsvPath uses the folder, BetCsvContent the other two, and WriteBetCsv
 * joins path and content. The content is built whole in memory before the write, so a bad ticket
 * throws without touching the file.
 */
#include "run/BetCsvs.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "run/DayFile.h"
#include "run/RunState.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace gf {

namespace {

struct KindInfo {
    const char* folder;
    const char* typeCode;
    int tickets;
};

KindInfo InfoOf(BetCsvKind kind) {
    switch (kind) {
        case BetCsvKind::Quinella: return {"UMAREN", "04", 7};
        case BetCsvKind::Wide: return {"WIDE", "05", 3};
        case BetCsvKind::Exacta: return {"UMATAN", "06", 7};
        case BetCsvKind::Trio: return {"SANRENPUKU", "07", 10};
        case BetCsvKind::Trifecta: return {"SANRENTAN", "08", 10};
    }
    // Reached just for a value cast from outside the enumerators, since each of the five returns
    // above.
    throw std::invalid_argument("買い目CSVの券種が範囲の外です");
}

}  // namespace

std::filesystem::path BetCsvPath(const RunState& state, const RaceKey& key, BetCsvKind kind) {
    return (state.Folder / InfoOf(kind).folder) / RaceCsvName(state, key);
}

std::string BetCsvContent(const RunState& state, const RaceKey& key, BetCsvKind kind) {
    const KindInfo info = InfoOf(kind);
    const std::string head = RaceCsvHead(key, info.typeCode);
    const TicketLists& t = state.tickets;
    const bool pairs = kind == BetCsvKind::Quinella || kind == BetCsvKind::Wide || kind == BetCsvKind::Exacta;
    // The list may hold fewer tickets than the limit: with 4 pair tickets Quinella takes 4 and
    // Wide 3.
    const int count = std::min(info.tickets, pairs ? t.PairTicketCount : t.TrioTicketCount);
    const std::vector<std::string>& list = pairs ? t.PairTicketList : t.TrioTicketList;

    std::string out;
    auto line = [&](std::initializer_list<std::string_view> numbers) {
        out += head;
        bool first = true;
        for (std::string_view n : numbers) {
            if (!first) out += '-';
            out += n;
            first = false;
        }
        out += ",100\r\n";
    };
    // Tickets are read from index 1 up; entry 0 is skipped.
    for (int i = 1; i <= count; ++i) {
        const std::string& ticket = list.at(static_cast<std::size_t>(i));
        // Each horse takes two characters, so a pair needs 4 and a trio 6; a shorter text would
        // make substr throw or give a cut number.
        if (ticket.size() < (pairs ? 4u : 6u))
            throw std::invalid_argument("レース " + key.str() + " の買い目 \"" + ticket + "\" が短すぎます");
        const std::string_view v(ticket);
        const std::string_view a = v.substr(0, 2), b = v.substr(2, 2);
        if (kind == BetCsvKind::Exacta) {
            line({a, b});
            line({b, a});
        } else if (pairs) {
            line({a, b});
        } else if (kind == BetCsvKind::Trio) {
            line({a, b, v.substr(4, 2)});
        } else {
            // Ticket 030711 gives 03-07-11, 03-11-07, 07-03-11, 07-11-03, 11-03-07 and 11-07-03.
            const std::string_view c = v.substr(4, 2);
            line({a, b, c});
            line({a, c, b});
            line({b, a, c});
            line({b, c, a});
            line({c, a, b});
            line({c, b, a});
        }
    }
    return out;
}

void WriteBetCsv(const RunState& state, const RaceKey& key, BetCsvKind kind) {
    WriteFileBytes(BetCsvPath(state, key, kind), BetCsvContent(state, key, kind));
}

}  // namespace gf
