#include "druckausgabe/Seite.h"
