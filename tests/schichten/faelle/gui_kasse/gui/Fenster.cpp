#include "core/daten/Daten.h"
#include "kasse/Kasse.h"
