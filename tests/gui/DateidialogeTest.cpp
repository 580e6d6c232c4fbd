#ifndef _WIN32
#include <sys/stat.h>
#endif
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

Editorfenster& editorfenster() { return programm().editor(); }

void klick(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

}  // namespace

class DateidialogeTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;

    QString home(const QString& name = {}) const { return QDir(m_umgebung->home()).filePath(name); }

private slots:
    void init() { m_umgebung = std::make_unique<FensterUmgebung>(); }
    void cleanup() { m_umgebung.reset(); }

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
        const QString eigener = m_umgebung->pfad("eigene/");
        if (eigenerPfad) {
            Einstellungswerte e;
            e.datenPfad = eigener;
            QVERIFY(einstellungenSpeichern(programmVerzeichnis(), e).isEmpty());
        }
        QVERIFY(editorZeigen(tasten));
        const QString pfad = eigenerPfad ? eigener : home("Daten/");
        QCOMPARE(programm().einstellungen().werte().datenPfad, pfad);
        for (const char* ordner : {"Kasse_20", "Kasse_32"}) QCOMPARE(QFileInfo(pfad + ordner).isDir(), !eigenerPfad);
        klick(ladenKnopf(editorfenster()));
        klick(speichernKnopf(editorfenster()));
        QCOMPARE(testDialoge().dateiAnfragen.size(), 2);
        const QString typOrdner = pfad + (tasten == 32 ? "Kasse_32" : "Kasse_20");
        QCOMPARE(testDialoge().dateiAnfragen[0].verzeichnis, typOrdner);
        QCOMPARE(testDialoge().dateiAnfragen[1].verzeichnis, typOrdner);
    }

    // The folder of the last load or save is remembered per user, also for the next run, in
    // the program's own settings file; "Speichern" prefers the current file's folder.
    void gemerkterOrdner() {
        const QString a = m_umgebung->pfad("a"), b = m_umgebung->pfad("b");
        QDir().mkpath(a);
        QDir().mkpath(b);
        dateiSchreiben(a + "/X.KAS", kassenDatenKodieren(KassenDaten{}));
        QVERIFY(editorZeigen(32));
        testDialoge().dateiAntwort(a + "/X.KAS");
        klick(ladenKnopf(editorfenster()));
        klick(ladenKnopf(editorfenster()));  // cancelled
        QCOMPARE(testDialoge().dateiAnfragen[1].verzeichnis, a);
        klick(speichernKnopf(editorfenster()));  // cancelled: the current file's folder comes first
        QCOMPARE(testDialoge().dateiAnfragen[2].verzeichnis, a + "/");

        testDialoge().dateiAntwort(b + "/Y.KAS");
        klick(speichernKnopf(editorfenster()));
        QVERIFY(QFileInfo::exists(b + "/Y.KAS"));
        QCOMPARE(QSettings(dialogEinstellungenPfad(programmVerzeichnis()), QSettings::IniFormat)
                     .value("Dialoge/LetzterOrdner")
                     .toString(),
                 b);
        if (QFileInfo::exists(einstellungenDateiPfad(programmVerzeichnis())))
            QVERIFY(!QString::fromStdString(dateiLesen(einstellungenDateiPfad(programmVerzeichnis()))).contains(b));

        // The next run: no current file, so both dialogs start in the remembered folder.
        m_umgebung->neu({});
        testDialoge().zuruecksetzen();
        QVERIFY(editorZeigen(20));
        klick(ladenKnopf(editorfenster()));
        klick(speichernKnopf(editorfenster()));
        QCOMPARE(testDialoge().dateiAnfragen.size(), 2);
        QCOMPARE(testDialoge().dateiAnfragen[0].verzeichnis, b);
        QCOMPARE(testDialoge().dateiAnfragen[1].verzeichnis, b);

        // A remembered folder that was removed since is no start: the type's folder is.
        QDir(b).removeRecursively();
        klick(ladenKnopf(editorfenster()));
        QCOMPARE(testDialoge().dateiAnfragen[2].verzeichnis, home("Daten/Kasse_20"));
    }

    // A pipe (on Windows a folder) in place of the remembered folder's file holds nothing up: the dialogs start in the
    // type's folder, the load goes on, and a box names the file that refused the folder.
    void gemerkterOrdnerInEinerPipe() {
        const QString a = m_umgebung->pfad("a");
        QDir().mkpath(a);
        dateiSchreiben(a + "/X.KAS", kassenDatenKodieren(KassenDaten{}));
        QVERIFY(editorZeigen(32));
        const QString conf = dialogEinstellungenPfad(programmVerzeichnis());
#ifdef _WIN32
        QVERIFY(QDir().mkdir(conf));
#else
        QCOMPARE(::mkfifo(QFile::encodeName(conf).constData(), 0600), 0);
#endif
        testDialoge().dateiAntwort(a + "/X.KAS");
        klick(ladenKnopf(editorfenster()));
        QCOMPARE(testDialoge().dateiAnfragen[0].verzeichnis, home("Daten/Kasse_32"));
        QCOMPARE(testDialoge().meldungen, QStringList{conf + " ist keine normale Datei."});
        QCOMPARE(editorfenster().dokument().aktuelleDatei(), a + "/X.KAS");
#ifdef _WIN32
        QVERIFY(QFileInfo(conf).isDir());
#else
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(conf).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
#endif
    }

    // The print dialog offers the data file's name with ".pdf" in its folder, or a name in the
    // home folder; the printer stays the system's first choice.
    void pdfName() {
        QVERIFY(editorZeigen(20));
        klick(druckenKnopf(editorfenster()));
        editorfenster().dokument().aktuelleDateiSetzen(m_umgebung->pfad("sub/Kunde.Meier.KAS"));
        klick(druckenKnopf(editorfenster()));
        editorfenster().dokument().aktuelleDateiSetzen("Bar.KAS");  // a data-file start: no folder in the name
        einstellungenAendern([&](Einstellungswerte& w) { w.datenPfad = m_umgebung->pfad("start/"); });
        klick(druckenKnopf(editorfenster()));
        const auto& a = testDialoge().druckAnfragen;
        QCOMPARE(a.size(), 3);
        QCOMPARE(a[0].pdfDatei, QDir::home().filePath("Kassendaten.pdf"));
        QCOMPARE(a[1].pdfDatei, m_umgebung->pfad("sub/Kunde.Meier.pdf"));
        QCOMPARE(a[2].pdfDatei, m_umgebung->pfad("start/Bar.pdf"));
        // Only a machine without printers has PDF as its first choice.
        const bool pdfVorgabe = QPrinter(QPrinter::HighResolution).outputFormat() == QPrinter::PdfFormat;
        for (const auto& r : a) QCOMPARE(r.pdfGewaehlt, pdfVorgabe);
    }

    // The system's print dialog shows that name in its file field.
    void pdfNameImDruckdialog() {
#ifdef _WIN32
        QSKIP("Windows' print dialog has no file field: its PDF printer asks for the name itself");
#endif
        const QString vorschlag = m_umgebung->pfad("Kunde.pdf");
        QString gezeigt;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (auto* name = dialog->findChild<QLineEdit*>("filename")) gezeigt = name->text();
            dialog->reject();
        });
        QPrinter drucker(QPrinter::HighResolution);
        pdfNameVorschlagen(drucker, vorschlag);
        SystemDialoge().druckDialog(drucker, nullptr);
        QCOMPARE(gezeigt, vorschlag);
    }

    // ---- Error boxes ----

    // The system's text stays the first line; below it the full file name and why, in German,
    // with the warning icon.
    void fehlerboxen_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("grund");
        QTest::newRow("missing folder") << "fehlt"
                                        << "E/A-Fehler 103"
                                        << "Datei oder Ordner nicht gefunden.";
#ifndef _WIN32  // a file size limit exists on Linux only
        QTest::newRow("full disk") << "voll"
                                   << "E/A-Fehler 101"
                                   << "Die Datei ist zu groß.";
#endif
        QTest::newRow("a folder") << "ordner"
                                  << "E/A-Fehler 103"
                                  << "Das ist ein Ordner.";
        QTest::newRow("too short") << "kurz"
                                   << "Versuch hinter dem Dateiende zu lesen"
                                   << "Die Datei ist kürzer als Kassendaten (mindestens 1489 Bytes).";
    }
    void fehlerboxen() {
        QFETCH(QString, fall);
        QFETCH(QString, text);
        QFETCH(QString, grund);
        QVERIFY(editorZeigen(32));
        QString datei;
        if (fall == "fehlt") {
            datei = m_umgebung->pfad("gibtsnicht/X.KAS");
            testDialoge().dateiAntwort(datei);
            klick(speichernKnopf(editorfenster()));
#ifndef _WIN32
        } else if (fall == "voll") {
            datei = m_umgebung->pfad("X.KAS");
            testDialoge().dateiAntwort(datei);
            GroessenGrenze grenze(1000);
            klick(speichernKnopf(editorfenster()));
#endif
        } else if (fall == "ordner") {
            datei = m_umgebung->pfad("Ordner.KAS");
            QDir().mkpath(datei);
            testDialoge().dateiAntwort(datei);
            klick(speichernKnopf(editorfenster()));
        } else {
            datei = m_umgebung->pfad("kurz.KAS");
            dateiSchreiben(datei, std::string(100, 'x'));
            testDialoge().dateiAntwort(datei);
            klick(ladenKnopf(editorfenster()));
        }
        QCOMPARE(testDialoge().boxen.size(), 1);
        const TestDialoge::Box& box = testDialoge().boxen[0];
        QCOMPARE(box.symbol, TestDialoge::Symbol::Warnung);
        QCOMPARE(box.text, text);
        QCOMPARE(box.erklaerung, datei + ": " + grund);
        QCOMPARE(testDialoge().meldungen, QStringList{text});
    }
};

QTEST_MAIN(DateidialogeTest)
#include "DateidialogeTest.moc"
