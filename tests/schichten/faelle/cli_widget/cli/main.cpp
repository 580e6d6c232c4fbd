#include <QApplication>
#include <QGuiApplication>
