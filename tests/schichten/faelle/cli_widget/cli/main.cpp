#include <QGuiApplication>
#include <QApplication>
