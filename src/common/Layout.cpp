/*
 * Turns a table of field definitions into access by name to the bytes of a record. The constructor
 * checks that the fields fit and indexes their names; Get and Set then resolve name and occurrence
 * to a byte offset through Find. A layout holds no record, so one instance can serve many.
 */
#include "common/Layout.h"

#include <stdexcept>
#include <utility>

namespace gf {

RecordLayout::RecordLayout(std::string_view name, std::size_t length, std::initializer_list<FieldDef> fields)
    : RecordLayout(name, length, std::vector<FieldDef>(fields)) {}

RecordLayout::RecordLayout(std::string_view name, std::size_t length, std::vector<FieldDef> fields)
    : name_(name), length_(length), fields_(std::move(fields)) {
    byName_.reserve(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_[i];
        // The last occurrence reaches furthest: offset 10, width 2, stride 5 and repeat 3 end at
        // 10 + 2 * 5 + 2 = 22.
        if (f.OffsetOf(f.repeat - 1) + f.width > length_)
            throw std::logic_error(std::string(name) + "." + std::string(f.name) + " lies outside the record");
        // The keys are views, so the text behind each name must outlive the layout.
        byName_.try_emplace(f.name, i);
    }
}

const FieldDef* RecordLayout::TryFind(std::string_view field) const {
    const auto it = byName_.find(field);
    return it == byName_.end() ? nullptr : &fields_[it->second];
}

const FieldDef& RecordLayout::Find(std::string_view field) const {
    if (const FieldDef* f = TryFind(field)) return *f;
    throw std::out_of_range(std::string(name_) + " has no field " + std::string(field));
}

std::string_view RecordLayout::Get(std::string_view record, std::string_view field, std::size_t index) const {
    const FieldDef& f = Find(field);
    // A larger index would otherwise cut bytes belonging to whatever follows the block.
    if (index >= f.repeat)
        throw std::out_of_range(std::string(name_) + "." + std::string(field) + " index " + std::to_string(index));
    return Slice(record, f.OffsetOf(index), f.width);
}

void RecordLayout::Set(std::string& record, std::string_view field, std::string_view value, std::size_t index) const {
    const FieldDef& f = Find(field);
    if (index >= f.repeat)
        throw std::out_of_range(std::string(name_) + "." + std::string(field) + " index " + std::to_string(index));
    if (record.size() < length_) record.resize(length_, ' ');
    std::string v(value.substr(0, f.width));
    // Exactly the field's width, so the replace below shifts no later field: "AB" in a width of 4
    // becomes "AB" and two blanks.
    v.resize(f.width, ' ');
    record.replace(f.OffsetOf(index), f.width, v);
}

std::string RecordLayout::Blank(bool lineEnd) const {
    std::string r(length_, ' ');
    if (lineEnd && length_ >= 2) {
        r[length_ - 2] = '\r';
        r[length_ - 1] = '\n';
    }
    return r;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return TrimRight(s);
}

}  // namespace gf
