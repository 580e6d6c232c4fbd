#include "kasse/Kasse.h"
#include "core/preise/Preis.h"
