#include <QPainter>
#include <QWidget>
