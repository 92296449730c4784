#pragma once
// The web-page writers of the prediction run, each called once per race with the race in
// RunState and the checked site settings:
//   hoshi_garnet_yosou/<YYYYMMDD>_<venue>_r<R>.txt  the race's prediction page (replaced)
//   hoshi_garnet_wp/<YYYYMMDD>-<venue>.txt           the day's block-editor markup
//   hoshi_garnet_wp/<YYYYMMDD>_<venue>_pdf.txt       the day's printable page
// <venue> is the code table's romanised venue name in lower case ("" when the venue is
// missing). Pages are UTF-8 with CR LF line ends; links name the pages ".html". A day file is
// created the first time its day is met in a run and appended to afterwards.
#include "common/AppFolder.h"
#include "common/Settings.h"
#include "run/RunState.h"
#include "web/PageValues.h"

#include <filesystem>
#include <string>

namespace gf {

std::filesystem::path PredictionPagePath(const AppFolder& app, const RacePageTexts& race,
                                         const PageDisplayValues& values);
std::filesystem::path BlockMarkupPath(const AppFolder& app, const RacePageTexts& race);
std::filesystem::path PrintablePagePath(const AppFolder& app, const RacePageTexts& race);

// The whole prediction page of the race in hand.
std::string PredictionPageContent(const RunState& state, const RaceInHand& race, const WebSiteSettings& site);
// The race's three blocks (heading, bet table, runner table), or "" when no horse has
// predicted rank 1.
std::string RaceBlockMarkup(const RunState& state, const RaceInHand& race);

// Forms the display values, then writes the race's page unless its RaceKey is
// PredictionPageKey (the page written last); the key is stored before the file is written.
void WriteRacePredictionPage(RunState& state, const RaceInHand& race, const WebSiteSettings& site);
// Adds the race's blocks to its day's file; "Finish" follows race 12 when the day's file was
// started by an earlier race.
void AppendRaceBlockMarkup(RunState& state, const RaceInHand& race);
// Adds the race's section to its day's printable page: the page's head first when this race
// starts the file; the page's foot after the section, in place of the foot the day's race
// before left, so the page is whole whatever its number of races.
// Forms the display values itself.
void AppendPrintableRacePage(RunState& state, const RaceInHand& race, const WebSiteSettings& site);

// Fills the slots AppendRaceBlockMarkup, WriteRacePredictionPage and AppendPrintableRacePage.
// The site settings are checked (CheckSiteSettings) and the refused values left out.
void AddWebWriters(RaceWriterSet& writers, const WebSiteSettings& site = {});

}  // namespace gf
