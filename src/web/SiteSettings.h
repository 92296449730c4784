#pragma once
// The site settings as the pages may carry them. Values that go into an address, an attribute
// or a script string are checked before any page is written: a value that cannot be made safe
// is refused (left empty) and named, and the pages are written without it. Texts that only
// stand as page text (SiteNameJapanese, FooterNoticeLine) are escaped where they are printed.
#include "common/Problems.h"
#include "common/Settings.h"

#include <string>

namespace gf {

struct CheckedSiteSettings {
    WebSiteSettings usable;  // the given settings with every refused value emptied
    ProblemReport refused;   // one problem per refused setting, counted under its name
};

// Allowed forms (an empty value is always allowed):
//   SiteAddress, AdScriptAddress    an absolute address (IsSafeAddress); the script https only;
//                                   SiteAddress without the "/"s it ends with
//   SiteNameSectionPath             "/" and one word of a-z 0-9 _ -
//   ContactMailAddress              local@domain of letters, digits and . _ % + -
//   AdClientId, SideAdSlotId, TopAdSlotId, AnalyticsAccountId
//                                   letters, digits, _ and -
//   AnalyticsSecurePrefix           "https://" and a leading part of a host (letters, digits, . -)
//   AnalyticsPlainPrefix            the same after "http://" or "https://"
//   AnalyticsScriptLocation         host and path: letters, digits and . _ ~ / -
CheckedSiteSettings CheckSiteSettings(const WebSiteSettings& given);

// The message that names every refused setting; "" when none was refused.
std::string RefusedSiteSettingsMessage(const ProblemReport& refused);

}  // namespace gf
