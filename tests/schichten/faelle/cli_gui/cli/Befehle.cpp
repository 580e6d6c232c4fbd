#include "druckausgabe/Seite.h"
#include "gui/Drucken.h"
