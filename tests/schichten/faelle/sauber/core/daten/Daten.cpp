#include "Daten.h"
#include <sys/stat.h>
#include "core/daten/Daten.h"
