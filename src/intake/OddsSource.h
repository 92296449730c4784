#pragma once
// Which odds files the odds set reads; the odds downloads set it, the odds set window reads it.
#include <cstdint>

namespace gf {

// Which odds text files the odds set reads: 0 = this week's files, 1 = the real-time files.
extern std::int16_t OddsSourceFlag;

}  // namespace gf
