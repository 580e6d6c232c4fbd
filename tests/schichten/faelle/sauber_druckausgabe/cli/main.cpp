#include <QGuiApplication>
#include "core/druck/Druckbild.h"
#include "druckausgabe/Seite.h"
