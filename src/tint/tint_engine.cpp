// The TINT engine's functions live beside this file, one file per model.
#include "tint/tint_values.h"
