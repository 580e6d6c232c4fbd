#pragma once
#include <QPagedPaintDevice>
#include <QtGui/QPainter>
#include <qaction.h>
#include "core/druck/Druckbild.h"
