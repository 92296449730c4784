#include "web/PageTemplate.h"

#include <algorithm>
#include <string>

namespace gf {

namespace {

using H = HtmlLines;
using D = PageData;

// A single line has first equal to last. A run such as 21 to 29 shares one function, which is
// called once per number and uses that number to choose its item.
struct TemplateLine {
    int first, last;  // one line, or a run of lines of the same form
    int blanks;
    bool emptyAfter;  // an empty line follows the (last) line
    // A plain function pointer, so a writer can't capture anything: what it needs has to come from
    // the page data, the line number or a constant.
    void (*write)(H&, const D&, int number);
};

struct NavItem {
    Markup path;  // after SiteAddress; the fifth item's path is SiteNameSectionPath
    Markup cls;
    // Written twice for each link, as its title and as its label.
    Markup text;  // the fifth item's text is SiteNameJapanese
};
constexpr NavItem kNavItems[] = {
    {"/expectation", "fS11 bggray", "競馬予想"}, {"/game", "fS11", "競馬ゲーム"},
    {"/bet", "fS10", "馬券の買い方"},           {"/horse_race", "fS11", "競馬"},
    {"", "fS11", ""},                            {"/horse", "fS11", "競走馬"},
    {"/jockey", "fS11", "騎手"},                 {"/track", "fS11", "競馬場"},
    {"/state", "fS11", "馬場状態"},
};

constexpr Markup kVenueNavNames[] = {"nakayama", "hanshin", "chukyo"};

struct SideItem {
    Markup path;
    Markup text;
};
constexpr SideItem kSideItems[] = {
    {"/expectation/charge.html", "競馬予想(有料版)"},
    {"/expectation/free.html", "競馬予想(一部無料版)"},
    {"/expectation/database.html", "競馬予想(過去分)"},
    {"/expectation/hitlist.html", "的中情報"},
};

// "無料競馬予想｜中山｜5回中山3日｜11R": title and heading.
void PageHeading(H& h, const D& d) {
    h.Mark("無料競馬予想｜").Text(d.race.VenueName).Mark("｜").Text(d.race.MeetingOrdinal).Mark("回");
    h.Text(d.race.VenueName).Text(d.values.PageMeetingDayText).Mark("日｜").Text(d.values.PageRaceNumberText).Mark("R");
}

// SiteAddress + "/expectation/" + RaceYear + RaceMonthDay + "_"
void ExpectationDay(H& h, const D& d) {
    h.Address(d.site.SiteAddress).Mark("/expectation/").Text(d.race.RaceYear).Text(d.race.RaceMonthDay).Mark("_");
}

void Pairs(H& h, const D& d) {
    // Tickets and horses both count from 1, so slot 0 is not read at either level; the tickets
    // have to reach index 6 and the horses index 2.
    for (int k = 1; k <= 6; ++k) {
        // The separator stands before each pair except the first, so six pairs get five of them
        // and none is left at the end. It has to be markup: Text would turn the & of &nbsp; into
        // &amp; and the reader would see the code itself.
        if (k > 1) h.Mark("&nbsp;・&nbsp;");
        const auto& p = d.values.PairTicketHorseText[static_cast<std::size_t>(k)];
        h.Text(p[1]).Mark("-").Text(p[2]);
    }
}

void Trios(H& h, const D& d) {
    // Seven tickets of three horses, again counted from 1. Horse texts 3, 5 and 8 come out as
    // 3-5-8. The hyphens are fixed, so a ticket with empty texts still shows two of them.
    for (int k = 1; k <= 7; ++k) {
        if (k > 1) h.Mark("&nbsp;・&nbsp;");
        const auto& t = d.values.TrioTicketHorseText[static_cast<std::size_t>(k)];
        h.Text(t[1]).Mark("-").Text(t[2]).Mark("-").Text(t[3]);
    }
}

// `google_ad_client = "<id>";` and the like.
void AdValue(H& h, Markup name, const std::string& value) { h.Mark(name).Mark(" = \"").ScriptText(value).Mark("\";"); }

// Wraps the statements of one table entry in a lambda without captures, which converts to the
// write pointer. It takes a variable argument list because commas inside the statements would
// otherwise split them into several macro arguments. The names h, d and n are what the entries
// use; d and n may go unused, as fixed lines need only h.
#define L(...) [](H & h, [[maybe_unused]] const D& d, [[maybe_unused]] int n) { __VA_ARGS__; }

const TemplateLine kLines[] = {
    {1, 1, 0, true, L(h.Mark("<!DOCTYPE html>"))},
    {2, 2, 0, false, L(h.Mark("<html>"))},
    {3, 3, 0, false, L(h.Mark("<head>"))},
    {4, 4, 0, false, L(h.Mark("<meta charset=\"UTF-8\">"))},
    {5, 5, 0, false, L(h.Mark("<meta name=\"Keywords\" content=\"無料競馬予想,無料予想,競馬,競馬予想\">"))},
    {6, 6, 0, false,
     L(h.Mark("<meta name=\"Description\" content=\"毎週開催されるJRA競馬1R～3Rまでの競馬予想を無料で公開！"
              "稀に全レースを公開することも！？\">"))},
    {7, 7, 0, false, L(h.Mark("<title>"); PageHeading(h, d); h.Mark("</title>"))},
    {8, 8, 0, false, L(h.Mark("<link rel=\"stylesheet\" type=\"text/css\" href=\"../css/common.css\">"))},
    {9, 9, 0, false, L(h.Mark("<link rel=\"shortcut icon\" href=\"../images/favicon.png\">"))},
    {10, 10, 0, false, L(h.Mark("</head>"))},
    {11, 11, 0, true, L(h.Mark("<body>"))},
    {12, 12, 0, false, L(h.Mark("<div id=\"wraptop\">"))},
    {13, 13, 1, false, L(h.Mark("<div id=\"header_bk\">"))},
    {14, 14, 2, false, L(h.Mark("<div id=\"header\">"))},
    {15, 15, 2, false, L(h.Mark("<h1>"); PageHeading(h, d); h.Mark("</h1>"))},
    {16, 16, 4, false, L(h.Mark("<div id=\"logo\">"))},
    {17, 17, 5, false,
     L(h.Mark("<a href=\"/\"><img class=\"bdrad bdweb bdmoz\" src=\"../images/logo.png\" alt=\"ホシガーネット\" "
              "width=\"316\" height=\"100\"></a>"))},
    {18, 18, 4, false, L(h.Mark("</div><!--// logo-->"))},
    {19, 19, 5, false, L(h.Mark("<div id=\"globalnavi\">"))},
    {20, 20, 9, false, L(h.Mark("<ul>"))},
    {21, 29, 9, false, L({
         const NavItem& item = kNavItems[n - 21];
         const bool own = n == 25;  // the site's own section
         h.Mark("<li><a href=\"").Address(d.site.SiteAddress);
         own ? h.Text(d.site.SiteNameSectionPath) : h.Mark(item.path);
         h.Mark("\" class=\"");
         (n == 21 && d.printable) ? h.Mark("fS11") : h.Mark(item.cls);
         h.Mark("\" title=\"");
         own ? h.Text(d.site.SiteNameJapanese) : h.Mark(item.text);
         h.Mark("\">");
         own ? h.Text(d.site.SiteNameJapanese) : h.Mark(item.text);
         h.Mark("</a></li>");
     })},
    {30, 30, 9, false, L(h.Mark("</ul>"))},
    {31, 31, 5, false, L(h.Mark("</div><!--// globalnavi-->"))},
    {32, 32, 3, false, L(h.Mark("</div><!--// header-->"))},
    {33, 33, 2, true, L(h.Mark("</div><!--// header_bk-->"))},
    {34, 34, 2, false, L(h.Mark("<div id=\"container_bk\" class=\"pb30\">"))},
    {35, 35, 3, true, L(h.Mark("<div id=\"container\">"))},
    {36, 36, 0, true,
     L(h.Mark("<div id=\"pan\"><a href=\"/\">ホーム</a>&nbsp;/&nbsp;<a href=\"").Address(d.site.SiteAddress);
       h.Mark("/expectation\">競馬予想</a>&nbsp;/&nbsp;").Text(d.race.VenueName).Mark("</div><!--// pan-->"))},
    {37, 37, 0, false, L(h.Mark("<div id=\"maincol\" class=\"clear\">"))},
    {38, 38, 0, false, L(h.Mark("<!-- 本文はここから始まっています -->"))},
    {39, 39, 0, false, L(h.Mark("<h2 class=\"b f18\"><img src=\"../images/subicon.png\" align=\"left\">無料競馬予想</h2>"))},
    {40, 40, 0, false, L(h.Mark("<p class=\"mt10 ml8 lh20\">"))},
    {41, 41, 0, false,
     L(h.Mark("<b>").Text(d.race.RaceYear).Mark("年").Text(d.values.PageMonthText).Mark("月");
       h.Text(d.values.PageDayText).Mark("日(").Text(d.values.PageWeekdayText).Mark(")</b>"))},
    {42, 42, 0, false, L(h.Mark("</p>"))},
    {43, 43, 0, false, L(h.Mark("<div id=\"yosounavi\">"))},
    {44, 44, 5, false, L(h.Mark("<ul>"))},
    // The venue items' class and label (VenueNavClass, VenueNavLabel) are empty: nothing
    // fills them.
    {45, 47, 9, false,
     L(h.Mark("<li><a href=\""); ExpectationDay(h, d);
       h.Mark(kVenueNavNames[n - 45]).Mark(".html\" class=\"\"></a></li>"))},
    {48, 48, 5, false, L(h.Mark("</ul>"))},
    {49, 49, 0, true, L(h.Mark("</div><!--// yosounavi-->"))},
    {50, 50, 0, false, L(h.Mark("<table class=\"raceList\">"))},
    {51, 51, 4, false, L(h.Mark("<tr>"))},
    {52, 63, 8, false, L({
         const int k = n - 51;
         const std::string number = std::to_string(k);
         h.Mark("<td class=\"").Text(d.values.RaceListCellClass[static_cast<std::size_t>(k)]).Mark("\"><a href=\"");
         ExpectationDay(h, d);
         h.Text(d.race.VenueRomanName).Mark("_r").Text(number).Mark(".html\" title=\"").Text(number);
         h.Mark("R\">").Text(number).Mark("R</a></td>");
     })},
    {64, 64, 4, false, L(h.Mark("</tr>"))},
    {65, 65, 0, true, L(h.Mark("</table>"))},
    {66, 66, 0, false, L(h.Mark("<p class=\"mt5 ml8 lh20\">"))},
    {67, 67, 0, false, L(h.Mark("<b>").Text(d.values.PageRaceNumberText).Mark("R<br />"))},
    {68, 68, 0, false,
     L(h.Mark("&nbsp;&nbsp;&nbsp;").Text(d.race.TrackLetter).Mark("&nbsp;&nbsp;&nbsp;").Text(d.race.Distance);
       h.Mark("m&nbsp;&nbsp;&nbsp;発走&nbsp;").Text(d.race.PostHour).Mark("：").Text(d.race.PostMinute);
       h.Mark("<br /><br />"))},
    {69, 69, 0, false, L(h.Mark("<img src=\"../images/arrow.png\" alt=\"arrow\">予想・買い目</b>"))},
    {70, 70, 0, false, L(h.Mark("</p>"))},
    {71, 71, 0, false, L(h.Mark("<table class=\"yosouList\">"))},
    {72, 72, 4, false, L(h.Mark("<tr>"))},
    {73, 73, 8, false, L(h.Mark("<th bgcolor=\"#DCDCDC\">単勝・複勝</th>"))},
    {74, 74, 8, false, L(h.Mark("<td>出馬表の予想順位を参考にして下さい</td>"))},
    {75, 75, 4, false, L(h.Mark("</tr>"))},
    {76, 76, 4, false, L(h.Mark("<tr>"))},
    {77, 77, 8, false, L(h.Mark("<th bgcolor=\"#DCDCDC\">馬連・馬単</th>"))},
    {78, 78, 8, false, L(h.Mark("<td>"); Pairs(h, d); h.Mark("</td>"))},
    {79, 79, 4, false, L(h.Mark("</tr>"))},
    {80, 80, 4, false, L(h.Mark("<tr>"))},
    {81, 81, 8, false, L(h.Mark("<th bgcolor=\"#DCDCDC\">３連複・３連単</th>"))},
    {82, 82, 8, false, L(h.Mark("<td>"); Trios(h, d); h.Mark("</td>"))},
    {83, 83, 4, false, L(h.Mark("</tr>"))},
    {84, 84, 0, false, L(h.Mark("</table>"))},
    {85, 85, 0, false, L(h.Mark("<p class=\"mt10 ml8 lh20\">"))},
    {86, 86, 0, false, L(h.Mark("<img src=\"../images/arrow.png\" alt=\"arrow\"><b>出馬表</b>"))},
    {87, 87, 0, false, L(h.Mark("</p>"))},
    {88, 88, 0, false, L(h.Mark("<table class=\"raceDetail\">"))},
    {89, 89, 0, false, L(h.Mark("<tr>"))},
    {90, 90, 4, false, L(h.Mark("<th>枠</th>"))},
    {91, 91, 4, false, L(h.Mark("<th>馬番</th>"))},
    {92, 92, 4, false, L(h.Mark("<th bgcolor=\"#FFD700\">予想</th>"))},
    {93, 93, 4, false, L(h.Mark("<th>馬名</th>"))},
    {94, 94, 4, false, L(h.Mark("<th>性齢</th>"))},
    {95, 95, 4, false, L(h.Mark("<th>負担重量</th>"))},
    {96, 96, 4, false, L(h.Mark("<th>騎手</th>"))},
    {97, 97, 4, false, L(h.Mark("<th>調教師</th>"))},
    {98, 98, 0, false, L(h.Mark("</tr>"))},
    {99, 99, 0, false, L(h.Mark("</table>"))},
    {116, 116, 0, true, L(h.Mark("<!--// maincol--></div>"))},
    {117, 117, 0, false,
     L(h.Mark("<div id=\"subnav\"><a href=\"").Address(d.site.SiteAddress);
       h.Mark("/expectation\"><img src=\"../images/links_expectation.png\" width=\"200\" height=\"50\" "
              "alt=\"競馬予想\"></a>"))},
    {118, 118, 0, false, L(h.Mark("<div id=\"subnavTitle\"></div>"))},
    {119, 119, 4, false, L(h.Mark("<ul>"))},
    {120, 123, 8, false,
     L(const SideItem& item = kSideItems[n - 120]; h.Mark("<li><a href=\"").Address(d.site.SiteAddress);
       h.Mark(item.path).Mark("\">").Mark(item.text).Mark("</a></li>"))},
    {124, 124, 4, false, L(h.Mark("</ul>"))},
    {125, 125, 0, true, L(h.Mark("</div><!--// subnav-->"))},
    {126, 126, 0, false, L(h.Mark("<div id=\"submenu_ad1\">"))},
    {127, 127, 4, false, L(h.Mark("<script type=\"Text/javascript\"><!--"))},
    {128, 128, 4, false, L(AdValue(h, "google_ad_client", d.site.AdClientId))},
    {129, 129, 4, false, L(h.Mark("/* 160x600, 作成済み 09/12/11 */"))},
    {130, 130, 4, false, L(AdValue(h, "google_ad_slot", d.site.SideAdSlotId))},
    {131, 131, 4, false, L(h.Mark("google_ad_width = 160;"))},
    {132, 132, 4, false, L(h.Mark("google_ad_height = 600;"))},
    {133, 133, 4, false, L(h.Mark("//-->"))},
    {134, 134, 4, false, L(h.Mark("</script>"))},
    {135, 135, 4, false, L(h.Mark("<script type=\"text/javascript\""))},
    {136, 136, 4, false, L(h.Mark("src=\"").Address(d.site.AdScriptAddress).Mark("\">"))},
    {137, 137, 4, false, L(h.Mark("</script>"))},
    {138, 138, 0, false, L(h.Mark("</div><!--// submenu_ad1-->"))},
    {139, 139, 0, false, L(h.Mark("<div id=\"mainad\">"))},
    {140, 140, 0, false, L(h.Mark("<script type=\"text/javascript\"><!--"))},
    {141, 141, 0, false, L(AdValue(h, "google_ad_client", d.site.AdClientId))},
    {142, 142, 0, false, L(h.Mark("/* 728x90, 作成済み 09/12/20 */"))},
    {143, 143, 0, false, L(AdValue(h, "google_ad_slot", d.site.TopAdSlotId))},
    {144, 144, 0, false, L(h.Mark("google_ad_width = 728;"))},
    {145, 145, 0, false, L(h.Mark("google_ad_height = 90;"))},
    {146, 146, 0, false, L(h.Mark("//-->"))},
    {147, 147, 0, false, L(h.Mark("</script>"))},
    {148, 148, 0, false, L(h.Mark("<script type=\"text/javascript\""))},
    {149, 149, 0, false, L(h.Mark("src=\"").Address(d.site.AdScriptAddress).Mark("\">"))},
    {150, 150, 0, false, L(h.Mark("</script>"))},
    {151, 151, 0, true, L(h.Mark("</div><!--// mainad-->"))},
    {152, 152, 8, false, L(h.Mark("</div><!--// container-->"))},
    {153, 153, 4, true, L(h.Mark("</div><!--// container_bk-->"))},
    {154, 154, 4, false, L(h.Mark("<div id=\"footer_bk\">"))},
    {155, 155, 8, false, L(h.Mark("<div id=\"footer\">"))},
    {156, 156, 12, false, L({
         h.Mark("<p class=\"b copyright\">┃<a href=\"").Address(d.site.SiteAddress);
         h.Mark("/info/kiyaku.html\">運営者・規約</a>┃<a href=\"").Address(d.site.SiteAddress);
         h.Mark("/info/link.html\">リンク</a>┃<a href=\"").Address(d.site.SiteAddress);
         h.Mark("/info/links.html\">相互リンク</a>┃<a href=\"mailto:").Text(d.site.ContactMailAddress);
         h.Mark("\">お問い合わせ</a>┃<br />");
     })},
    // The copyright notice is a text: escaped, linked to the site's top, closing the paragraph
    // of the line before.
    {157, 157, 12, false, L({
         h.Mark("<br />");
         if (!d.site.FooterNoticeLine.empty()) h.Mark("<a href=\"/\">").Text(d.site.FooterNoticeLine).Mark("</a>");
         h.Mark("</p>");
     })},
    {158, 158, 8, false, L(h.Mark("</div><!--// footer-->"))},
    {159, 159, 4, true, L(h.Mark("</div><!--// footer_bk-->"))},
    {160, 160, 0, true, L(h.Mark("</div><!--// wraptop-->"))},
    {161, 161, 0, false, L(h.Mark("<!-- Google Analytics code -->"))},
    {162, 162, 0, false, L(h.Mark("<script type=\"text/javascript\">"))},
    {163, 163, 0, false,
     L(h.Mark("var gaJsHost = ((\"https:\" == document.location.protocol) ? \"").ScriptText(d.site.AnalyticsSecurePrefix);
       h.Mark("\" : \"").ScriptText(d.site.AnalyticsPlainPrefix).Mark("\");"))},
    {164, 164, 0, false,
     L(h.Mark("document.write(unescape(\"%3Cscript src='\" + gaJsHost + \"").ScriptText(d.site.AnalyticsScriptLocation);
       h.Mark("' type='text/javascript'%3E%3C/script%3E\"));"))},
    {165, 165, 0, false, L(h.Mark("</script>"))},
    {166, 166, 0, false, L(h.Mark("<script type=\"text/javascript\">"))},
    {167, 167, 0, false, L(h.Mark("try {"))},
    {168, 168, 0, false,
     L(h.Mark("var pageTracker = _gat._getTracker(\"").ScriptText(d.site.AnalyticsAccountId).Mark("\");"))},
    {169, 169, 0, false, L(h.Mark("pageTracker._trackPageview();"))},
    {170, 170, 0, false, L(h.Mark("} catch(err) {}</script>"))},
    {171, 171, 0, true, L(h.Mark("<!-- Google Analytics code -->"))},
    {172, 172, 0, false, L(h.Mark("</body>"))},
    {173, 173, 0, false, L(h.Mark("</html>"))},
};

#undef L

}  // namespace

// Both ends are included, and a range with first above last writes nothing. Numbers without an
// entry, such as 100 to 115, are passed over silently. The last line written stays open unless an
// empty line follows it; the next Line call or Content ends it.
void WritePageLines(HtmlLines& html, const PageData& page, int first, int last) {
    for (const TemplateLine& line : kLines) {
        for (int n = std::max(first, line.first); n <= std::min(last, line.last); ++n) {
            html.Line(line.blanks);
            line.write(html, page, n);
            // The test uses the entry's last line, not the end of the range, so a run that is cut
            // short gets no empty line. EmptyLine also ends the open line itself, so one call
            // leaves exactly one empty line.
            if (line.emptyAfter && n == line.last) html.EmptyLine();
        }
    }
}

void WriteRunnerRows(HtmlLines& html, const PageData& page) {
    for (const RunnerRow& r : page.rows) {
        html.Line().Mark("<tr>");
        // The class stands in a quoted attribute, where Text escapes quotes too, so the value
        // can't end the attribute early. The cell stays on one line although several calls write
        // it, because only Line starts a new one.
        html.Line(3).Mark("<td class=\"").Text(r.RowBracketClass).Mark("\">");
        // The font tag is opened and closed under the same flag; if the two tests differed, the
        // tags of this cell would no longer pair. Only the bracket text turns white, not the rest
        // of the row.
        if (r.WhiteText) html.Mark("<font color=\"#ffffff\">");
        html.Mark("<b>").Text(r.RowBracketText).Mark("</b>");
        if (r.WhiteText) html.Mark("</font>");
        html.Mark("</td>");
        // The horse number is converted here, while the other cells hold finished texts. Those
        // must already be UTF-8, since Text escapes but does not convert; CP932 bytes would need
        // RecordText.
        html.Line(3).Mark("<td>").Text(std::to_string(r.HorseNumber)).Mark("</td>");
        html.Line(3).Mark("<td>").Text(r.RowPredictedRankText).Mark("</td>");
        html.Line(3).Mark("<td>").Text(r.Name).Mark("</td>");
        // Sex and age share one cell with nothing between them, so 牡 and 3 show as 牡3.
        html.Line(3).Mark("<td>").Text(r.Sex).Text(r.RowAgeText).Mark("</td>");
        // The unit is fixed markup and appears even when the weight text is empty.
        html.Line(3).Mark("<td>").Text(r.WeightCarried).Mark("kg</td>");
        html.Line(3).Mark("<td>").Text(r.Jockey).Mark("</td>");
        html.Line(3).Mark("<td>").Text(r.Trainer).Mark("</td>");
        // This line stays open until the next runner's first Line call, or the template line
        // written after the rows, ends it.
        html.Line().Mark("</tr>");
    }
}

}  // namespace gf
