/*
 * Builds and writes the three web outputs of a race: its own prediction page, the day's block
 * markup and the day's printable page. Each writer first forms its texts with the functions of
 * PageValues, then collects lines in HtmlLines and writes the file last, so bad race data throws
 * before the file is touched. The prediction page and the printable page are put together from
 * numbered lines of one page template, the block markup from literal lines here. RunState is
 * shared: it holds the key of the last prediction page and is passed to the day-file functions.
 * AddWebWriters binds the writers to checked settings.
 */
#include "web/WebPages.h"

#include "common/FileIo.h"
#include "common/Numbers.h"
#include "run/DayFile.h"
#include "run/RaceInHand.h"
#include "web/Html.h"
#include "web/PageTemplate.h"
#include "web/SiteSettings.h"

#include <system_error>

namespace gf {

namespace {

// The prediction page's lines, their runner rows, the race list again, the page's end.
void PredictionPageLines(HtmlLines& h, const PageData& page) {
    WritePageLines(h, page, 1, 98);
    WriteRunnerRows(h, page);
    WritePageLines(h, page, 99, 99);
    WritePageLines(h, page, 50, 65);
    WritePageLines(h, page, 116, 173);
}

void BetCells(HtmlLines& h, const PageDisplayValues& v) {
    h.Line().Mark("<tr><th>馬連・馬単</th><td>");
    // Tickets are joined as in "5-12・3-7". An empty ticket keeps its dash and separator, so the
    // cell has six entries whatever the number of tickets.
    for (std::size_t k = 1; k <= 6; ++k) {
        if (k > 1) h.Mark("・");
        h.Text(v.PairTicketHorseText[k][1]).Mark("-").Text(v.PairTicketHorseText[k][2]);
    }
    h.Mark("</td></tr>");
    h.Line().Mark("<tr><th>3連複・3連単</th><td>");
    for (std::size_t k = 1; k <= 7; ++k) {
        if (k > 1) h.Mark("・");
        const auto& t = v.TrioTicketHorseText[k];
        h.Text(t[1]).Mark("-").Text(t[2]).Mark("-").Text(t[3]);
    }
    h.Mark("</td></tr>");
}

void TableStart(HtmlLines& h) {
    h.Line().Mark("<!-- wp:table -->");
    h.Line().Mark("<figure class=\"wp-block-Table\">");
    h.Line().Mark("<table class=\"\">");
    h.Line().Mark("<tbody>");
}

void TableEnd(HtmlLines& h) {
    h.Line().Mark("</tbody>");
    h.Line().Mark("</table>");
    h.Line().Mark("</figure>");
    h.Line().Mark("<!-- /wp:table -->");
}

// Literal markup goes through Mark and race data through Text, which is the call that escapes; a
// value sent through Mark would go into the page as markup.
void BlockLines(HtmlLines& h, const PageDisplayValues& v, const RacePageTexts& race, const std::vector<RunnerRow>& rows) {
    h.Line().Mark("<!-- wp:heading -->");
    // Gives a heading such as "11R", the track letter, then "1600m 発走 15：45".
    h.Line().Mark("<h2><strong>").Text(race.HeaderRaceNumber).Mark("R ").Text(race.TrackLetter).Mark(" ");
    h.Text(race.Distance).Mark("m 発走 ").Text(race.PostHour).Mark("：").Text(race.PostMinute).Mark("</strong></h2>");
    h.Line().Mark("<!-- /wp:heading -->");
    TableStart(h);
    h.Line().Mark("<tr><th>単勝・複勝</th><td>出馬表の予想順位を参考にして下さい</td></tr>");
    BetCells(h, v);
    TableEnd(h);
    TableStart(h);
    h.Line().Mark("<tr><th>枠</th><th>馬番</th><th>予想</th><th>馬名</th><th>性齢</th><th>負担重量</th><th>騎手</th>"
                  "<th>調教師</th></tr>");
    for (const RunnerRow& r : rows) {
        h.Line().Mark("<tr><td><strong>").Text(r.HorseBracket).Mark("</strong></td><td>");
        h.Text(std::to_string(r.HorseNumber)).Mark("</td><td>").Text(r.RowPredictedRankText).Mark("</td><td>");
        h.Text(r.Name).Mark("</td><td>").Text(r.Sex).Text(r.RowAgeText).Mark("</td><td>").Text(r.WeightCarried);
        h.Mark("kg</td><td>").Text(r.Jockey).Mark("</td><td>").Text(r.Trainer).Mark("</td></tr>");
    }
    TableEnd(h);
}

bool IsRaceTwelve(const PageDisplayValues& v) { return Val(v.PageRaceNumberText) == 12.0; }

std::string DayPart(const RacePageTexts& race) { return race.RaceYear + race.RaceMonthDay; }

}  // namespace

std::filesystem::path PredictionPagePath(const AppFolder& app, const RacePageTexts& race,
                                         const PageDisplayValues& values) {
    // Race 5 on 2024/1/1 with the venue name "tokyo" gives "20240101_tokyo_r5.txt". The number has
    // no leading zero.
    return (app / "hoshi_garnet_yosou") /
           (DayPart(race) + "_" + race.VenueRomanName + "_r" + values.PageRaceNumberText + ".txt");
}

std::filesystem::path BlockMarkupPath(const AppFolder& app, const RacePageTexts& race) {
    // Shares its folder with the printable page; the "-" here and the "_" and "_pdf" there keep
    // the two names apart.
    return (app / "hoshi_garnet_wp") / (DayPart(race) + "-" + race.VenueRomanName + ".txt");
}

std::filesystem::path PrintablePagePath(const AppFolder& app, const RacePageTexts& race) {
    return (app / "hoshi_garnet_wp") / (DayPart(race) + "_" + race.VenueRomanName + "_pdf.txt");
}

// Returns the page without writing a file or touching PredictionPageKey, so it can be called
// repeatedly for the same race.
std::string PredictionPageContent(const RunState& state, const RaceInHand& inHand, const WebSiteSettings& site) {
    const PageDisplayValues values = FormPageDisplayValues(state, inHand);
    const RacePageTexts race = FormRacePageTexts(state, inHand);
    const std::vector<RunnerRow> rows = FormRunnerRows(state);
    HtmlLines h;
    PredictionPageLines(h, PageData{values, race, site, rows});
    return h.Content();
}

std::string RaceBlockMarkup(const RunState& state, const RaceInHand& inHand) {
    if (!HasRankOneHorse(state)) return {};
    HtmlLines h;
    BlockLines(h, FormPageDisplayValues(state, inHand), FormRacePageTexts(state, inHand), FormRunnerRows(state));
    return h.Content();
}

void WriteRacePredictionPage(RunState& state, const RaceInHand& inHand, const WebSiteSettings& site) {
    // Formed before the key test, so an impossible date throws even for a race whose page would be
    // skipped.
    const PageDisplayValues values = FormPageDisplayValues(state, inHand);
    const std::string key = inHand.Key().str();
    // Just the last key is remembered: for races A, B, A the page of A is written twice, for A, A
    // once.
    if (key == state.keys.PredictionPageKey) return;
    const RacePageTexts race = FormRacePageTexts(state, inHand);
    const std::vector<RunnerRow> rows = FormRunnerRows(state);
    HtmlLines h;
    PredictionPageLines(h, PageData{values, race, site, rows});
    // Set once all texts are formed, so a race that threw above can be tried again. A failure in
    // the write below leaves the key set, and a repeated call for that race then returns early.
    state.keys.PredictionPageKey = key;
    const std::filesystem::path path = PredictionPagePath(state.Folder, race, values);
    std::error_code ec;
    // An error here is not thrown; if the folder is really missing, the write that follows fails
    // and reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    WriteFileBytes(path, h.Content());
}

void AppendRaceBlockMarkup(RunState& state, const RaceInHand& inHand) {
    const PageDisplayValues values = FormPageDisplayValues(state, inHand);
    inHand.Meeting();  // a race whose meeting is not digits is refused before anything is written
    const RacePageTexts race = FormRacePageTexts(state, inHand);
    HtmlLines h;
    // Without a horse of rank 1 the content stays empty, but the day file is still handled below,
    // and race 12 can still add "Finish".
    if (HasRankOneHorse(state)) BlockLines(h, values, race, FormRunnerRows(state));
    const std::filesystem::path path = BlockMarkupPath(state.Folder, race);
    // Asked before WriteDayFile, so the answer tells whether an earlier race started the file. If
    // race 12 is the first one written, no "Finish" is added.
    if (DayFileStarted(state, path) && IsRaceTwelve(values)) h.Line().Mark("Finish");
    WriteDayFile(state, path, "", h.Content());
}

void AppendPrintableRacePage(RunState& state, const RaceInHand& inHand, const WebSiteSettings& site) {
    const PageDisplayValues values = FormPageDisplayValues(state, inHand);
    inHand.Meeting();  // a race whose meeting is not digits is refused before anything is written
    const RacePageTexts race = FormRacePageTexts(state, inHand);
    const std::vector<RunnerRow> rows = FormRunnerRows(state);
    const PageData page{values, race, site, rows, true};
    const std::filesystem::path path = PrintablePagePath(state.Folder, race);
    // Asked once, before the write, since it decides whether the head is needed.
    const bool started = DayFileStarted(state, path);

    HtmlLines head;
    if (!started) {
        WritePageLines(head, page, 1, 4);
        WritePageLines(head, page, 8, 8);
        WritePageLines(head, page, 10, 49);
    }
    HtmlLines body;
    // A race without a horse of rank 1 adds no section, yet head and foot are still passed on, so
    // the day's page is complete even if that race comes first.
    if (HasRankOneHorse(state)) {
        WritePageLines(body, page, 50, 98);
        WriteRunnerRows(body, page);
        WritePageLines(body, page, 99, 99);
    }
    // The foot ends the page after every race: the day's last race leaves it there, a later
    // one takes its place and writes it again.
    HtmlLines foot;
    WritePageLines(foot, page, 116, 116);
    WritePageLines(foot, page, 152, 160);
    WritePageLines(foot, page, 172, 173);
    WriteDayFileWithFoot(state, path, head.Content(), body.Content(), foot.Content());
}

void AddWebWriters(RaceWriterSet& w, const WebSiteSettings& site) {
    // Checked once here, not per race. The list of refused settings is dropped, so a caller who
    // wants to report it has to call CheckSiteSettings too.
    const WebSiteSettings usable = CheckSiteSettings(site).usable;
    w.AppendRaceBlockMarkup = AppendRaceBlockMarkup;
    // Captured by value: the writers are called later, when `usable` and the caller's `site` may
    // be gone.
    w.WriteRacePredictionPage = [usable](RunState& s, const RaceInHand& race) {
        WriteRacePredictionPage(s, race, usable);
    };
    w.AppendPrintableRacePage = [usable](RunState& s, const RaceInHand& race) {
        AppendPrintableRacePage(s, race, usable);
    };
}

}  // namespace gf
