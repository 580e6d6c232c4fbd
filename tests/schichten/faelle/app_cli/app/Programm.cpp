#include "../cli/Befehle.h"
