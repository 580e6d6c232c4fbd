#pragma once
#include <qaction.h>
#include <QPagedPaintDevice>
#include <QtGui/QPainter>
#include "core/druck/Druckbild.h"
