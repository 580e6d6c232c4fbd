#pragma once
#include <QPixmap>

// Our own drawings: the two register types and the program logo.
QPixmap KassenBild(int tasten, int breite, int hoehe);
QPixmap LogoBild(int breite, int hoehe);
