#pragma once
#include <QByteArray>
#include "core/daten/Daten.h"
