#include "core/c/C.h"
