// JV-Data records: every layout's parser, store copy and entry blocks, and the keys taken from
// a record, on any bytes. The first two bytes choose the kind as the downloads do; bytes of no
// kind with a layout are cut by a layout picked from the first byte, as a wrong kind would be.
#include "common/JvRecords.h"
#include "fuzz/support/FuzzSupport.h"

#include <set>

namespace {

using namespace gf;

struct Kind {
    std::string_view id;
    void (*parse)(std::string_view, ParsedRecord&);
    void (*store)(const ParsedRecord&, std::string&);  // nullptr: odds are not stored
    const RecordLayout& (*stored)();
};

const Kind kKinds[] = {
    {"RA", ParseRaceDetail, StoreRaceDetail, RaceDetailRecordLayout},
    {"SE", ParseHorseRun, StoreHorseRun, HorseRunRecordLayout},
    {"HR", ParsePayout, StorePayout, PayoutRecordLayout},
    {"UM", ParseHorseMaster, StoreHorseMaster, HorseMasterRecordLayout},
    {"KS", ParseJockeyMaster, StoreJockeyMaster, JockeyMasterRecordLayout},
    {"O1", ParseWinPlaceOdds, nullptr, nullptr},
    {"O2", ParseQuinellaOdds, nullptr, nullptr},
    {"O4", ParseExactaOdds, nullptr, nullptr},
    {"O5", ParseTrioOdds, nullptr, nullptr},
    {"O6", ParseTrifectaOdds, nullptr, nullptr},
};

// A key that names a file holds no path separator, no dot and no NUL.
template <class K>
void CheckKey(const std::optional<K>& key) {
    if (!key) return;
    const std::string& k = key->str();
    GF_FUZZ_CHECK(k.find_first_of(std::string("/\\.\0", 4)) == std::string::npos, k);
}

void CheckEntries(EntryRange<OddsEntry> entries, std::size_t count) {
    GF_FUZZ_CHECK(entries.size() == count, std::to_string(entries.size()));
    std::size_t n = 0;
    for (const OddsEntry e : entries) {
        GF_FUZZ_CHECK(e.Combination.size() <= 6 && e.Odds.size() <= 7 && e.Popularity.size() <= 4, "entry width");
        ++n;
    }
    GF_FUZZ_CHECK(n == count, "entries walked");
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    std::set<std::string> seen;
    for (const auto& file : SeedFeed())
        for (const std::string& record : RecordsOf(file.bytes))
            if (seen.insert(record.substr(0, 2)).second) WriteSeed(dir, record.substr(0, 2), record);
    WriteSeed(dir, "short-RA", "RA7");
    WriteSeed(dir, "empty", "");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view record = gf::fuzz::Bytes(data, size);
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (record.substr(0, 2) == k.id) kind = &k;
    if (!kind) kind = &kKinds[size == 0 ? 0 : data[0] % std::size(kKinds)];

    ParsedRecord parsed;
    kind->parse(record, parsed);
    const RecordLayout& layout = parsed.Layout();
    GF_FUZZ_CHECK(parsed.Bytes() == record.substr(0, layout.Length()), "the parse keeps the record's bytes");

    // Every field cut walks the record front to back and consumes it exactly once.
    std::size_t cursor = 1, cut = 0;
    for (const FieldDef& f : layout.Fields())
        for (std::size_t i = 0; i < f.repeat; ++i) cut += CutField(parsed.Bytes(), cursor, f.width).size();
    GF_FUZZ_CHECK(cut == parsed.Bytes().size(), "fields cover the record");

    if (kind->store) {
        std::string stored;
        kind->store(parsed, stored);
        GF_FUZZ_CHECK(stored.size() == kind->stored().Length(), "a stored record keeps its length");
        if (&kind->stored() == &layout && record.size() == layout.Length())
            GF_FUZZ_CHECK(stored == record, "a whole record is stored unchanged");
    }
    if (kind->id == "HR")
        for (std::string_view block : {"WinPayouts", "PlacePayouts", "BracketQuinellaPayouts", "QuinellaPayouts",
                                       "WidePayouts", "ExactaPayouts", "TrioPayouts", "TrifectaPayouts"})
            for (const PayoutEntry e : PayoutEntriesOf(record, block))
                GF_FUZZ_CHECK(e.Combination.size() <= 6 && e.Payout.size() <= 9, "payout entry width");
    if (kind->id == "O1") {
        CheckEntries(OddsEntriesOf(parsed, "WinOddsTable"), 28);
        CheckEntries(OddsEntriesOf(parsed, "BracketQuinellaOddsTable"), 36);
    }
    const std::size_t entries[] = {0, 0, 0, 0, 0, 0, 153, 306, 816, 4896};
    if (std::size_t n = entries[kind - kKinds]) CheckEntries(OddsEntriesOf(parsed), n);

    CheckKey(RaceKeyOf(record));
    CheckKey(RaceIdOf(record));
    CheckKey(MeetingIdOf(record));
    GF_FUZZ_CHECK(RaceKeyText(record).size() <= 12, "race key text");
    return 0;
}
