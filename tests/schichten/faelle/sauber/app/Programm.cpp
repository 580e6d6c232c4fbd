#include "gui/Fenster.h"
#include "core/daten/Daten.h"
