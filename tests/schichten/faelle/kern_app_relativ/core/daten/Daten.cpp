#include "../../app/Programm.h"
