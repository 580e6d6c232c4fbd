// The owner of the settings in force: the file of the directory it was given, and which changes
// it announces.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "core/einstellungen/Einstellungshalter.h"
#include "support/TestUmgebung.h"

TEST(Einstellungshalter, LiestDenOrdnerDerIhmGegebenWird) {
    TestUmgebung umgebung;  // $BONOMAT_HOME points elsewhere: the holder must not look there
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    dateiSchreiben(ordner.filePath("Orvex.INI"), "[Com]\r\nCOM3\r\n[Verz]\r\n7\r\n");
    Einstellungshalter h(ordner.path());
    QSignalSpy meldungen(&h, &Einstellungshalter::geaendert);
    h.neuLesen();
    EXPECT_EQ(h.werte().comNummer, 3);
    EXPECT_EQ(h.werte().verzoegerung, 7);
    EXPECT_EQ(h.werte().datenPfad, ordner.path() + "/Daten/");
    EXPECT_EQ(meldungen.size(), 0);  // start-up applies the settings itself
}

TEST(Einstellungshalter, NurDasGanzeWirdGemeldet) {
    Einstellungshalter h(QStringLiteral("/nirgends"));
    QSignalSpy meldungen(&h, &Einstellungshalter::geaendert);
    const Einstellungswerte* werte = &h.werte();

    Einstellungsstand neu{h.werte(), false};
    neu.werte.fuenfTexte = true;
    h.setzen(neu);
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_TRUE(h.werte().fuenfTexte);
    EXPECT_FALSE(h.stand().geaendert);
    EXPECT_EQ(&h.werte(), werte);  // borrowers keep a valid reference

    const struct Fall {
        int prozent, danach;
        bool geaendert;
    } faelle[] = {{0, 0, false}, {30, 30, true}, {500, 100, true}, {-5, 0, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.prozent);
        h.setzen(neu);
        h.prozentsatzSetzen(f.prozent);
        EXPECT_EQ(h.werte().prozentsatz, f.danach);
        EXPECT_EQ(h.stand().geaendert, f.geaendert);
    }
    EXPECT_EQ(meldungen.size(), 1 + int(std::size(faelle)));
}
