#include "core/daten/Daten.h"
#include "druckausgabe/Seite.h"
