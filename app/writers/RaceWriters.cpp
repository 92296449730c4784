#include "writers/RaceWriters.h"

#include "racecard/RaceCard.h"
#include "run/RunWriters.h"

namespace gf {

RaceWriterSet AllRaceWriters() {
    RaceWriterSet w;
    AddRaceCardWriters(w);
    AddRunWriters(w);
    return w;
}

}  // namespace gf
