#pragma once
#include <QPixmap>

// Our own drawings: the two register types and the program logo.
QPixmap kassenBild(int tasten, int breite, int hoehe);
QPixmap logoBild(int breite, int hoehe);
