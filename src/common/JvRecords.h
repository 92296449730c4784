#pragma once
// JV-Data records: the layouts of every kind the system receives, the byte cut, the parsers
// and the store copies into the fixed-width records of the record files.
//
// A record is CP932 bytes from end to end: fields are cut, copied and compared as bytes and
// never decoded here (a decode and re-encode does not give back every CP932 byte pair).
//
// Field names. A plain field has its own name ("RaceName", "PedigreeNumber"). A block of
// repeated values of one field is one field with a repeat count ("MainPrizes", 7 occurrences).
// A block whose entries have fields of their own names each entry field as
// "<Block>.<Field>" ("WinPayouts.Payout", "Opponents.HorseName", "Pedigree.BreedingNumber",
// "OddsEntries.Odds", "YearResults.FlatMainPrizeTotal"), one occurrence per entry. Entries
// count from 0 in every accessor (entry 1 of a block is index 0). A block of placing counts
// (six counts, first to fifth and the rest) inside an entry is one field holding the six.
// Dates stay one 8-byte field ("CreationDate"); FieldDef::parts says how many parts a
// field is made of.
#include "common/Keys.h"
#include "common/Layout.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// --- Layouts ----------------------------------------------------------------------------
// The lengths of the stored kinds (bytes, CR LF included), as their layouts below give them.
inline constexpr std::size_t RaceDetailRecordLength = 1272;
inline constexpr std::size_t HorseRunRecordLength = 555;
inline constexpr std::size_t PayoutRecordLength = 719;
inline constexpr std::size_t HorseMasterRecordLength = 1609;
inline constexpr std::size_t JockeyMasterRecordLength = 4161;

// Race-level kinds (RA, SE, HR, O1-O6) carry the race identification at bytes 11-26:
// RaceYear, RaceMonthDay, VenueCode, MeetingNumber, DayNumber, RaceNumber.
const RecordLayout& RaceDetailRecordLayout();       // RA, 1272 bytes, delivered = stored
const RecordLayout& HorseRunRecordLayout();         // SE, 555 bytes, delivered = stored
const RecordLayout& PayoutRecordLayout();           // HR, 719 bytes, delivered = stored
const RecordLayout& HorseMasterRecordLayout();      // UM, 1609 bytes, delivered = stored
const RecordLayout& JockeyMasterDeliveredLayout();  // KS as delivered, 4173 bytes
const RecordLayout& JockeyMasterRecordLayout();     // KS as stored, 4161 bytes (same field names)
const RecordLayout& OddsO1Layout();                 // WinPlaceOddsRecord, 962 bytes
const RecordLayout& OddsO2Layout();                 // QuinellaOddsRecord, 2042 bytes, 153 entries
const RecordLayout& OddsO4Layout();                 // ExactaOddsRecord, 4031 bytes, 306 entries
const RecordLayout& OddsO5Layout();                 // TrioOddsRecord, 12293 bytes, 816 entries
const RecordLayout& OddsO6Layout();                 // TrifectaOddsRecord, 83285 bytes, 4896 entries

// The two-letter kind of one of the layouts above ("RA" ... "O6"; "KS" for both jockey
// layouts); empty for any other layout.
std::string_view RecordSpecOf(const RecordLayout& layout);
// The delivered layout of a kind named by a record's first two bytes; nullptr when the kind
// is none of the above.
const RecordLayout* DeliveredLayoutOf(std::string_view recordSpec);

// The published length (bytes, CR LF included) of a JV-Data record kind, for every kind the
// data service delivers, used by the system or not (TK, RA, ..., WF, JG, WC); nullopt for a
// kind without a published length.
std::optional<std::size_t> PublishedRecordLength(std::string_view recordSpec);

// --- Keys of race-level records ---------------------------------------------------------
// Views into the record (shorter or empty when the record is): RaceId = bytes 11-26,
// MeetingId = bytes 11-24.
std::string_view RaceIdText(std::string_view record);
std::string_view MeetingIdText(std::string_view record);
// RaceYear, RaceMonthDay, VenueCode and RaceNumber one after the other (12 bytes for a
// whole record).
std::string RaceKeyText(std::string_view record);
// The same keys validated for use in a path; nullopt when the bytes do not have the form.
std::optional<RaceKey> RaceKeyOf(std::string_view record);
std::optional<RaceId> RaceIdOf(std::string_view record);
std::optional<MeetingId> MeetingIdOf(std::string_view record);

// --- Cutting ----------------------------------------------------------------------------
// The `width` bytes that begin at the 1-based `cursor`; moves the cursor on by `width`.
// Gives what remains when fewer bytes remain, an empty view past the end; never fails.
std::string_view CutField(std::string_view record, std::size_t& cursor, std::size_t width);

// A record seen through its layout: fields by name as views into the bytes, no copy.
// The bytes must outlive the view.
class RecordView {
public:
    RecordView(const RecordLayout& layout, std::string_view bytes) : layout_(&layout), bytes_(bytes) {}
    // The field's bytes, untrimmed; short or empty where the record ends first. Throws
    // std::out_of_range for a name the layout lacks or an index past the block.
    std::string_view Get(std::string_view field, std::size_t index = 0) const {
        return layout_->Get(bytes_, field, index);
    }
    std::string_view operator()(std::string_view field, std::size_t index = 0) const { return Get(field, index); }
    const RecordLayout& Layout() const { return *layout_; }
    std::string_view Bytes() const { return bytes_; }

private:
    const RecordLayout* layout_;
    std::string_view bytes_;
};

// One record cut by the layout of its kind. It keeps its own copy of the record's bytes
// (at most the layout's length; bytes beyond are ignored) in a buffer that is reused by
// every parse, so one object serves a whole download. Nothing is checked or decoded: the
// caller chooses the parser by the record's first two bytes.
class ParsedRecord {
public:
    ParsedRecord() = default;
    void Parse(const RecordLayout& layout, std::string_view record);

    bool HasLayout() const { return layout_ != nullptr; }
    // Throws std::logic_error before the first parse.
    const RecordLayout& Layout() const;
    std::string_view Bytes() const { return bytes_; }
    std::string_view Get(std::string_view field, std::size_t index = 0) const { return View().Get(field, index); }
    std::string_view operator()(std::string_view field, std::size_t index = 0) const { return Get(field, index); }
    RecordView View() const { return RecordView(Layout(), bytes_); }

private:
    const RecordLayout* layout_ = nullptr;
    std::string bytes_;
};

// The parsers of the kinds: Parse(<kind's delivered layout>, record).
void ParseRaceDetail(std::string_view record, ParsedRecord& parsed);
void ParseHorseRun(std::string_view record, ParsedRecord& parsed);
void ParsePayout(std::string_view record, ParsedRecord& parsed);
void ParseHorseMaster(std::string_view record, ParsedRecord& parsed);
void ParseJockeyMaster(std::string_view record, ParsedRecord& parsed);
void ParseWinPlaceOdds(std::string_view record, ParsedRecord& parsed);
void ParseQuinellaOdds(std::string_view record, ParsedRecord& parsed);
void ParseExactaOdds(std::string_view record, ParsedRecord& parsed);
void ParseTrioOdds(std::string_view record, ParsedRecord& parsed);
void ParseTrifectaOdds(std::string_view record, ParsedRecord& parsed);

// --- Store copies -----------------------------------------------------------------------
// Makes `stored` a record of `to`'s length in which every field of `to` holds the bytes of
// the field of the same name (and index) of `record` cut by `from`: left-aligned, cut on
// the right to the stored width or padded on the right with blanks. A short record thus
// gives blank fields (its LineEnd too); bytes beyond `from`'s fields are dropped.
void StoreFields(const RecordLayout& from, std::string_view record, const RecordLayout& to, std::string& stored);

// The store copies of the kinds. Each throws std::logic_error when `parsed` was cut by
// another kind's layout. RA, SE, HR and UM store the delivered bytes unchanged (a short
// record padded with blanks, a long one cut); KS keeps the first 9 of the 10 bytes of each
// of its twelve prize totals and moves the year blocks to 1015, 2063 and 3111.
void StoreRaceDetail(const ParsedRecord& parsed, std::string& stored);
void StoreHorseRun(const ParsedRecord& parsed, std::string& stored);
void StorePayout(const ParsedRecord& parsed, std::string& stored);
void StoreHorseMaster(const ParsedRecord& parsed, std::string& stored);
void StoreJockeyMaster(const ParsedRecord& parsed, std::string& stored);

// --- Entry blocks -----------------------------------------------------------------------
struct OddsEntry {
    std::string_view Combination;  // horse numbers, 2 digits each (bracket quinella: 1 each)
    std::string_view Odds;         // tenths as delivered, fillers included
    std::string_view Popularity;
};

struct PayoutEntry {
    std::string_view Combination;
    std::string_view Payout;
    std::string_view Popularity;
};

// The entries of a block with three entry fields, as views into the record, computed on
// access (no string per entry). The record must outlive the range.
template <class Entry>
class EntryRange {
public:
    EntryRange(std::string_view record, const FieldDef& first, const FieldDef& second, const FieldDef& third)
        : record_(record), first_(&first), second_(&second), third_(&third) {}

    std::size_t size() const { return first_->repeat; }
    Entry operator[](std::size_t i) const {
        return Entry{Slice(record_, first_->OffsetOf(i), first_->width),
                     Slice(record_, second_->OffsetOf(i), second_->width),
                     Slice(record_, third_->OffsetOf(i), third_->width)};
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Entry;
        iterator() = default;
        iterator(const EntryRange* range, std::size_t i) : range_(range), i_(i) {}
        Entry operator*() const { return (*range_)[i_]; }
        iterator& operator++() { ++i_; return *this; }
        iterator operator++(int) { iterator t = *this; ++i_; return t; }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        const EntryRange* range_ = nullptr;
        std::size_t i_ = 0;
    };
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }

private:
    std::string_view record_;
    const FieldDef* first_;
    const FieldDef* second_;
    const FieldDef* third_;
};

// The odds entries of a block: "<block>.Combination" (or "<block>.HorseNumber" in the win
// table), "<block>.Odds", "<block>.Popularity". O2-O6: block "OddsEntries"; O1:
// "WinOddsTable" (Combination is the entry's own HorseNumber) or "BracketQuinellaOddsTable".
// Throws std::out_of_range when the layout has no such block.
EntryRange<OddsEntry> OddsEntriesOf(const RecordLayout& layout, std::string_view record,
                                    std::string_view block = "OddsEntries");
EntryRange<OddsEntry> OddsEntriesOf(const ParsedRecord& parsed, std::string_view block = "OddsEntries");
// The payout entries of a PayoutRecord block ("WinPayouts" ... "TrifectaPayouts").
EntryRange<PayoutEntry> PayoutEntriesOf(std::string_view record, std::string_view block);

}  // namespace gf
