#include <QPrinter>
#include "druckausgabe/Seite.h"
