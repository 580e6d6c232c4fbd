#pragma once
#include <QtCore/QByteArray>
#include <qobject.h>
