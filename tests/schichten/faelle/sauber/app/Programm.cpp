#include "core/daten/Daten.h"
#include "gui/Fenster.h"
