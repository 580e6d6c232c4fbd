#pragma once
#include <QWidget>
#include <QtPrintSupport/QPrinter>
#include "core/preise/Preis.h"
