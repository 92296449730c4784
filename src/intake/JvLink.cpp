#include "intake/JvLink.h"
