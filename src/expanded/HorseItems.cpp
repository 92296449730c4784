// The items of the horse itself: its weight carried and body weight, its age and sex, its
// symbol.
#include "common/Numbers.h"
#include "expanded/FactorItems.h"
#include "expanded/ItemFields.h"
#include "expanded/ItemForms.h"

#include <algorithm>

namespace gf {

using namespace item_fields;

// The field's text is the code itself; nothing is converted, so this item has no failure to
// report.
std::string MapItemWeightCarried(std::string_view current) { return std::string(kWeightCarried(current)); }

ItemOutcome MapItemWeightRatio(std::string_view current) {
    const std::string_view carried = kWeightCarried(current);
    const std::string_view body = kBodyWeight(current);
    long long b = 100;
    if (FieldValue(carried) > 0.0 && FieldValue(body) > 0.0) {
        // The weights are used as numbers from here on: text after the leading number fails.
        auto wc = ToWhole(carried);
        auto bw = ToWhole(body);
        if (!wc || !bw) return ItemFailure(std::string(kBlankItemCode));
        const double c = static_cast<double>(*wc) * 0.1;
        // Carried weight as a share of the combined weight, per thousand and rounded: 550 carried
        // with a body weight of 480 gives 55000 / 535 = 102.8, so 103.
        b = Int(c * 1000.0 / (static_cast<double>(*bw) + c) + 0.5);
        b = std::clamp(b, 96LL, 114LL);
    }
    // Rounds down to an even number, 103 to 102; both clamp ends are even, so the range holds.
    b = 2 * Int(static_cast<double>(b) / 2.0);
    const std::string_view sex = kSexCode(current);
    if (sex != "1" && sex != "3") b += 200;
    // Class 100, which also takes missing weights, is shared by all sex codes.
    if (b == 300) b = 100;
    return RightCut(std::to_string(1000 + b), 0, 3);
}

ItemOutcome MapItemBodyWeight(std::string_view current) {
    const std::string_view body = kBodyWeight(current);
    long long b = 44;
    if (FieldValue(body) != 0.0) {
        auto weight = ToWhole(body);
        if (!weight) return ItemFailure(std::string(kBlankItemCode));
        b = Int(static_cast<double>(*weight) / 8.0);
    }
    // The default 44 joins the lightest class. Codes 51 and 71 never come out: 415 gives 50, 416
    // gives 52.
    if (b <= 51) b = 50;
    if (b >= 71) b = 70;
    return DecimalText(b);
}

ItemOutcome MapItemAgeAndSex(std::string_view current) {
    auto born = CalendarDay(kBirthDate(current));
    auto raced = RaceDay(current);
    auto t = TrackNumber(current);
    if (!born || !raced || !t) return ItemFailure(std::string(kBlankItemCode));

    const long long days = FourDigitDays(*raced - *born);
    long long m = Int(static_cast<double>(days) / 30.0 + 0.5);
    m = kTurfOrDirtRaces.HasNumber(*t) ? std::clamp(m, 27LL, 90LL) : std::clamp(m, 40LL, 90LL);
    // Months up to 42 stay single; later ones go in threes, numbered on from 43: 43 and 44 give
    // 43, 45 gives 44, 90 gives 59.
    if (m >= 43) m = Int(static_cast<double>(m) / 3.0) + 43 - 14;

    const std::string_view sex = kSexCode(current);
    const std::string prefix = (sex == "1" || sex == "2") ? std::string(sex) : "3";
    std::string code = prefix + RightCut(std::to_string(m + 100), 0, 2);
    // Text order is enough here because both sides have three characters.
    if (code >= "327" && code <= "333") code = "334";
    return code;
}

std::string MapItemHorseSymbol(std::string_view current) {
    const std::string_view symbol = kHorseSymbolCode(current);
    if (symbol != "00") return std::string(symbol);
    // The birth month and a "1" stand in for symbol "00": born in March gives "031".
    return std::string(Slice(kBirthDate(current), 4, 2)) + "1";
}

}  // namespace gf
