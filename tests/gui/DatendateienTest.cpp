#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include "core/dateien/SicheresSchreiben.h"
#include "core/daten/Cp1252.h"
#include "core/daten/KassenDaten.h"
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Typauswahl.h"
#include "support/Aenderungsabfrageteile.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/Schreibsperren.h"
#include "support/Tastenrasterteile.h"
#include "support/Testdaten.h"
#include "support/Typauswahlteile.h"

namespace {

Editorfenster& editorfenster() { return programm().editor(); }

const std::string leer12(12, ' '), leer20(20, ' '), nullPreis = "    0,00";

KassenDaten beispiel(uint16_t prozent = 0) { return beispielDaten(prozent); }
FeldTexte felder(const KassenDaten& d) { return felderVon(d); }

// Compares field by field, so that a failure names the field.
void felderVergleichen(const FeldTexte& ist, const FeldTexte& soll) {
    for (int n = 1; n <= 225; ++n)
        QVERIFY2(ist[size_t(n)] == soll[size_t(n)],
                 qPrintable(QStringLiteral("field %1: \"%2\", expected \"%3\"")
                                .arg(n)
                                .arg(cp1252ZuText(ist[size_t(n)]), cp1252ZuText(soll[size_t(n)]))));
}

// The title names the file with a..z in capitals, and only those.
QString erwarteterTitel(int tasten, const QString& datei) {
    QString gross = datei;
    for (QChar& c : gross)
        if (c >= u'a' && c <= u'z') c = c.toUpper();
    return QStringLiteral("TARVIK %1 - Tasten - Bonomat  [%2]").arg(tasten).arg(gross);
}

QStringList eintraege(const QString& ordner) {
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// What is no regular file: Windows has only folders of these.
const char* const keineNormalenDateien[] = {
    "folder",
#ifndef _WIN32
    "fifo",
    "device",
    "socket",
#endif
};

// Puts something that is no regular file at a data-file name and returns the name.
QString keineNormaleDateiAnlegen(const QString& art) {
    const QString name = QDir::current().filePath("Ding.KAS");
    if (art == "folder") QDir().mkdir(name);
#ifndef _WIN32
    const QByteArray n = QFile::encodeName(name);
    if (art == "fifo") ::mkfifo(n.constData(), 0600);
    if (art == "device") QFile::link("/dev/zero", name);
    if (art == "socket") {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, n.constData(), sizeof a.sun_path - 1);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(s);
    }
#endif
    return name;
}

}  // namespace

class DatendateienTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> m_umgebung;
    bool m_promptErwartet = false, m_promptGesehen = false;
    int m_unerwartetePrompts = 0;
    QObject* m_abfrage = nullptr;  // the prompt watched for unexpected showings

    QString pfad(const QString& name) const { return m_umgebung->pfad(name); }

    // The editor as the first start prepares it, shown and active but not modal.
    void editor(int tasten, const QString& befehlszeile = {}) { QVERIFY(editorZeigen(tasten, befehlszeile)); }
    // The settings as the settings window would apply them when it closes.
    void einstellungen(int prozent, bool ausDatei = false) {
        einstellungenAendern([&](Einstellungswerte& w) {
            w.prozentsatz = prozent;
            w.prozentAusDatei = ausDatei;
        });
    }
    // Focus changes take effect in the active window only, and closing a modal window activates
    // nothing on the offscreen platform.
    void aktivieren() {
        editorfenster().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editorfenster()));
    }
    // Puts texts into the fields the way a load does, with the focus outside them, so that no
    // exit rule takes them for typed changes.
    void felderBelegen(const FeldTexte& f) {
        druckenKnopf(editorfenster())->setFocus();
        editorfenster().dokument().felderSetzen(f);
    }
    // Types into the header as a user would. Leaving the field, as the click on the next
    // command does, marks the data as changed.
    void kopfTippen(const QString& text) {
        QTest::mouseClick(editorFeld(editorfenster(), 1), Qt::LeftButton);
        QTest::keyClicks(editorFeld(editorfenster(), 1), text);
    }
    // Runs `schritte` once the changed-data prompt is up. Whatever they do, the prompt is gone
    // afterwards, so that no failing test waits on it.
    void imPrompt(std::function<void()> schritte) {
        m_promptErwartet = true;
        m_promptGesehen = false;
        QTimer::singleShot(0, this, [this, schritte] {
            m_promptErwartet = false;
            if (!programm().abfrage().isVisible()) return;
            m_promptGesehen = true;
            // A transient window counts as active while its parent is; wait for the prompt itself.
            programm().abfrage().activateWindow();
            if (QTest::qWaitFor([] { return QApplication::activeWindow() == &programm().abfrage(); })) schritte();
            if (programm().abfrage().isVisible()) programm().abfrage().hide();
        });
    }
    // A prompt that no step expects is counted and sent away instead of waiting for an answer.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_abfrage && e->type() == QEvent::Show && !m_promptErwartet) {
            ++m_unerwartetePrompts;
            QTimer::singleShot(0, &programm().abfrage(), [] { programm().abfrage().hide(); });
        }
        return QObject::eventFilter(o, e);
    }
    void klick(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        QCoreApplication::processEvents();  // a prompt that did not come has its steps dropped
    }
    QPushButton* befehlsknopf(const QString& name) const {
        if (name == "Laden") return ladenKnopf(editorfenster());
        if (name == "Ende") return endeKnopf(editorfenster());
        return textLoeschenKnopf(editorfenster());  // "Text löschen"
    }

private slots:
    void init() {
        m_umgebung = std::make_unique<FensterUmgebung>();
        m_promptErwartet = false;
        m_unerwartetePrompts = 0;
        m_abfrage = &programm().abfrage();
        m_abfrage->installEventFilter(this);
    }
    void cleanup() {
        const int unerwartet = m_unerwartetePrompts;
        m_umgebung.reset();
        QCOMPARE(unerwartet, 0);
    }

    // ---- Saving and loading ----

    // Fields -> file -> fields, all 32 keys whatever the type.
    void roundTrip_data() {
        QTest::addColumn<int>("tasten");
        QTest::newRow("20 keys") << 20;
        QTest::newRow("32 keys") << 32;
    }
    void roundTrip() {
        QFETCH(int, tasten);
        editor(tasten);
        einstellungen(7);
        felderBelegen(felder(beispiel()));
        editorfenster().dokument().geaendertSetzen(true);
        const QString datei = pfad(QStringLiteral("Kassä.kas"));
        testDialoge().dateiAntwort(datei);
        klick(speichernKnopf(editorfenster()));
        QCOMPARE(dateiLesen(datei), kassenDatenKodieren(beispiel(7)));
        QVERIFY(!editorfenster().dokument().geaendert());
        QCOMPARE(editorfenster().dokument().aktuelleDatei(), datei);
        QCOMPARE(editorfenster().windowTitle(), erwarteterTitel(tasten, datei));
        QCOMPARE(testDialoge().piepser, 0);

        klick(textLoeschenKnopf(editorfenster()));  // "Text löschen"
        felderVergleichen(editorfenster().dokument().felder(), leereFelder());
        editorfenster().raster().positionSetzen(tasten);
        testDialoge().dateiAntwort(datei);
        klick(ladenKnopf(editorfenster()));
        felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));
        QCOMPARE(zeilenLeiste(editorfenster().raster())->value(), 15);
        QCOMPARE(QApplication::focusWidget(), editorFeld(editorfenster(), 1));
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    // File -> fields -> file: the 20-key register keeps keys 21..32 it never shows or sends.
    void keys21to32SurviveIn20KeyRegister() {
        editor(20);
        einstellungen(3);
        const std::string bytes = kassenDatenKodieren(beispiel(3));
        dateiSchreiben(pfad("Lang.KAS"), bytes);
        testDialoge().dateiAntwort(pfad("Lang.KAS"));
        klick(ladenKnopf(editorfenster()));
        QVERIFY(!editorFeld(editorfenster(), textFeld(1, 21))->isVisible());
        testDialoge().dateiAntwort(pfad("Kopie.KAS"));
        klick(speichernKnopf(editorfenster()));
        QCOMPARE(dateiLesen(pfad("Kopie.KAS")), bytes);
    }

    void loadFile_data() {
        QTest::addColumn<int>("tasten");
        QTest::addColumn<int>("laenge");
        QTest::addColumn<int>("layout");  // 0: too short, 20: short layout, 32: long layout
        QTest::newRow("empty") << 32 << 0 << 0;
        QTest::newRow("1488 bytes") << 20 << 1488 << 0;
        QTest::newRow("1489 bytes") << 32 << 1489 << 20;
        QTest::newRow("2000 bytes") << 20 << 2000 << 20;
        QTest::newRow("2365 bytes") << 20 << 2365 << 32;
        QTest::newRow("3000 bytes") << 32 << 3000 << 32;
    }
    void loadFile() {
        QFETCH(int, tasten);
        QFETCH(int, laenge);
        QFETCH(int, layout);
        std::string bytes = laenge < 2365 ? kurzeBytes(beispiel()) : kassenDatenKodieren(beispiel());
        bytes.resize(size_t(laenge), 'x');
        const QString datei = pfad("F.KAS");
        dateiSchreiben(datei, bytes);

        editor(tasten);
        KassenDaten anfang = beispiel();
        anfang.kopf = "VORHER";
        felderBelegen(felder(anfang));
        const QString titel = editorfenster().windowTitle();
        editorfenster().raster().positionSetzen(tasten);
        testDialoge().dateiAntwort(datei);
        klick(ladenKnopf(editorfenster()));

        QCOMPARE(editorfenster().dokument().aktuelleDatei(), datei);
        QVERIFY(!editorfenster().dokument().geaendert());
        if (layout == 0) {
            QCOMPARE(testDialoge().meldungen, QStringList{"Versuch hinter dem Dateiende zu lesen"});
            felderVergleichen(editorfenster().dokument().felder(), felder(anfang));
            QCOMPARE(editorfenster().windowTitle(), titel);
            QCOMPARE(zeilenLeiste(editorfenster().raster())->value(), tasten);
            QCOMPARE(QApplication::focusWidget(), ladenKnopf(editorfenster()));  // where the click put it
            return;
        }
        QVERIFY(testDialoge().meldungen.isEmpty());
        felderVergleichen(editorfenster().dokument().felder(), felder(layout == 20 ? kurz(beispiel()) : beispiel()));
        QCOMPARE(textZuCp1252(EditorfensterZustand::eingangsText(editorfenster())), beispiel().kopf);
        QCOMPARE(editorfenster().windowTitle(), erwarteterTitel(tasten, datei));
        QCOMPARE(zeilenLeiste(editorfenster().raster())->value(), 15);
        QCOMPARE(QApplication::focusWidget(), editorFeld(editorfenster(), 1));
    }

    // A read that fails for another reason than the file's end reports the system's error
    // text and changes nothing but the remembered name. Reading the start of the process's own
    // memory file fails with an I/O error.
#ifndef _WIN32  // a file that opens but fails to read: /proc/self/mem
    void readErrorChangesNothing() {
        editor(32);
        felderBelegen(felder(beispiel()));
        const QString titel = editorfenster().windowTitle();
        testDialoge().dateiAntwort("/proc/self/mem");
        klick(ladenKnopf(editorfenster()));
        QCOMPARE(testDialoge().meldungen.size(), 1);
        QVERIFY(!testDialoge().meldungen[0].isEmpty());
        QVERIFY(testDialoge().meldungen[0] != "Versuch hinter dem Dateiende zu lesen");
        felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));
        QCOMPARE(editorfenster().windowTitle(), titel);
        QCOMPARE(editorfenster().dokument().aktuelleDatei(), QStringLiteral("/proc/self/mem"));
    }
#endif

    // Anything but a regular file is refused at once, never opened for a blocking read: by
    // "Laden" with an error box that names it, and nothing else changes.
    void nonRegularFileRefused_data() {
        QTest::addColumn<QString>("art");
        for (const char* art : keineNormalenDateien) QTest::newRow(art) << art;
    }
    void nonRegularFileRefused() {
        QFETCH(QString, art);
        const QString datei = keineNormaleDateiAnlegen(art);
        editor(32);
        felderBelegen(felder(beispiel()));
        const QString titel = editorfenster().windowTitle();
        testDialoge().dateiAntwort(datei);
        klick(ladenKnopf(editorfenster()));
        QCOMPARE(testDialoge().meldungen, QStringList{datei + " ist keine normale Datei."});
        felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));
        QCOMPARE(editorfenster().windowTitle(), titel);
    }
    // A data-file start refuses it like a file too short to read; a default data file in its
    // place counts as missing.
    void nonRegularFileAtStart_data() { nonRegularFileRefused_data(); }
    void nonRegularFileAtStart() {
        QFETCH(QString, art);
        const QString datei = keineNormaleDateiAnlegen(art);
        QVERIFY(!editorZeigen(32, datei));
        QCOMPARE(testDialoge().meldungen, QStringList{datei + " ist keine normale Datei."});
        QCOMPARE(m_umgebung->programmEnden, 1);

        testDialoge().zuruecksetzen();
#ifdef _WIN32  // QFile::link makes a shortcut file there
        QVERIFY(QDir().mkdir(pfad("VORGABE.KAS")));
#else
        QVERIFY(QFile::link(datei, pfad("VORGABE.KAS")));
#endif
        editor(20);
        QVERIFY(testDialoge().meldungen.isEmpty());
        QCOMPARE(editorfenster().dokument().feld(1), eingebauteVorgabe(Kassentyp::zwanzigTasten()).kopf);
    }

    // A file that is there but cannot be opened (a loop of symbolic links stops root too; on
    // Windows a file another program holds without sharing) is refused with the load error box,
    // the system's text above the file and the cause, never loaded as blank keys: by "Laden",
    // which leaves the fields and the title as they were, and at a data-file start, which does
    // not go on.
    void unopenableFileRefused() {
#ifdef _WIN32
        const QString datei = pfad("Belegt.KAS");
        dateiSchreiben(datei, kassenDatenKodieren(beispiel()));
        OhneFreigabe sperre(datei);
        QVERIFY(sperre.ok());
        const QString text = qt_error_string(ERROR_SHARING_VIOLATION);
        const QString zeile = datei + ": " + QString::fromUtf8("Die Datei wird von einem anderen Programm benutzt.");
#else
        const QString datei = pfad("Schleife.KAS");
        QVERIFY(QFile::link(pfad("Zurueck.KAS"), datei));
        QVERIFY(QFile::link(datei, pfad("Zurueck.KAS")));
        const QString text = QString::fromLocal8Bit(std::strerror(ELOOP));
        const QString zeile = datei + ": Zu viele Ebenen von symbolischen Links.";
#endif
        const auto boxGezeigt = [&] {
            return testDialoge().boxen.size() == 1 && testDialoge().boxen[0].symbol == TestDialoge::Symbol::Warnung &&
                   testDialoge().boxen[0].text == text && testDialoge().boxen[0].erklaerung == zeile;
        };

        editor(32);
        felderBelegen(felder(beispiel()));
        const QString titel = editorfenster().windowTitle();
        testDialoge().dateiAntwort(datei);
        klick(ladenKnopf(editorfenster()));
        QVERIFY2(boxGezeigt(), qPrintable(testDialoge().meldungen.join(" | ")));
        felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));
        QCOMPARE(editorfenster().windowTitle(), titel);
        QCOMPARE(editorfenster().dokument().aktuelleDatei(), datei);

        testDialoge().zuruecksetzen();
        QVERIFY(!editorZeigen(32, datei));
        QVERIFY2(boxGezeigt(), qPrintable(testDialoge().meldungen.join(" | ")));
        QCOMPARE(m_umgebung->programmEnden, 1);
    }

#ifndef _WIN32  // Windows names are UTF-16 text
    // A name given on the command line is opened exactly as the system gave it, also when its
    // bytes are no valid text; the file whose name merely looks the same stays unread.
    void dataFileNameThatIsNoText() {
        const QByteArray roh = QFile::encodeName(m_umgebung->arbeit()) + "/M\xFCller.KAS";
        const std::string bytes = kassenDatenKodieren(beispiel());
        const int fd = ::open(roh.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const auto wegraeumen = qScopeGuard([&] { ::unlink(roh.constData()); });  // Qt cannot name it
        QCOMPARE(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
        const QString angezeigt = QFile::decodeName(roh);
        KassenDaten anders = beispiel();
        anders.kopf = "FALSCHE DATEI";
        dateiSchreiben(angezeigt, kassenDatenKodieren(anders));

        QVERIFY(m_umgebung->mit(roh).ersterStartVorbereiten(32));
        felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));
        QCOMPARE(editorfenster().dokument().aktuelleDatei(), angezeigt.mid(angezeigt.lastIndexOf('/') + 1));
        QVERIFY(testDialoge().meldungen.isEmpty());
    }
#endif

    void missingFileClearsFields() {
        editor(20);
        einstellungen(30, true);
        felderBelegen(felder(beispiel()));
        const QString datei = pfad("fehlt.KAS");
        testDialoge().dateiAntwort(datei);
        klick(ladenKnopf(editorfenster()));
        felderVergleichen(editorfenster().dokument().felder(), leereFelder());
        QCOMPARE(programm().einstellungen().werte().prozentsatz, 0);
        QCOMPARE(rabattAnzeige(editorfenster().raster())->text(), QStringLiteral("0% Rabatt"));
        QCOMPARE(editorfenster().windowTitle(), erwarteterTitel(20, datei));
        QCOMPARE(editorfenster().dokument().aktuelleDatei(), datei);
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    // A file that cannot be opened for writing (immutable: not even root may) loads like any
    // other; saving over it fails without touching it.
    void readOnlyFile() {
        const QString datei = pfad("Schreibgeschuetzt.KAS");
        const std::string bytes = kassenDatenKodieren(beispiel());
        dateiSchreiben(datei, bytes);
        Unveraenderlich sperre(datei);
        if (!sperre.ok) QSKIP("this file system or process cannot make a file immutable");
        editor(32);
        testDialoge().dateiAntwort(datei);
        klick(ladenKnopf(editorfenster()));
        felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));
        QCOMPARE(editorfenster().windowTitle(), erwarteterTitel(32, datei));

        editorfenster().dokument().feldSetzen(1, "NEU");
        editorfenster().dokument().geaendertSetzen(true);
        testDialoge().dateiAntwort(datei);
        klick(speichernKnopf(editorfenster()));
        QCOMPARE(testDialoge().meldungen, QStringList{"E/A-Fehler 103"});
        QCOMPARE(dateiLesen(datei), bytes);
        QVERIFY(editorfenster().dokument().geaendert());
        QCOMPARE(eintraege(m_umgebung->arbeit()), QStringList{"Schreibgeschuetzt.KAS"});
    }

    void percentageFromFile_data() {
        QTest::addColumn<bool>("ausDatei");
        QTest::addColumn<int>("bedProzent");
        QTest::addColumn<int>("prozentDanach");
        QTest::newRow("off") << false << 37 << 12;
        QTest::newRow("on, 0") << true << 0 << 0;
        QTest::newRow("on, 37") << true << 37 << 37;
        QTest::newRow("on, 100") << true << 100 << 100;
        QTest::newRow("on, 150") << true << 150 << 100;
        QTest::newRow("on, 65535") << true << 65535 << 100;
    }
    void percentageFromFile() {
        QFETCH(bool, ausDatei);
        QFETCH(int, bedProzent);
        QFETCH(int, prozentDanach);
        editor(32);
        einstellungen(12, ausDatei);
        dateiSchreiben(pfad("P.KAS"), kassenDatenKodieren(beispiel(uint16_t(bedProzent))));
        testDialoge().dateiAntwort(pfad("P.KAS"));
        klick(ladenKnopf(editorfenster()));
        QCOMPARE(programm().einstellungen().werte().prozentsatz, prozentDanach);
        QCOMPARE(rabattAnzeige(editorfenster().raster())->text(), QStringLiteral("%1% Rabatt").arg(prozentDanach));
        felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));  // Bed. prices as stored
    }

    // A stored price whose text would not fit its field loads as zero, with the beep.
    void pricesBeyondTheFieldLoadAsZero() {
        KassenDaten d = beispiel();
        d.preis[0] = 9999999;   // 99999,99 fits
        d.preis[1] = 10000000;  // 100000,00 does not
        d.preis[2] = -999999;   // -9999,99 fits
        d.bedPreis[3] = -1000000;
        d.bedPreis[4] = INT32_MIN;
        dateiSchreiben(pfad("G.KAS"), kassenDatenKodieren(d));
        editor(32);
        testDialoge().dateiAntwort(pfad("G.KAS"));
        klick(ladenKnopf(editorfenster()));
        QCOMPARE(editorfenster().dokument().feld(preisFeld(1)), std::string("99999,99"));
        QCOMPARE(editorfenster().dokument().feld(preisFeld(2)), nullPreis);
        QCOMPARE(editorfenster().dokument().feld(preisFeld(3)), std::string("-9999,99"));
        QCOMPARE(editorfenster().dokument().feld(bedPreisFeld(4)), nullPreis);
        QCOMPARE(editorfenster().dokument().feld(bedPreisFeld(5)), nullPreis);
        QCOMPARE(editorfenster().dokument().feld(preisFeld(4)), preisText(d.preis[3]));
        QCOMPARE(testDialoge().piepser, 1);
    }

    // Saving under the name last loaded or saved keeps the previous content as .BAK.
    void backupRule() {
        editor(32);
        const QString x = pfad("X.KAS"), y = pfad("Y.KAS"), bak = pfad("X.BAK");
        std::vector<std::string> stand;
        auto speichern = [&](const char* kopf, const QString& ziel) {
            editorfenster().dokument().feldSetzen(1, kopf);
            editorfenster().dokument().geaendertSetzen(true);
            testDialoge().dateiAntwort(ziel);
            klick(speichernKnopf(editorfenster()));
            stand.push_back(dateiLesen(ziel));
        };
        speichern("EINS", x);
        QCOMPARE(testDialoge().piepser, 0);
        QVERIFY(!QFile::exists(bak));
        speichern("ZWEI", x);
        QCOMPARE(testDialoge().piepser, 1);
        QCOMPARE(dateiLesen(bak), stand[0]);
        speichern("DREI", x);
        QCOMPARE(testDialoge().piepser, 2);
        QCOMPARE(dateiLesen(bak), stand[1]);  // the older backup is replaced
        speichern("VIER", y);
        QCOMPARE(testDialoge().piepser, 2);
        QCOMPARE(eintraege(m_umgebung->arbeit()), (QStringList{"X.BAK", "X.KAS", "Y.KAS"}));
        QCOMPARE(dateiLesen(x), stand[2]);
        QCOMPARE(dateiLesen(bak), stand[1]);

        testDialoge().dateiAntwort(x);  // a loaded file counts as well
        klick(ladenKnopf(editorfenster()));
        speichern("FUENF", x);
        QCOMPARE(testDialoge().piepser, 3);
        QCOMPARE(dateiLesen(bak), stand[2]);
        QCOMPARE(editorfenster().windowTitle(), erwarteterTitel(32, x));
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    // A backup that cannot take its place (a folder of that name) does not stop the save, but
    // the box says so.
    void backupThatCannotBeMade() {
        editor(32);
        const QString x = pfad("X.KAS"), bak = pfad("X.BAK");
        testDialoge().dateiAntwort(x);
        klick(speichernKnopf(editorfenster()));
        const std::string erste = dateiLesen(x);
        QVERIFY(QDir().mkpath(bak + "/inhalt"));
        editorfenster().dokument().feldSetzen(1, "NEU");
        editorfenster().dokument().geaendertSetzen(true);
        testDialoge().dateiAntwort(x);
        klick(speichernKnopf(editorfenster()));
        QVERIFY(dateiLesen(x) != erste);
        QVERIFY(!editorfenster().dokument().geaendert());
        QCOMPARE(testDialoge().meldungen, QStringList{keineSicherung(bak, EISDIR)});
        QVERIFY(testDialoge().meldungen.first().startsWith("Keine Sicherung " + bak + " angelegt: "));
        QVERIFY(QFileInfo(bak).isDir());
    }

    // What the file dialogs are asked: titles, filter, extension, starting folder, preset name.
    void dialogRequests() {
        editor(20);
        einstellungenAendern([&](Einstellungswerte& w) { w.datenPfad = "/srv/kassen/"; });
        klick(ladenKnopf(editorfenster()));  // cancelled
        editorfenster().dokument().geaendertSetzen(true);
        klick(speichernKnopf(editorfenster()));  // cancelled
        const QString x = pfad("X.KAS");
        testDialoge().dateiAntwort(x);
        klick(speichernKnopf(editorfenster()));
        klick(speichernKnopf(editorfenster()));  // cancelled
        const auto& a = testDialoge().dateiAnfragen;
        QCOMPARE(a.size(), 4);
        const QString filter = QStringLiteral("Kassendaten(*.KAS);;AlleDateien(*.*)");
        for (const auto& r : a) {
            QCOMPARE(r.filter, filter);
            QCOMPARE(r.endung, QStringLiteral("KAS"));
        }
        QVERIFY(!a[0].speichern);
        QCOMPARE(a[0].titel, QStringLiteral("Kassendaten Laden"));
        QCOMPARE(a[0].verzeichnis, QStringLiteral("/srv/kassen/Kasse_20"));
        QCOMPARE(a[0].dateiName, QString());
        QVERIFY(a[1].speichern);
        QCOMPARE(a[1].titel, QStringLiteral("Kassendaten Speichern"));
        QCOMPARE(a[1].verzeichnis, QStringLiteral("/srv/kassen/Kasse_20"));
        QCOMPARE(a[3].verzeichnis, m_umgebung->arbeit() + "/");  // the folder of the file last saved
        QCOMPARE(a[3].dateiName, x);
    }

    // After a start with a data file the remembered name has no folder: the first save offers
    // it bare and, choosing the same file by its full name, makes no backup.
    void firstSaveAfterDataFileStart() {
        QDir().mkpath(pfad("sub"));
        const QString datei = pfad("sub/Kunde.KAS");
        dateiSchreiben(datei, kassenDatenKodieren(beispiel(0)));
        editor(32, datei);
        editorfenster().dokument().geaendertSetzen(true);
        testDialoge().dateiAntwort(datei);
        klick(speichernKnopf(editorfenster()));
        const auto& a = testDialoge().dateiAnfragen;
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].dateiName, QStringLiteral("Kunde.KAS"));
        QCOMPARE(a[0].verzeichnis, QString());
        QCOMPARE(testDialoge().piepser, 0);
        QVERIFY(!QFile::exists(pfad("sub/Kunde.BAK")));
        QCOMPARE(editorfenster().dokument().aktuelleDatei(), datei);
    }

    // Default-text mode saves the type's default data file, prices zero, without dialog or backup.
    void defaultTextModeSave_data() {
        QTest::addColumn<int>("tasten");
        QTest::addColumn<QString>("datei");
        QTest::newRow("20 keys") << 20 << "VORGABE.KAS";
        QTest::newRow("32 keys") << 32 << "VORGAB32.KAS";
    }
    void defaultTextModeSave() {
        QFETCH(int, tasten);
        QFETCH(QString, datei);
        editor(tasten, "vorgabe");
        const QString titel = editorfenster().windowTitle();
        for (int mal = 1; mal <= 2; ++mal) {
            felderBelegen(felder(beispiel()));
            editorfenster().dokument().geaendertSetzen(true);
            klick(speichernKnopf(editorfenster()));
            QVERIFY(!editorfenster().dokument().geaendert());
            KassenDaten erwartet = beispiel();
            erwartet.preis.fill(0);
            erwartet.bedPreis.fill(0);
            QCOMPARE(dateiLesen(pfad(datei)), kassenDatenKodieren(erwartet));
            QCOMPARE(editorfenster().dokument().feld(preisFeld(9)), nullPreis);
        }
        QCOMPARE(eintraege(m_umgebung->arbeit()), QStringList{datei});
        QCOMPARE(editorfenster().windowTitle(), titel);
        QVERIFY(editorfenster().dokument().aktuelleDatei().isEmpty());
        QCOMPARE(testDialoge().piepser, 0);
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    // A failed save changes nothing: not the files, not the title, not the state.
    void saveFailure_data() {
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<int>("grenze");  // file size limit; 0: none
        QTest::addColumn<int>("altLaenge");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("missing folder") << "fehlt/X.KAS" << 0 << 2365 << "E/A-Fehler 103";
#ifndef _WIN32  // an immutable folder and file size limits exist on Linux only
        QTest::newRow("folder takes no file") << "gesperrt/X.KAS" << 0 << 2365 << "E/A-Fehler 103";
        QTest::newRow("limit 1000") << "X.KAS" << 1000 << 2365 << "E/A-Fehler 101";
        // The old short file would fit as a backup, the new content does not.
        QTest::newRow("limit 2000, old short file") << "X.KAS" << 2000 << 1489 << "E/A-Fehler 101";
#endif
    }
    void saveFailure() {
        QFETCH(QString, ziel);
        QFETCH(int, grenze);
        QFETCH(int, altLaenge);
        QFETCH(QString, meldung);
        const std::string alt = altLaenge == 1489 ? kurzeBytes(beispiel()) : kassenDatenKodieren(beispiel());
        dateiSchreiben(pfad("X.KAS"), alt);
        dateiSchreiben(pfad("X.BAK"), "aelter");
        QVERIFY(QDir(m_umgebung->arbeit()).mkdir("gesperrt"));
        Unveraenderlich sperre(pfad("gesperrt"));
        if (ziel.startsWith("gesperrt") && !sperre.ok) QSKIP("this file system or process cannot lock a folder");

        editor(32);
        testDialoge().dateiAntwort(pfad("X.KAS"));
        klick(ladenKnopf(editorfenster()));
        const QString titel = editorfenster().windowTitle();
        kopfTippen("NEU");
        testDialoge().dateiAntwort(pfad(ziel));
        {
#ifdef _WIN32
            Q_UNUSED(grenze);
#else
            GroessenGrenze g(grenze ? rlim_t(grenze) : RLIM_INFINITY);
#endif
            klick(speichernKnopf(editorfenster()));
        }
        QCOMPARE(testDialoge().meldungen, QStringList{meldung});
        QVERIFY(editorfenster().dokument().geaendert());
        QCOMPARE(editorfenster().windowTitle(), titel);
        QCOMPARE(editorfenster().dokument().aktuelleDatei(), pfad("X.KAS"));
        QCOMPARE(dateiLesen(pfad("X.KAS")), alt);
        QCOMPARE(dateiLesen(pfad("X.BAK")), std::string("aelter"));
        QCOMPARE(eintraege(m_umgebung->arbeit()), (QStringList{"X.BAK", "X.KAS"}));
        QVERIFY(eintraege(pfad("gesperrt")).isEmpty());
    }

    // ---- The changed-data prompt ----

    void promptLooksAndKeys() {
        editor(32);
        kopfTippen("NEU");
        testDialoge().dateiAntwort(pfad("L.KAS"));
        imPrompt([] {
            Aenderungsabfrage& p = programm().abfrage();
            QCOMPARE(p.windowTitle(), QStringLiteral("Daten Verändert"));
            QVERIFY(p.isModal());
            const Qt::WindowFlags f = p.windowFlags();
            QVERIFY(f & Qt::CustomizeWindowHint);
            QVERIFY(!(f & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
            QCOMPARE(warnzeile(p)->text(), QStringLiteral("Die eingegebenen Daten wurden verändert !"));
            QCOMPARE(warnzeile(p)->palette().color(QPalette::WindowText), QColor(Qt::red));
            // Full width, top to bottom: löschen, erhalten, speichern.
            const QList<QPushButton*> knoepfe{loeschenKnopf(p), erhaltenKnopf(p), speichernKnopf(p)};
            const QStringList texte{"Daten löschen", "Daten erhalten", "Daten speichern"};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(knoepfe[i]->text(), texte[i]);
                QVERIFY(knoepfe[i]->width() >= p.width() - 20);
                if (i) QVERIFY(knoepfe[i]->y() >= knoepfe[i - 1]->y() + knoepfe[i - 1]->height());
            }
            // Tab order löschen, speichern, erhalten; Escape answers nothing.
            QCOMPARE(QApplication::focusWidget(), loeschenKnopf(p));
            for (QPushButton* b : {speichernKnopf(p), erhaltenKnopf(p), loeschenKnopf(p)}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), b);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(p.isVisible());
            // Enter takes the button that has the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!p.isVisible());
        });
        klick(ladenKnopf(editorfenster()));
        QVERIFY(m_promptGesehen);
        QVERIFY(editorfenster().dokument().geaendert());  // "Daten erhalten"
        QCOMPARE(editorfenster().dokument().feld(1), std::string("NEU"));
        QCOMPARE(testDialoge().offeneAntworten(), 1);  // no open dialog

        // Shown again, it starts on "Daten löschen", whichever button answered last time.
        imPrompt([] {
            QCOMPARE(QApplication::focusWidget(), loeschenKnopf(programm().abfrage()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        });
        klick(ladenKnopf(editorfenster()));
        QVERIFY(m_promptGesehen);
        QVERIFY(!editorfenster().dokument().geaendert());
        QCOMPARE(testDialoge().offeneAntworten(), 0);
    }

    // Each answer in front of each command: the command goes ahead only when the prompt leaves
    // the data unchanged-marked.
    void promptAnswers_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<bool>("weiter");
        QTest::addColumn<bool>("gespeichert");
        struct Antwort {
            const char* name;
            bool weiter, gespeichert;
        };
        const Antwort antworten[] = {{"Enter", true, false},
                                     {"löschen", true, false},
                                     {"erhalten", false, false},
                                     {"speichern", true, true},
                                     {"speichern abgebrochen", false, false},
                                     {"geschlossen", false, false}};
        for (const char* befehl : {"Laden", "Ende", "Text löschen"})
            for (const Antwort& a : antworten)
                QTest::addRow("%s, %s", befehl, a.name)
                    << QString::fromUtf8(befehl) << QString::fromUtf8(a.name) << a.weiter << a.gespeichert;
    }
    void promptAnswers() {
        QFETCH(QString, befehl);
        QFETCH(QString, antwort);
        QFETCH(bool, weiter);
        QFETCH(bool, gespeichert);
        dateiSchreiben(pfad("L.KAS"), kassenDatenKodieren(beispiel()));
        editor(32);
        kopfTippen("NEU");
        const FeldTexte vorher = editorfenster().dokument().felder();
        if (antwort.startsWith("speichern"))
            testDialoge().dateiAntwort(antwort == "speichern" ? pfad("S.KAS") : QString());
        if (befehl == "Laden") testDialoge().dateiAntwort(pfad("L.KAS"));
        imPrompt([antwort] {
            Aenderungsabfrage& p = programm().abfrage();
            if (antwort == "Enter")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else if (antwort == "löschen")
                QTest::mouseClick(loeschenKnopf(p), Qt::LeftButton);
            else if (antwort == "erhalten")
                QTest::mouseClick(erhaltenKnopf(p), Qt::LeftButton);
            else if (antwort.startsWith("speichern"))
                QTest::mouseClick(speichernKnopf(p), Qt::LeftButton);
            else
                p.close();  // the window system closes it all the same
            QVERIFY(!p.isVisible());
        });
        klick(befehlsknopf(befehl));
        QVERIFY(m_promptGesehen);

        QCOMPARE(QFile::exists(pfad("S.KAS")), gespeichert);
        if (gespeichert) QCOMPARE(kassenDatenDekodieren(dateiLesen(pfad("S.KAS")))->kopf, std::string("NEU"));
        QCOMPARE(testDialoge().offeneAntworten(), befehl == "Laden" && !weiter ? 1 : 0);
        QCOMPARE(editorfenster().dokument().geaendert(), !weiter);
        QCOMPARE(editorfenster().isVisible(), befehl != "Ende" || !weiter);
        if (!weiter)
            felderVergleichen(editorfenster().dokument().felder(), vorher);
        else if (befehl == "Laden")
            felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));
        else if (befehl == "Text löschen")
            felderVergleichen(editorfenster().dokument().felder(), leereFelder());
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    // A save that fails keeps the prompt open for another answer.
    void promptStaysOpenWhenSaveFails() {
        dateiSchreiben(pfad("L.KAS"), kassenDatenKodieren(beispiel()));
        editor(32);
        kopfTippen("NEU");
        testDialoge().dateiAntwort(pfad("fehlt/S.KAS"));
        testDialoge().dateiAntwort(pfad("L.KAS"));
        imPrompt([] {
            QTest::mouseClick(speichernKnopf(programm().abfrage()), Qt::LeftButton);
            QCOMPARE(testDialoge().meldungen, QStringList{"E/A-Fehler 103"});
            QVERIFY(programm().abfrage().isVisible());
            QVERIFY(editorfenster().dokument().geaendert());
            QTest::mouseClick(loeschenKnopf(programm().abfrage()), Qt::LeftButton);
        });
        klick(ladenKnopf(editorfenster()));
        QVERIFY(m_promptGesehen);
        felderVergleichen(editorfenster().dokument().felder(), felder(beispiel()));
    }

    // In default-text mode "Daten speichern" writes the default data file at once.
    void promptSavesDefaultDataFile() {
        editor(20, "vorgabe");
        kopfTippen("NEU");
        imPrompt([] { QTest::mouseClick(speichernKnopf(programm().abfrage()), Qt::LeftButton); });
        klick(textLoeschenKnopf(editorfenster()));
        QVERIFY(m_promptGesehen);
        QCOMPARE(kassenDatenDekodieren(dateiLesen(pfad("VORGABE.KAS")))->kopf, std::string("NEU"));
        felderVergleichen(editorfenster().dokument().felder(), leereFelder());
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    // "Ende" and the close box ask alike, with the editor shown modally by the real start.
    void endWithChangedData_data() {
        QTest::addColumn<bool>("schliessfeld");
        QTest::addColumn<bool>("loeschen");
        QTest::newRow("Ende, Daten erhalten") << false << false;
        QTest::newRow("Ende, Daten löschen") << false << true;
        QTest::newRow("close box, Daten erhalten") << true << false;
        QTest::newRow("close box, Daten löschen") << true << true;
    }
    void endWithChangedData() {
        QFETCH(bool, schliessfeld);
        QFETCH(bool, loeschen);
        programm().auswahl().show();
        QVERIFY(QTest::qWaitForWindowExposed(&programm().auswahl()));
        bool offenNachAntwort = false;
        QTimer::singleShot(0, this, [&] {
            aktivieren();
            kopfTippen("NEU");  // the close box does not leave the field
            imPrompt([loeschen] {
                QTest::mouseClick(loeschen ? loeschenKnopf(programm().abfrage()) : erhaltenKnopf(programm().abfrage()),
                                  Qt::LeftButton);
            });
            if (schliessfeld)
                editorfenster().close();
            else
                QTest::mouseClick(endeKnopf(editorfenster()), Qt::LeftButton);
            QCoreApplication::processEvents();
            offenNachAntwort = editorfenster().isVisible();
            if (offenNachAntwort) {
                editorfenster().dokument().geaendertSetzen(false);
                editorfenster().close();
            }
        });
        QTest::mouseClick(kassenbild(programm().auswahl(), 32), Qt::LeftButton);
        QVERIFY(m_promptGesehen);
        QCOMPARE(offenNachAntwort, !loeschen);
        QCOMPARE(m_umgebung->programmEnden, 1);
        QVERIFY(eintraege(m_umgebung->arbeit()).isEmpty());  // nothing was saved
    }

    void textLoeschenClearsAllKeys() {
        editor(20);
        einstellungen(25, true);
        felderBelegen(felder(beispiel()));
        klick(textLoeschenKnopf(editorfenster()));
        felderVergleichen(editorfenster().dokument().felder(), leereFelder());
        QCOMPARE(rabattAnzeige(editorfenster().raster())->text(), QStringLiteral("0% Rabatt"));
        QCOMPARE(programm().einstellungen().werte().prozentsatz, 0);
        QVERIFY(!editorfenster().dokument().geaendert());
    }
};

QTEST_MAIN(DatendateienTest)
#include "DatendateienTest.moc"
