#pragma once
// The synthetic factor-weight set: what the installer would put into OPTION1N. The 16 factor
// files of turf, dirt and jumps (category lists that cover every code a generated week can
// produce, weights with the level in item 1 and small monotone deviations in items 2 to 30,
// positive sample counts), and the statistics files keyed by the week's jockeys, trainers,
// sires, dams and horses. The horse statistics follow each horse's hidden ability, so the
// model's ranking beats chance on a generated week. The same seed and week give the same bytes.
#include "synthweek/Week.h"

#include <cstdint>
#include <filesystem>

namespace gf::synth {

// The 16 factor files only, in <appFolder>/OPTION1N (made when missing).
void WriteFactorFiles(const std::filesystem::path& appFolder, std::uint64_t seed);

// The whole set for a week: the factor files (from the week's seed), KISHUSEISEI.dat,
// CHOKYOSEISEI.dat, STALLION.dat, HAHAUMA.dat, KYOSOBA.dat, HNSKOPTION1N.dat,
// KS20200101NEW.dat (the week's jockeys) and an empty HN20200101NEW.dat.
void WriteFactorSet(const std::filesystem::path& appFolder, const Week& week);

}  // namespace gf::synth
