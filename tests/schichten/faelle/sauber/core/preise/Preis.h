#pragma once
#include <QString>
#include <string>
#include "core/daten/Daten.h"
