#pragma once
#include <QtGui/QImage>
