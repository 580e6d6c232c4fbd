#pragma once
#include "core/preise/Preis.h"
