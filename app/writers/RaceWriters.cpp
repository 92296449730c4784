#include "writers/RaceWriters.h"

#include "run/RunWriters.h"

namespace gf {

RaceWriterSet AllRaceWriters() {
    RaceWriterSet w;
    AddRunWriters(w);
    return w;
}

}  // namespace gf
