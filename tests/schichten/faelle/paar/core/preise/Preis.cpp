#include "core/daten/Daten.h"
