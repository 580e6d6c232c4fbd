#pragma once
#include <qobject.h>
#include <QtCore/QByteArray>
