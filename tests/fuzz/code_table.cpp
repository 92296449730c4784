// The code table: any file content loads, rows are whole, every row is found by its own kind
// and code, and a table said to be sound is whole rows of eight items.
#include "common/ItemText.h"
#include "fuzz/support/FuzzSupport.h"
#include "run/CodeTable.h"
#include "synthweek/CodeTable.h"

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    const std::string content = synth::CodeTableContent();
    WriteSeed(dir, "generated", content);
    WriteSeed(dir, "head", content.substr(0, content.find("\r\n", 2000) + 2));
    WriteSeed(dir, "nine-items", "2001,01,a,b,c,d,e,f,X\r\n2001,02,a,b,c,d,e,f\r\n");
    WriteSeed(dir, "open-quote", "2001,05,a,b,c,d,e,\"f\r\n2001,06,a,b,c,d,e,f\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content = gf::fuzz::Bytes(data, size);
    gf::CodeTable table;
    table.LoadContent(content);
    const auto& rows = table.Rows();
    GF_FUZZ_CHECK(rows.size() <= size / 2 + 1, "no more rows than the content can hold");
    for (const auto& row : rows)
        GF_FUZZ_CHECK(table.LookUp(row[0], row[1], 2).has_value(), "a row is found by its own kind and code");
    if (!rows.empty()) {
        // The last row with a kind and code decides.
        const auto& last = rows.back();
        GF_FUZZ_CHECK(table.LookUp(last[0], last[1], 7) == last[7], "the last matching row decides");
    }
    // A table said to be sound is whole rows of eight items.
    if (table.Problem().empty()) {
        GF_FUZZ_CHECK(!rows.empty(), "a sound table has a row");
        GF_FUZZ_CHECK(gf::ReadItems(content).size() == rows.size() * gf::CodeTable::ColumnCount, "whole rows");
    }
    return 0;
}
