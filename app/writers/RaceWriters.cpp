#include "writers/RaceWriters.h"

#include "racecard/RaceCard.h"
#include "run/RunWriters.h"
#include "web/WebPages.h"

namespace gf {

RaceWriterSet AllRaceWriters(const WebSiteSettings& site) {
    RaceWriterSet w;
    AddRaceCardWriters(w);
    AddRunWriters(w);
    AddWebWriters(w, site);
    return w;
}

}  // namespace gf
