#pragma once
#include "gui/Fenster.h"
