#include "app/Programm.h"
#include "core/daten/Daten.h"
