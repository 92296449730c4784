/*
 * Builds the complete writer set by passing one RaceWriterSet through each library's Add function;
 * only the web writers need `site`.
 */
#include "writers/RaceWriters.h"

#include "formation/FormationWriters.h"
#include "lineup/LineupFile.h"
#include "racecard/RaceCard.h"
#include "run/RunWriters.h"
#include "web/WebPages.h"

namespace gf {

RaceWriterSet AllRaceWriters(const WebSiteSettings& site) {
    RaceWriterSet w;
    AddRaceCardWriters(w);
    AddRunWriters(w);
    AddLineupWriters(w);
    AddFormationWriters(w);
    AddWebWriters(w, site);
    return w;
}

}  // namespace gf
