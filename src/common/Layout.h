#pragma once
// Record layouts as data: each field a name, a byte offset, a byte width and, for repeated
// fields, a count and the distance between repeats. Records are CP932 bytes and are cut by
// byte widths, never by decoded characters.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gf {

struct FieldDef {
    std::string_view name;
    std::size_t offset;
    std::size_t width;
    std::size_t repeat = 1;  // number of occurrences
    std::size_t stride = 0;  // bytes from one occurrence to the next (0: width)
    std::size_t parts = 1;   // strings one occurrence is held as once cut (a date: 3)

    std::size_t OffsetOf(std::size_t index) const { return offset + index * (stride ? stride : width); }
};

class RecordLayout {
public:
    RecordLayout(std::string_view name, std::size_t length, std::initializer_list<FieldDef> fields);
    RecordLayout(std::string_view name, std::size_t length, std::vector<FieldDef> fields);

    std::string_view Name() const { return name_; }
    std::size_t Length() const { return length_; }
    const std::vector<FieldDef>& Fields() const { return fields_; }
    // The field of that name; throws std::out_of_range naming the layout and field.
    const FieldDef& Find(std::string_view field) const;
    // The field of that name, or nullptr.
    const FieldDef* TryFind(std::string_view field) const;

    // The bytes of a field (occurrence index from 0) as a view into the record; a record too
    // short for the field gives what there is, or an empty view.
    std::string_view Get(std::string_view record, std::string_view field, std::size_t index = 0) const;
    // Writes a field left-aligned, cut or padded with blanks to its width. The record is
    // grown with blanks to the layout's length first when it is shorter.
    void Set(std::string& record, std::string_view field, std::string_view value, std::size_t index = 0) const;
    // A record of the layout's length, all blanks, with CR LF in its last two bytes when
    // `lineEnd` is set.
    std::string Blank(bool lineEnd = true) const;

private:
    std::string_view name_;
    std::size_t length_;
    std::vector<FieldDef> fields_;
    // Field position by name (the first of a name), for the lookups by name on hot paths.
    std::unordered_map<std::string_view, std::size_t> byName_;
};

// Cut helper: the bytes at [offset, offset + width) of a record, shorter or empty when the
// record ends first.
inline std::string_view Slice(std::string_view record, std::size_t offset, std::size_t width) {
    if (offset >= record.size()) return {};
    return record.substr(offset, width);
}

// The text without trailing blanks (ASCII blanks only; CP932 bytes are left alone).
std::string_view TrimRight(std::string_view s);
// The text without leading and trailing ASCII blanks.
std::string_view Trim(std::string_view s);

}  // namespace gf
