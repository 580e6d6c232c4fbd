#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>
#include "core/daten/KassenDaten.h"
#include "core/einstellungen/Dialogordner.h"
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/umgebung/Programmverzeichnis.h"
#include "gui/Drucken.h"
#include "gui/Editorfenster.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Schreibsperren.h"

// Where the load, save and print dialogs start, and what a file error box says.

namespace {

Editorfenster& E() { return P().Editor(); }

void Klick(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

}  // namespace

class DateidialogeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;

    QString Home(const QString& name = {}) const { return QDir(umgebung->home()).filePath(name); }

private slots:
    void init() { umgebung = std::make_unique<FensterUmgebung>(); }
    void cleanup() { umgebung.reset(); }

    // ---- Start folders ----

    // With the default data directory the first start creates both type folders, and the
    // dialogs open in the type's one; a data directory the user chose is left as it is.
    void typOrdnerBeimErstenStart_data() {
        QTest::addColumn<bool>("eigenerPfad");
        QTest::addColumn<int>("tasten");
        QTest::newRow("default, 20") << false << 20;
        QTest::newRow("default, 32") << false << 32;
        QTest::newRow("own path") << true << 32;
    }
    void typOrdnerBeimErstenStart() {
        QFETCH(bool, eigenerPfad);
        QFETCH(int, tasten);
        const QString eigener = umgebung->pfad("eigene/");
        if (eigenerPfad) {
            Einstellungswerte e;
            e.DatenPfad = eigener;
            QVERIFY(EinstellungenSpeichern(ProgrammVerzeichnis(), e).isEmpty());
        }
        QVERIFY(EditorZeigen(tasten));
        const QString pfad = eigenerPfad ? eigener : Home("Daten/");
        QCOMPARE(P().Einstellungen().werte().DatenPfad, pfad);
        for (const char* ordner : {"Kasse_20", "Kasse_32"})
            QCOMPARE(QFileInfo(pfad + ordner).isDir(), !eigenerPfad);
        Klick(ladenKnopf(E()));
        Klick(speichernKnopf(E()));
        QCOMPARE(TD().dateiAnfragen.size(), 2);
        const QString typOrdner = pfad + (tasten == 32 ? "Kasse_32" : "Kasse_20");
        QCOMPARE(TD().dateiAnfragen[0].verzeichnis, typOrdner);
        QCOMPARE(TD().dateiAnfragen[1].verzeichnis, typOrdner);
    }

    // The folder of the last load or save is remembered per user, also for the next run, in
    // the program's own settings file; "Speichern" prefers the current file's folder.
    void gemerkterOrdner() {
        const QString a = umgebung->pfad("a"), b = umgebung->pfad("b");
        QDir().mkpath(a);
        QDir().mkpath(b);
        DateiSchreiben(a + "/X.KAS", KassenDatenKodieren(KassenDaten{}));
        QVERIFY(EditorZeigen(32));
        TD().DateiAntwort(a + "/X.KAS");
        Klick(ladenKnopf(E()));
        Klick(ladenKnopf(E()));  // cancelled
        QCOMPARE(TD().dateiAnfragen[1].verzeichnis, a);
        Klick(speichernKnopf(E()));  // cancelled: the current file's folder comes first
        QCOMPARE(TD().dateiAnfragen[2].verzeichnis, a + "/");

        TD().DateiAntwort(b + "/Y.KAS");
        Klick(speichernKnopf(E()));
        QVERIFY(QFileInfo::exists(b + "/Y.KAS"));
        QCOMPARE(QSettings(DialogEinstellungenPfad(ProgrammVerzeichnis()), QSettings::IniFormat).value("Dialoge/LetzterOrdner").toString(), b);
        if (QFileInfo::exists(EinstellungenDateiPfad(ProgrammVerzeichnis())))
            QVERIFY(!QString::fromStdString(DateiLesen(EinstellungenDateiPfad(ProgrammVerzeichnis()))).contains(b));

        // The next run: no current file, so both dialogs start in the remembered folder.
        umgebung->Neu({});
        TD().Zuruecksetzen();
        QVERIFY(EditorZeigen(20));
        Klick(ladenKnopf(E()));
        Klick(speichernKnopf(E()));
        QCOMPARE(TD().dateiAnfragen.size(), 2);
        QCOMPARE(TD().dateiAnfragen[0].verzeichnis, b);
        QCOMPARE(TD().dateiAnfragen[1].verzeichnis, b);

        // A remembered folder that was removed since is no start: the type's folder is.
        QDir(b).removeRecursively();
        Klick(ladenKnopf(E()));
        QCOMPARE(TD().dateiAnfragen[2].verzeichnis, Home("Daten/Kasse_20"));
    }

    // A pipe in place of the remembered folder's file holds nothing up: the dialogs start in the
    // type's folder, the load goes on, and a box names the file that refused the folder.
    void gemerkterOrdnerInEinerPipe() {
        const QString a = umgebung->pfad("a");
        QDir().mkpath(a);
        DateiSchreiben(a + "/X.KAS", KassenDatenKodieren(KassenDaten{}));
        QVERIFY(EditorZeigen(32));
        const QByteArray conf = QFile::encodeName(DialogEinstellungenPfad(ProgrammVerzeichnis()));
        QCOMPARE(::mkfifo(conf.constData(), 0600), 0);
        TD().DateiAntwort(a + "/X.KAS");
        Klick(ladenKnopf(E()));
        QCOMPARE(TD().dateiAnfragen[0].verzeichnis, Home("Daten/Kasse_32"));
        QCOMPARE(TD().meldungen, QStringList{DialogEinstellungenPfad(ProgrammVerzeichnis()) + " ist keine normale Datei."});
        QCOMPARE(E().dokument().aktuelleDatei(), a + "/X.KAS");
        struct stat st{};
        QVERIFY(::lstat(conf.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    }

    // The print dialog offers the data file's name with ".pdf" in its folder, or a name in the
    // home folder; the printer stays the system's first choice.
    void pdfName() {
        QVERIFY(EditorZeigen(20));
        Klick(druckenKnopf(E()));
        E().dokument().aktuelleDateiSetzen(umgebung->pfad("sub/Kunde.Meier.KAS"));
        Klick(druckenKnopf(E()));
        E().dokument().aktuelleDateiSetzen("Bar.KAS");  // a data-file start: no folder in the name
        einstellungenAendern([&](Einstellungswerte& w) { w.DatenPfad = umgebung->pfad("start/"); });
        Klick(druckenKnopf(E()));
        const auto& a = TD().druckAnfragen;
        QCOMPARE(a.size(), 3);
        QCOMPARE(a[0].pdfDatei, QDir::home().filePath("Kassendaten.pdf"));
        QCOMPARE(a[1].pdfDatei, umgebung->pfad("sub/Kunde.Meier.pdf"));
        QCOMPARE(a[2].pdfDatei, umgebung->pfad("start/Bar.pdf"));
        // Only a machine without printers has PDF as its first choice.
        const bool pdfVorgabe = QPrinter(QPrinter::HighResolution).outputFormat() == QPrinter::PdfFormat;
        for (const auto& r : a) QCOMPARE(r.pdfGewaehlt, pdfVorgabe);
    }

    // The system's print dialog shows that name in its file field.
    void pdfNameImDruckdialog() {
        const QString vorschlag = umgebung->pfad("Kunde.pdf");
        QString gezeigt;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (auto* name = dialog->findChild<QLineEdit*>("filename")) gezeigt = name->text();
            dialog->reject();
        });
        QPrinter drucker(QPrinter::HighResolution);
        PdfNameVorschlagen(drucker, vorschlag);
        SystemDialoge().DruckDialog(drucker, nullptr);
        QCOMPARE(gezeigt, vorschlag);
    }

    // ---- Error boxes ----

    // The system's text stays the first line; below it the full file name and why, in German,
    // with the warning icon.
    void fehlerboxen_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("grund");
        QTest::newRow("missing folder") << "fehlt" << "E/A-Fehler 103" << "Datei oder Ordner nicht gefunden.";
        QTest::newRow("full disk") << "voll" << "E/A-Fehler 101" << "Die Datei ist zu groß.";
        QTest::newRow("a folder") << "ordner" << "E/A-Fehler 103" << "Das ist ein Ordner.";
        QTest::newRow("too short") << "kurz" << "Versuch hinter dem Dateiende zu lesen"
                                   << "Die Datei ist kürzer als Kassendaten (mindestens 1489 Bytes).";
    }
    void fehlerboxen() {
        QFETCH(QString, fall);
        QFETCH(QString, text);
        QFETCH(QString, grund);
        QVERIFY(EditorZeigen(32));
        QString datei;
        if (fall == "fehlt") {
            datei = umgebung->pfad("gibtsnicht/X.KAS");
            TD().DateiAntwort(datei);
            Klick(speichernKnopf(E()));
        } else if (fall == "voll") {
            datei = umgebung->pfad("X.KAS");
            TD().DateiAntwort(datei);
            GroessenGrenze grenze(1000);
            Klick(speichernKnopf(E()));
        } else if (fall == "ordner") {
            datei = umgebung->pfad("Ordner.KAS");
            QDir().mkpath(datei);
            TD().DateiAntwort(datei);
            Klick(speichernKnopf(E()));
        } else {
            datei = umgebung->pfad("kurz.KAS");
            DateiSchreiben(datei, std::string(100, 'x'));
            TD().DateiAntwort(datei);
            Klick(ladenKnopf(E()));
        }
        QCOMPARE(TD().boxen.size(), 1);
        const TestDialoge::Box& box = TD().boxen[0];
        QCOMPARE(box.symbol, TestDialoge::Symbol::Warnung);
        QCOMPARE(box.text, text);
        QCOMPARE(box.erklaerung, datei + ": " + grund);
        QCOMPARE(TD().meldungen, QStringList{text});
    }
};

QTEST_MAIN(DateidialogeTest)
#include "DateidialogeTest.moc"
