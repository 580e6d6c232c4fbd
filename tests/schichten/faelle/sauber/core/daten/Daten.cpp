#include "Daten.h"
#include "core/daten/Daten.h"
#include <sys/stat.h>
