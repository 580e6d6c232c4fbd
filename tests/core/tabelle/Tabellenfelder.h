#pragma once
// Field sets and comparisons shared by the key table tests.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QTemporaryDir>
#include <string>
#include "core/daten/FeldTexte.h"
#include "core/preise/Tastenregeln.h"
#include "support/TestUmgebung.h"
#include "support/Testdaten.h"

// What typing `eingabe` into a field of `kapazitaet` characters leaves there: every character
// through the key rule, the field's limit cutting the rest.
inline std::string getippt(const std::string& eingabe, size_t kapazitaet = 12) {
    std::string feld;
    for (unsigned char c : eingabe) feld += textZeichen(c);
    return feld.substr(0, kapazitaet);
}

inline std::string ohneBlanksAmEnde(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The fields a table of keys 1..tastenzahl carries: keys above it come back cleared.
inline FeldTexte nurTasten(FeldTexte f, int tastenzahl) {
    const FeldTexte leer = leereFelder();
    for (int k = tastenzahl + 1; k <= 32; ++k)
        for (int n : tastenFelder(k)) f[size_t(n)] = leer[size_t(n)];
    return f;
}

// Every field equal, texts up to trailing blanks (a table drops them); price texts exactly.
inline void felderGleich(const FeldTexte& ist, const FeldTexte& soll) {
    for (int n = 1; n <= 225; ++n) {
        if (istPreisFeld(n))
            EXPECT_EQ(ist[size_t(n)], soll[size_t(n)]) << "field " << n;
        else
            EXPECT_EQ(ohneBlanksAmEnde(ist[size_t(n)]), ohneBlanksAmEnde(soll[size_t(n)])) << "field " << n;
    }
}

// Bytes written to a file and read back, as the command line tool hands them over.
inline QByteArray ueberDatei(const QByteArray& bytes, const QString& name = QStringLiteral("tasten.csv")) {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(name);
    dateiSchreiben(pfad, bytes.toStdString());
    return QByteArray::fromStdString(dateiLesen(pfad));
}
