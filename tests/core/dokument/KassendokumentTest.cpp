// The load, save, clear and default-data rules of the document, without any window.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <functional>
#include "core/daten/Datendatei.h"
#include "core/dokument/Kassendokument.h"
#ifndef _WIN32
#include "support/Schreibsperren.h"
#endif
#include "support/TestUmgebung.h"
#include "support/Testdaten.h"

namespace {

const std::string nullPreis = "    0,00";

KassenDaten beispiel(uint16_t prozent = 0) { return beispielDaten(prozent); }
FeldTexte felder(const KassenDaten& d) { return felderVon(d); }

// Something in a data file's place that is no regular file: a FIFO, on Windows a folder.
bool keineDateiAnlegen(const QString& name) {
#ifdef _WIN32
    return QDir().mkdir(name);
#else
    return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0;
#endif
}

class KassendokumentTest : public ::testing::Test {
protected:
    TestUmgebung umgebung;
    Kassendokument dok;
    QByteArray pfad(const char* name) const { return QFile::encodeName(umgebung.pfad(name)); }
};

}  // namespace

// Long and short layouts, a missing file and files that are refused, as a table.
TEST_F(KassendokumentTest, Laden) {
    struct Fall {
        const char* name;
        std::string bytes;  // empty name bytes: no file at all
        DateiLesenErgebnis::Status status;
        FeldTexte danach;
    } faelle[] = {
        {"lang", kassenDatenKodieren(beispiel()), DateiLesenErgebnis::Ok, felder(beispiel())},
        {"kurz", kurzeBytes(beispiel()), DateiLesenErgebnis::Ok, felder(kurz(beispiel()))},
        {"fehlt", {}, DateiLesenErgebnis::NichtDa, leereFelder()},
        {"zuKurz", std::string(1488, 'x'), DateiLesenErgebnis::ZuKurz, felder(beispiel(7))},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dok.felderSetzen(felder(beispiel(7)));
        dok.geaendertSetzen(true);
        const QByteArray datei = pfad(f.name);
        if (!f.bytes.empty()) dateiSchreiben(QFile::decodeName(datei), f.bytes);
        const Kassendokument::Ladung l = dok.laden(datei);
        EXPECT_EQ(l.status, f.status);
        EXPECT_EQ(dok.felder(), f.danach);
        EXPECT_EQ(l.abgelehnt(), f.status == DateiLesenErgebnis::ZuKurz);
        // Only a refused load leaves the changed flag as it was; the caller clears it otherwise.
        if (f.status == DateiLesenErgebnis::NichtDa) {
            EXPECT_FALSE(dok.geaendert());
        }
        if (l.abgelehnt()) {
            EXPECT_EQ(l.fehlertext, QStringLiteral("Versuch hinter dem Dateiende zu lesen"));
        }
    }
}

TEST_F(KassendokumentTest, LadenVerweigertWasKeineDateiIst) {
    ASSERT_TRUE(keineDateiAnlegen(umgebung.pfad("fifo.KAS")));
    dok.felderSetzen(felder(beispiel()));
    const Kassendokument::Ladung l = dok.laden(pfad("fifo.KAS"));
    EXPECT_TRUE(l.abgelehnt());
    EXPECT_EQ(l.fehlertext, umgebung.pfad("fifo.KAS") + " ist keine normale Datei.");
    EXPECT_EQ(dok.felder(), felder(beispiel()));
}

// The file's percentage comes back held to 0..100; prices that do not fit become zero.
TEST_F(KassendokumentTest, ProzentUndZuGrossePreise) {
    KassenDaten d = beispiel(150);
    d.preis[3] = 10000000;  // 100000,00 does not fit 8 characters
    dateiSchreiben(umgebung.pfad("p.KAS"), kassenDatenKodieren(d));
    const Kassendokument::Ladung l = dok.laden(pfad("p.KAS"));
    EXPECT_EQ(l.prozent, 100);
    EXPECT_TRUE(l.zuGross);
    EXPECT_EQ(dok.feld(preisFeld(4)), nullPreis);
}

TEST_F(KassendokumentTest, SpeichernMitSicherung) {
    const QString ziel = umgebung.pfad("X.KAS"), bak = umgebung.pfad("X.BAK");
    dateiSchreiben(ziel, "alt");
    dok.felderSetzen(felder(beispiel()));
    dok.geaendertSetzen(true);
    EXPECT_EQ(dok.speichern(ziel, bak, 9).status, SchreibErgebnis::Ok);
    EXPECT_EQ(dateiLesen(ziel), kassenDatenKodieren(beispiel(9)));
    EXPECT_EQ(dateiLesen(bak), "alt");
    EXPECT_FALSE(dok.geaendert());
#ifndef _WIN32  // a file size limit exists on Linux only
    // A failed write changes neither the file nor the flag.
    dok.geaendertSetzen(true);
    dok.feldSetzen(1, "NEU");
    SchreibErgebnis r;
    {
        GroessenGrenze grenze(1000);
        r = dok.speichern(ziel, {}, 9);
    }
    EXPECT_EQ(r.status, SchreibErgebnis::SchreibFehler);
    EXPECT_EQ(dateiLesen(ziel), kassenDatenKodieren(beispiel(9)));
    EXPECT_TRUE(dok.geaendert());
#endif
}

// Clearing and the default texts set every field, report each field that changed once, and
// count as unchanged data.
TEST_F(KassendokumentTest, LeerenUndVorgabetexte) {
    dok.felderSetzen(leereFelder());
    dok.feldSetzen(textFeld(3, 7), "WURST");
    dok.geaendertSetzen(true);
    QSignalSpy meldungen(&dok, &Kassendokument::feldGeaendert);
    dok.leeren();
    EXPECT_EQ(dok.felder(), leereFelder());
    EXPECT_FALSE(dok.geaendert());
    ASSERT_EQ(meldungen.size(), 1);
    EXPECT_EQ(meldungen[0][0].toInt(), textFeld(3, 7));

    dateiSchreiben(dok.typ().vorgabeDateiName(), kassenDatenKodieren(beispiel()));
    ASSERT_EQ(dok.vorgabeDatenLesen().status, DateiLesenErgebnis::Ok);
    dok.geaendertSetzen(true);
    dok.vorgabetexteEinsetzen();
    FeldTexte erwartet = felder(beispiel());
    for (int n = 2; n <= 65; ++n) erwartet[size_t(n)] = nullPreis;
    EXPECT_EQ(dok.felder(), erwartet);
    EXPECT_FALSE(dok.geaendert());
}

// The default data file of the type in the working directory; the built-in texts where there
// is none, something else stands in its place or it cannot be opened; a file too short to read
// is an error that keeps the default data as they were.
TEST_F(KassendokumentTest, VorgabeDaten) {
    struct Fall {
        int tasten;
        const char* anlegen;  // "datei", "fifo", "kurz", "schleife" (of symbolic links) or nullptr
        DateiLesenErgebnis::Status status;
        bool eingebaut;
    } faelle[] = {
        {20, nullptr, DateiLesenErgebnis::NichtDa, true},       {32, "datei", DateiLesenErgebnis::Ok, false},
        {20, "fifo", DateiLesenErgebnis::KeineDatei, true},     {32, "kurz", DateiLesenErgebnis::ZuKurz, false},
#ifndef _WIN32  // QFile::link makes a shortcut file on Windows, no symbolic link
        {32, "schleife", DateiLesenErgebnis::Verweigert, true},
#endif
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tasten);
        const QString name = Kassentyp::ausTastenzahl(f.tasten).vorgabeDateiName();
        EXPECT_EQ(name, f.tasten == 32 ? "VORGAB32.KAS" : "VORGABE.KAS");
        // The default data before: Beispiel(3).
        if (!QFile::remove(name)) QDir().rmdir(name);
        dateiSchreiben(name, kassenDatenKodieren(beispiel(3)));
        dok.typSetzen(Kassentyp::ausTastenzahl(f.tasten));
        ASSERT_EQ(dok.vorgabeDatenLesen().status, DateiLesenErgebnis::Ok);
        QFile::remove(name);
        const std::string a = f.anlegen ? f.anlegen : "";
        if (a == "datei") dateiSchreiben(name, kassenDatenKodieren(beispiel()));
        if (a == "fifo") {
            ASSERT_TRUE(keineDateiAnlegen(name));
        }
        if (a == "kurz") dateiSchreiben(name, "x");
        if (a == "schleife") {
            ASSERT_TRUE(QFile::link(name, "ZURUECK.KAS"));
            ASSERT_TRUE(QFile::link("ZURUECK.KAS", name));
        }
        EXPECT_EQ(dok.vorgabeDatenLesen().status, f.status);
        const KassenDaten erwartet = f.eingebaut   ? eingebauteVorgabe(Kassentyp::ausTastenzahl(f.tasten))
                                     : a == "kurz" ? beispiel(3)
                                                   : beispiel();
        EXPECT_EQ(kassenDatenKodieren(dok.vorgabeDaten()), kassenDatenKodieren(erwartet));
    }
}

// The setters announce a change of value once, and nothing when the value stays; a type choice
// is announced every time, since the start-up shows the type it chose.
TEST_F(KassendokumentTest, ZustandMeldetAenderungen) {
    QSignalSpy typ(&dok, &Kassendokument::typGeaendert), modus(&dok, &Kassendokument::vorgabeModusGeaendert),
        stand(&dok, &Kassendokument::aenderungsstandGeaendert), datei(&dok, &Kassendokument::aktuelleDateiGeaendert);
    const struct Schritt {
        std::function<void()> tun;
        QSignalSpy* spion;
        int meldungenDanach;
    } schritte[] = {
        {[&] { dok.typSetzen(Kassentyp::zweiunddreissigTasten()); }, &typ, 1},
        {[&] { dok.typSetzen(Kassentyp::zweiunddreissigTasten()); }, &typ, 2},
        {[&] { dok.vorgabeModusSetzen(true); }, &modus, 1},
        {[&] { dok.vorgabeModusSetzen(true); }, &modus, 1},
        {[&] { dok.geaendertSetzen(true); }, &stand, 1},
        {[&] { dok.geaendertSetzen(true); }, &stand, 1},
        {[&] { dok.geaendertSetzen(false); }, &stand, 2},
        {[&] { dok.aktuelleDateiSetzen("A.KAS"); }, &datei, 1},
        {[&] { dok.aktuelleDateiSetzen("A.KAS"); }, &datei, 1},
    };
    for (size_t i = 0; i < std::size(schritte); ++i) {
        SCOPED_TRACE(i);
        schritte[i].tun();
        EXPECT_EQ(schritte[i].spion->size(), schritte[i].meldungenDanach);
    }
    EXPECT_EQ(dok.typ(), Kassentyp::zweiunddreissigTasten());
    EXPECT_TRUE(dok.vorgabeModus());
    EXPECT_FALSE(dok.geaendert());
    EXPECT_EQ(dok.aktuelleDatei(), "A.KAS");
    EXPECT_EQ(stand.last()[0].toBool(), false);
    EXPECT_EQ(datei.last()[0].toString(), "A.KAS");
}
