#pragma once
// Names and people of a synthetic week: horses, breeding horses, jockeys, trainers and race
// titles, all invented from syllables and word lists, in CP932.
#include "synthweek/Random.h"
#include "synthweek/Week.h"

#include <string>

namespace gf::synth {

// Fills the week's jockeys, trainers and sires.
void MakePeople(Week& week, Rng& rng, int jockeyCount);
// A new horse born in `birthYear` with its pedigree (sire, dam; some dams shared) and its
// stable; not yet added to the week.
Horse NewHorse(Week& week, Rng& rng, int birthYear);
// A race title (CP932) for a named race of that grade.
std::string RaceName(Rng& rng, char grade);
}  // namespace gf::synth
