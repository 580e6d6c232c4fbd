#include "Seite.h"
#include <QPdfWriter>
