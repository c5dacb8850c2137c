/*
 * Streams a colour as (200, 100, 50), found in namespace tint by argument-dependent lookup.
 */
#pragma once

#include <ostream>

#include "tint/tint_colour.h"

namespace tint {

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << '(' << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ')';
}

}  // namespace tint
