#include "intake/OddsSource.h"

namespace gf {

std::int16_t OddsSourceFlag = 0;

}  // namespace gf
