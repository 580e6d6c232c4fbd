#include "core/daten/Daten.h"
#include "app/Programm.h"
