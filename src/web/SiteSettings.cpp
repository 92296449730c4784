/*
 * Checks the site settings before they reach a page and words the message about those refused.
 * CheckSiteSettings works on a copy, tests each value against a character list made for its kind,
 * and empties and reports the ones that fail. RefusedSiteSettingsMessage then turns that report
 * into one sentence for the user. The small predicates compare ASCII ranges directly, so the
 * result does not depend on the locale.
 */
#include "web/SiteSettings.h"

#include "web/Html.h"

#include <string_view>

namespace gf {

namespace {

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// True for an empty text, so callers that need at least one character test for that themselves.
bool AllOf(std::string_view s, std::string_view extra) {
    for (char c : s)
        if (!IsAlnum(c) && extra.find(c) == std::string_view::npos) return false;
    return true;
}

bool IsIdentifier(std::string_view s) { return !s.empty() && AllOf(s, "_-"); }

bool IsSectionPath(std::string_view s) {
    // "/" alone is too short. A second "/" is not in the allowed set, so "/a/b" is refused.
    if (s.size() < 2 || s[0] != '/') return false;
    for (char c : s.substr(1))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

bool IsMailAddress(std::string_view s) {
    const auto at = s.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == s.size()) return false;
    // The split is at the first "@"; a second one lands in the domain part, where it is not
    // allowed.
    return AllOf(s.substr(0, at), "._%+-") && AllOf(s.substr(at + 1), ".-");
}

bool IsHostPrefix(std::string_view s, bool plainAllowed) {
    std::string_view rest;
    if (s.starts_with("https://")) rest = s.substr(8);
    else if (plainAllowed && s.starts_with("http://")) rest = s.substr(7);
    else return false;
    return AllOf(rest, ".-");
}

bool IsScriptLocation(std::string_view s) { return !s.empty() && AllOf(s, "._~/-"); }

}  // namespace

CheckedSiteSettings CheckSiteSettings(const WebSiteSettings& given) {
    CheckedSiteSettings out{given, {}};
    WebSiteSettings& u = out.usable;
    auto check = [&](const char* name, std::string& value, bool ok, const char* form) {
        // `ok` is worked out before the call, also for an empty value. An empty value means not
        // set and is not reported even when `ok` is false.
        if (value.empty() || ok) return;
        out.refused.Add(name, std::string(name) + " は " + form + " ではありません");
        value.clear();
    };
    // Links are SiteAddress followed by a path that starts with "/".
    while (u.SiteAddress.ends_with('/')) u.SiteAddress.pop_back();
    check("SiteAddress", u.SiteAddress, IsSafeAddress(u.SiteAddress), "http:// か https:// で始まるアドレス");
    check("SiteNameSectionPath", u.SiteNameSectionPath, IsSectionPath(u.SiteNameSectionPath),
          "「/」と英小文字・数字・_・- の語");
    check("ContactMailAddress", u.ContactMailAddress, IsMailAddress(u.ContactMailAddress), "メールアドレス");
    // Pointers to the members, so that clearing a refused value changes `out.usable` and not a
    // copy.
    for (auto [name, value] : {std::pair<const char*, std::string*>{"AdClientId", &u.AdClientId},
                               {"SideAdSlotId", &u.SideAdSlotId},
                               {"TopAdSlotId", &u.TopAdSlotId},
                               {"AnalyticsAccountId", &u.AnalyticsAccountId}})
        check(name, *value, IsIdentifier(*value), "英数字・_・- の識別子");
    check("AdScriptAddress", u.AdScriptAddress,
          u.AdScriptAddress.starts_with("https://") && IsSafeAddress(u.AdScriptAddress), "https:// で始まるアドレス");
    check("AnalyticsSecurePrefix", u.AnalyticsSecurePrefix, IsHostPrefix(u.AnalyticsSecurePrefix, false),
          "https:// とホスト名の始まり");
    check("AnalyticsPlainPrefix", u.AnalyticsPlainPrefix, IsHostPrefix(u.AnalyticsPlainPrefix, true),
          "http:// か https:// とホスト名の始まり");
    check("AnalyticsScriptLocation", u.AnalyticsScriptLocation, IsScriptLocation(u.AnalyticsScriptLocation),
          "英数字・.・_・~・/・- のホスト名とパス");
    return out;
}

std::string RefusedSiteSettingsMessage(const ProblemReport& refused) {
    if (!refused.Any()) return {};
    std::string names;
    // Joins the names with "、" but quotes the text of the first problem alone, so two refused
    // settings give two names and one explanation.
    for (const auto& [name, count] : refused.byKind) names += (names.empty() ? "" : "、") + name;
    return "settings.ini の [Web] の次の設定はページに書けない値のため使いません：" + names + "（" + refused.First() +
           "）";
}

}  // namespace gf
