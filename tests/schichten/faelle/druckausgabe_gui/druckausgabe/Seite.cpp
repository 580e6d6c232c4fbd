#include "core/druck/Druckbild.h"
#include "gui/Fenster.h"
