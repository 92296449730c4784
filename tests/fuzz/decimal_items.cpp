// Decimal texts and item texts on any bytes: DecimalValue takes exactly the decimal form and
// gives strtod's value of it; items read as views, and quoted texts read in bulk, are the items
// of the plain rules.
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "fuzz/support/FuzzSupport.h"
#include "support/ItemRules.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The decimal form: an optional sign, digits with an optional point (a digit on one side at
// least), an optional exponent, nothing else.
bool IsDecimalForm(std::string_view t) {
    std::size_t i = 0, n = t.size(), digits = 0;
    auto digit = [&] { return i < n && t[i] >= '0' && t[i] <= '9'; };
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    for (; digit(); ++i) ++digits;
    if (i < n && t[i] == '.')
        for (++i; digit(); ++i) ++digits;
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digit()) return false;
        while (digit()) ++i;
    }
    return i == n;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteSeed(dir, "weights", "62,62.103,-0.014,0.17\r\n0.038,-0.062,1e-3,\r\n");
    WriteSeed(dir, "edges", "9007199254740993,0.30000000000000004441,1e23,-0,5.,.5,+1\r\n");
    WriteSeed(dir, "blanks", " 1 ,\t2\r\n\r\n\"3\" ,4,\r\n-,.,e5\r\n");
    WriteSeed(dir, "codes", "\"2024     \",\"523  \",\"a,b\" ,\"\"\r\n\"x\"\r\"y\",-0.5,12,1.25\r\n\r\n7,8\r\n");
    WriteSeed(dir, "long", std::string(30, '9') + "." + std::string(30, '1') + ",1e-400\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view content = fuzz::Bytes(data, size);

    // The whole input as one decimal text.
    double value = 0;
    const bool form = IsDecimalForm(content);
    GF_FUZZ_CHECK(DecimalValue(content, value) == form, std::string(content));
    if (form) {
        const double want = std::strtod(std::string(content).c_str(), nullptr);
        GF_FUZZ_CHECK(SameBits(value, want), std::string(content));
    }

    // The input as item text.
    for (bool skip : {false, true}) {
        const std::string viewFault = test::CheckItemViews(content, skip);
        GF_FUZZ_CHECK(viewFault.empty(), viewFault);
        for (std::size_t n : {1000, 2}) {
            const std::string fault = test::CheckBulkReads(content, skip, n);
            GF_FUZZ_CHECK(fault.empty(), fault);
        }
    }
    return 0;
}
