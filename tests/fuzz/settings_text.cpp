// settings.ini on any bytes: every value stays on its line, and changing one value (the settings
// button's FeedFolder) reads back as that value with every other value as it was.
#include "common/IniText.h"
#include "fuzz/support/FuzzSupport.h"
#include "synthweek/Feed.h"

namespace {

// The values other than [JVLink] FeedFolder, in file order.
std::vector<std::string> Others(const gf::IniText& ini) {
    std::vector<std::string> out;
    for (const gf::IniValue& v : ini.values)
        if (!(v.section == "JVLink" && v.key == "FeedFolder")) out.push_back(v.section + "\n" + v.key + "\n" + v.value);
    return out;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteSeed(dir, "synthweek", synth::SettingsIni());
    WriteSeed(dir, "quoted", "[Web]\r\nFooterNoticeLine=\"a, b; \\\"c\\\" \\x30db\"\r\n[JVLink]\r\nFeedFolder = x \r\n");
    WriteSeed(dir, "unreadable", "\xEF\xBB\xBF; c\n[JVLink\nno value\n=x\n[Web]\nA=\x83\x7A\n\nB=2027 \"Hoshi");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view text = gf::fuzz::Bytes(data, size);
    const IniText ini = ParseIni(text);
    int last = 0;
    for (int n : ini.unreadableLines) {
        GF_FUZZ_CHECK(n > last, "unreadable lines in order");
        last = n;
    }
    for (const IniValue& v : ini.values) {
        GF_FUZZ_CHECK(v.value.find_first_of("\r\n") == std::string::npos, v.value);
        GF_FUZZ_CHECK(v.line >= 1 && static_cast<std::size_t>(v.line) <= size, v.key);
    }

    // The value to write: the input's last line, when it can be written.
    const std::string_view value = text.substr(text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1);
    for (std::string_view v : {std::string_view("weeks/0629"), value}) {
        const std::optional<std::string> changed = WithIniValue(text, "JVLink", "FeedFolder", v);
        if (!changed) continue;
        const IniText after = ParseIni(*changed);
        const std::string* read = after.Find("JVLink", "FeedFolder");
        GF_FUZZ_CHECK(read && *read == v, *changed);
        GF_FUZZ_CHECK(Others(after) == Others(ini), *changed);
        GF_FUZZ_CHECK(after.unreadableLines.size() == ini.unreadableLines.size(), *changed);
    }
    return 0;
}
