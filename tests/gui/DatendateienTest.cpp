#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include "support/Schreibsperren.h"
#include "support/Testdaten.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "gui/Typauswahl.h"
#include "gui/Editorfenster.h"
#include "support/Tastenrasterteile.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/daten/Cp1252.h"
#include "core/daten/KassenDaten.h"
#include "support/Aenderungsabfrageteile.h"
#include "support/Typauswahlteile.h"
#include "gui/Einstellungsfenster.h"
#include "support/FensterUmgebung.h"

namespace {

Editorfenster& E() { return P().Editor(); }

const std::string Leer12(12, ' '), Leer20(20, ' '), NullPreis = "    0,00";

KassenDaten Beispiel(uint16_t prozent = 0) { return BeispielDaten(prozent); }
FeldTexte Felder(const KassenDaten& d) { return FelderVon(d); }

// Compares field by field, so that a failure names the field.
void FelderVergleichen(const FeldTexte& ist, const FeldTexte& soll) {
    for (int n = 1; n <= 225; ++n)
        QVERIFY2(ist[size_t(n)] == soll[size_t(n)],
                 qPrintable(QStringLiteral("field %1: \"%2\", expected \"%3\"")
                                .arg(n)
                                .arg(Cp1252ZuText(ist[size_t(n)]), Cp1252ZuText(soll[size_t(n)]))));
}

// The title names the file with a..z in capitals, and only those.
QString Titel(int tasten, const QString& datei) {
    QString gross = datei;
    for (QChar& c : gross)
        if (c >= u'a' && c <= u'z') c = c.toUpper();
    return QStringLiteral("TARVIK %1 - Tasten - Bonomat  [%2]").arg(tasten).arg(gross);
}

QStringList Eintraege(const QString& ordner) {
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Puts something that is no regular file at a data-file name and returns the name.
QString KeineNormaleDateiAnlegen(const QString& art) {
    const QString name = QDir::current().filePath("Ding.KAS");
    const QByteArray n = QFile::encodeName(name);
    if (art == "fifo") ::mkfifo(n.constData(), 0600);
    if (art == "folder") QDir().mkdir(name);
    if (art == "device") QFile::link("/dev/zero", name);
    if (art == "socket") {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, n.constData(), sizeof a.sun_path - 1);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(s);
    }
    return name;
}

}  // namespace

class DatendateienTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FensterUmgebung> umgebung;
    bool promptErwartet = false, promptGesehen = false;
    int unerwartetePrompts = 0;
    QObject* abfrage = nullptr;  // the prompt watched for unexpected showings

    QString Pfad(const QString& name) const { return umgebung->pfad(name); }

    // The editor as the first start prepares it, shown and active but not modal.
    void Editor(int tasten, const QString& befehlszeile = {}) { QVERIFY(EditorZeigen(tasten, befehlszeile)); }
    // The settings as the settings window would apply them when it closes.
    void Einstellungen(int prozent, bool ausDatei = false) {
        einstellungenAendern([&](Einstellungswerte& w) { w.Prozentsatz = prozent; w.ProzentAusDatei = ausDatei; });
    }
    // Focus changes take effect in the active window only, and closing a modal window activates
    // nothing on the offscreen platform.
    void Aktivieren() {
        E().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&E()));
    }
    // Puts texts into the fields the way a load does, with the focus outside them, so that no
    // exit rule takes them for typed changes.
    void FelderBelegen(const FeldTexte& f) {
        druckenKnopf(E())->setFocus();
        E().dokument().felderSetzen(f);
    }
    // Types into the header as a user would. Leaving the field, as the click on the next
    // command does, marks the data as changed.
    void KopfTippen(const QString& text) {
        QTest::mouseClick(editorFeld(E(), 1), Qt::LeftButton);
        QTest::keyClicks(editorFeld(E(), 1), text);
    }
    // Runs `schritte` once the changed-data prompt is up. Whatever they do, the prompt is gone
    // afterwards, so that no failing test waits on it.
    void ImPrompt(std::function<void()> schritte) {
        promptErwartet = true;
        promptGesehen = false;
        QTimer::singleShot(0, this, [this, schritte] {
            promptErwartet = false;
            if (!P().Abfrage().isVisible()) return;
            promptGesehen = true;
            // A transient window counts as active while its parent is; wait for the prompt itself.
            P().Abfrage().activateWindow();
            if (QTest::qWaitFor([] { return QApplication::activeWindow() == &P().Abfrage(); })) schritte();
            if (P().Abfrage().isVisible()) P().Abfrage().hide();
        });
    }
    // A prompt that no step expects is counted and sent away instead of waiting for an answer.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == abfrage && e->type() == QEvent::Show && !promptErwartet) {
            ++unerwartetePrompts;
            QTimer::singleShot(0, &P().Abfrage(), [] { P().Abfrage().hide(); });
        }
        return QObject::eventFilter(o, e);
    }
    void Klick(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        QCoreApplication::processEvents();  // a prompt that did not come has its steps dropped
    }
    QPushButton* Befehl(const QString& name) const {
        if (name == "Laden") return ladenKnopf(E());
        if (name == "Ende") return endeKnopf(E());
        return textLoeschenKnopf(E());  // "Text löschen"
    }

private slots:
    void init() {
        umgebung = std::make_unique<FensterUmgebung>();
        promptErwartet = false;
        unerwartetePrompts = 0;
        abfrage = &P().Abfrage();
        abfrage->installEventFilter(this);
    }
    void cleanup() {
        const int unerwartet = unerwartetePrompts;
        umgebung.reset();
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
        Editor(tasten);
        Einstellungen(7);
        FelderBelegen(Felder(Beispiel()));
        E().dokument().geaendertSetzen(true);
        const QString datei = Pfad(QStringLiteral("Kassä.kas"));
        TD().DateiAntwort(datei);
        Klick(speichernKnopf(E()));
        QCOMPARE(DateiLesen(datei), KassenDatenKodieren(Beispiel(7)));
        QVERIFY(!E().dokument().geaendert());
        QCOMPARE(E().dokument().aktuelleDatei(), datei);
        QCOMPARE(E().windowTitle(), Titel(tasten, datei));
        QCOMPARE(TD().piepser, 0);

        Klick(textLoeschenKnopf(E()));  // "Text löschen"
        FelderVergleichen(E().dokument().felder(), LeereFelder());
        E().raster().positionSetzen(tasten);
        TD().DateiAntwort(datei);
        Klick(ladenKnopf(E()));
        FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));
        QCOMPARE(zeilenLeiste(E().raster())->value(), 15);
        QCOMPARE(QApplication::focusWidget(), editorFeld(E(), 1));
        QVERIFY(TD().meldungen.isEmpty());
    }

    // File -> fields -> file: the 20-key register keeps keys 21..32 it never shows or sends.
    void keys21to32SurviveIn20KeyRegister() {
        Editor(20);
        Einstellungen(3);
        const std::string bytes = KassenDatenKodieren(Beispiel(3));
        DateiSchreiben(Pfad("Lang.KAS"), bytes);
        TD().DateiAntwort(Pfad("Lang.KAS"));
        Klick(ladenKnopf(E()));
        QVERIFY(!editorFeld(E(), TextFeld(1, 21))->isVisible());
        TD().DateiAntwort(Pfad("Kopie.KAS"));
        Klick(speichernKnopf(E()));
        QCOMPARE(DateiLesen(Pfad("Kopie.KAS")), bytes);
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
        std::string bytes = laenge < 2365 ? KurzeBytes(Beispiel()) : KassenDatenKodieren(Beispiel());
        bytes.resize(size_t(laenge), 'x');
        const QString datei = Pfad("F.KAS");
        DateiSchreiben(datei, bytes);

        Editor(tasten);
        KassenDaten anfang = Beispiel();
        anfang.Kopf = "VORHER";
        FelderBelegen(Felder(anfang));
        const QString titel = E().windowTitle();
        E().raster().positionSetzen(tasten);
        TD().DateiAntwort(datei);
        Klick(ladenKnopf(E()));

        QCOMPARE(E().dokument().aktuelleDatei(), datei);
        QVERIFY(!E().dokument().geaendert());
        if (layout == 0) {
            QCOMPARE(TD().meldungen, QStringList{"Versuch hinter dem Dateiende zu lesen"});
            FelderVergleichen(E().dokument().felder(), Felder(anfang));
            QCOMPARE(E().windowTitle(), titel);
            QCOMPARE(zeilenLeiste(E().raster())->value(), tasten);
            QCOMPARE(QApplication::focusWidget(), ladenKnopf(E()));  // where the click put it
            return;
        }
        QVERIFY(TD().meldungen.isEmpty());
        FelderVergleichen(E().dokument().felder(), Felder(layout == 20 ? Kurz(Beispiel()) : Beispiel()));
        QCOMPARE(TextZuCp1252(EditorfensterZustand::eingangsText(E())), Beispiel().Kopf);
        QCOMPARE(E().windowTitle(), Titel(tasten, datei));
        QCOMPARE(zeilenLeiste(E().raster())->value(), 15);
        QCOMPARE(QApplication::focusWidget(), editorFeld(E(), 1));
    }

    // A read that fails for another reason than the file's end reports the system's error
    // text and changes nothing but the remembered name. Reading the start of the process's own
    // memory file fails with an I/O error.
    void readErrorChangesNothing() {
        Editor(32);
        FelderBelegen(Felder(Beispiel()));
        const QString titel = E().windowTitle();
        TD().DateiAntwort("/proc/self/mem");
        Klick(ladenKnopf(E()));
        QCOMPARE(TD().meldungen.size(), 1);
        QVERIFY(!TD().meldungen[0].isEmpty());
        QVERIFY(TD().meldungen[0] != "Versuch hinter dem Dateiende zu lesen");
        FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));
        QCOMPARE(E().windowTitle(), titel);
        QCOMPARE(E().dokument().aktuelleDatei(), QStringLiteral("/proc/self/mem"));
    }

    // Anything but a regular file is refused at once, never opened for a blocking read: by
    // "Laden" with an error box that names it, and nothing else changes.
    void nonRegularFileRefused_data() {
        QTest::addColumn<QString>("art");
        for (const char* art : {"fifo", "folder", "device", "socket"}) QTest::newRow(art) << art;
    }
    void nonRegularFileRefused() {
        QFETCH(QString, art);
        const QString datei = KeineNormaleDateiAnlegen(art);
        Editor(32);
        FelderBelegen(Felder(Beispiel()));
        const QString titel = E().windowTitle();
        TD().DateiAntwort(datei);
        Klick(ladenKnopf(E()));
        QCOMPARE(TD().meldungen, QStringList{datei + " ist keine normale Datei."});
        FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));
        QCOMPARE(E().windowTitle(), titel);
    }
    // A data-file start refuses it like a file too short to read; a default data file in its
    // place counts as missing.
    void nonRegularFileAtStart_data() { nonRegularFileRefused_data(); }
    void nonRegularFileAtStart() {
        QFETCH(QString, art);
        const QString datei = KeineNormaleDateiAnlegen(art);
        QVERIFY(!EditorZeigen(32, datei));
        QCOMPARE(TD().meldungen, QStringList{datei + " ist keine normale Datei."});
        QCOMPARE(umgebung->programmEnden, 1);

        TD().Zuruecksetzen();
        QVERIFY(QFile::link(datei, Pfad("VORGABE.KAS")));
        Editor(20);
        QVERIFY(TD().meldungen.isEmpty());
        QCOMPARE(E().dokument().feld(1), EingebauteVorgabe(Kassentyp::zwanzigTasten()).Kopf);
    }

    // A file that is there but cannot be opened (a loop of symbolic links stops root too) is
    // refused with the load error box, the system's text above the file and the cause, never
    // loaded as blank keys: by "Laden", which leaves the fields and the title as they were, and
    // at a data-file start, which does not go on.
    void unopenableFileRefused() {
        const QString datei = Pfad("Schleife.KAS");
        QVERIFY(QFile::link(Pfad("Zurueck.KAS"), datei));
        QVERIFY(QFile::link(datei, Pfad("Zurueck.KAS")));
        const QString text = QString::fromLocal8Bit(std::strerror(ELOOP));
        const QString zeile = datei + ": Zu viele Ebenen von symbolischen Links.";
        const auto boxGezeigt = [&] {
            return TD().boxen.size() == 1 && TD().boxen[0].symbol == TestDialoge::Symbol::Warnung &&
                   TD().boxen[0].text == text && TD().boxen[0].erklaerung == zeile;
        };

        Editor(32);
        FelderBelegen(Felder(Beispiel()));
        const QString titel = E().windowTitle();
        TD().DateiAntwort(datei);
        Klick(ladenKnopf(E()));
        QVERIFY2(boxGezeigt(), qPrintable(TD().meldungen.join(" | ")));
        FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));
        QCOMPARE(E().windowTitle(), titel);
        QCOMPARE(E().dokument().aktuelleDatei(), datei);

        TD().Zuruecksetzen();
        QVERIFY(!EditorZeigen(32, datei));
        QVERIFY2(boxGezeigt(), qPrintable(TD().meldungen.join(" | ")));
        QCOMPARE(umgebung->programmEnden, 1);
    }

    // A name given on the command line is opened exactly as the system gave it, also when its
    // bytes are no valid text; the file whose name merely looks the same stays unread.
    void dataFileNameThatIsNoText() {
        const QByteArray roh = QFile::encodeName(umgebung->arbeit()) + "/M\xFCller.KAS";
        const std::string bytes = KassenDatenKodieren(Beispiel());
        const int fd = ::open(roh.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const auto wegraeumen = qScopeGuard([&] { ::unlink(roh.constData()); });  // Qt cannot name it
        QCOMPARE(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
        const QString angezeigt = QFile::decodeName(roh);
        KassenDaten anders = Beispiel();
        anders.Kopf = "FALSCHE DATEI";
        DateiSchreiben(angezeigt, KassenDatenKodieren(anders));

        QVERIFY(umgebung->Mit(roh).ErsterStartVorbereiten(32));
        FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));
        QCOMPARE(E().dokument().aktuelleDatei(), angezeigt.mid(angezeigt.lastIndexOf('/') + 1));
        QVERIFY(TD().meldungen.isEmpty());
    }

    void missingFileClearsFields() {
        Editor(20);
        Einstellungen(30, true);
        FelderBelegen(Felder(Beispiel()));
        const QString datei = Pfad("fehlt.KAS");
        TD().DateiAntwort(datei);
        Klick(ladenKnopf(E()));
        FelderVergleichen(E().dokument().felder(), LeereFelder());
        QCOMPARE(P().Einstellungen().werte().Prozentsatz, 0);
        QCOMPARE(rabattAnzeige(E().raster())->text(), QStringLiteral("0% Rabatt"));
        QCOMPARE(E().windowTitle(), Titel(20, datei));
        QCOMPARE(E().dokument().aktuelleDatei(), datei);
        QVERIFY(TD().meldungen.isEmpty());
    }

    // A file that cannot be opened for writing (immutable: not even root may) loads like any
    // other; saving over it fails without touching it.
    void readOnlyFile() {
        const QString datei = Pfad("Schreibgeschuetzt.KAS");
        const std::string bytes = KassenDatenKodieren(Beispiel());
        DateiSchreiben(datei, bytes);
        Unveraenderlich sperre(datei);
        if (!sperre.ok) QSKIP("this file system or process cannot make a file immutable");
        Editor(32);
        TD().DateiAntwort(datei);
        Klick(ladenKnopf(E()));
        FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));
        QCOMPARE(E().windowTitle(), Titel(32, datei));

        E().dokument().feldSetzen(1, "NEU");
        E().dokument().geaendertSetzen(true);
        TD().DateiAntwort(datei);
        Klick(speichernKnopf(E()));
        QCOMPARE(TD().meldungen, QStringList{"E/A-Fehler 103"});
        QCOMPARE(DateiLesen(datei), bytes);
        QVERIFY(E().dokument().geaendert());
        QCOMPARE(Eintraege(umgebung->arbeit()), QStringList{"Schreibgeschuetzt.KAS"});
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
        Editor(32);
        Einstellungen(12, ausDatei);
        DateiSchreiben(Pfad("P.KAS"), KassenDatenKodieren(Beispiel(uint16_t(bedProzent))));
        TD().DateiAntwort(Pfad("P.KAS"));
        Klick(ladenKnopf(E()));
        QCOMPARE(P().Einstellungen().werte().Prozentsatz, prozentDanach);
        QCOMPARE(rabattAnzeige(E().raster())->text(), QStringLiteral("%1% Rabatt").arg(prozentDanach));
        FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));  // Bed. prices as stored
    }

    // A stored price whose text would not fit its field loads as zero, with the beep.
    void pricesBeyondTheFieldLoadAsZero() {
        KassenDaten d = Beispiel();
        d.Preis[0] = 9999999;    // 99999,99 fits
        d.Preis[1] = 10000000;   // 100000,00 does not
        d.Preis[2] = -999999;    // -9999,99 fits
        d.BedPreis[3] = -1000000;
        d.BedPreis[4] = INT32_MIN;
        DateiSchreiben(Pfad("G.KAS"), KassenDatenKodieren(d));
        Editor(32);
        TD().DateiAntwort(Pfad("G.KAS"));
        Klick(ladenKnopf(E()));
        QCOMPARE(E().dokument().feld(PreisFeld(1)), std::string("99999,99"));
        QCOMPARE(E().dokument().feld(PreisFeld(2)), NullPreis);
        QCOMPARE(E().dokument().feld(PreisFeld(3)), std::string("-9999,99"));
        QCOMPARE(E().dokument().feld(BedPreisFeld(4)), NullPreis);
        QCOMPARE(E().dokument().feld(BedPreisFeld(5)), NullPreis);
        QCOMPARE(E().dokument().feld(PreisFeld(4)), PreisText(d.Preis[3]));
        QCOMPARE(TD().piepser, 1);
    }

    // Saving under the name last loaded or saved keeps the previous content as .BAK.
    void backupRule() {
        Editor(32);
        const QString x = Pfad("X.KAS"), y = Pfad("Y.KAS"), bak = Pfad("X.BAK");
        std::vector<std::string> stand;
        auto speichern = [&](const char* kopf, const QString& ziel) {
            E().dokument().feldSetzen(1, kopf);
            E().dokument().geaendertSetzen(true);
            TD().DateiAntwort(ziel);
            Klick(speichernKnopf(E()));
            stand.push_back(DateiLesen(ziel));
        };
        speichern("EINS", x);
        QCOMPARE(TD().piepser, 0);
        QVERIFY(!QFile::exists(bak));
        speichern("ZWEI", x);
        QCOMPARE(TD().piepser, 1);
        QCOMPARE(DateiLesen(bak), stand[0]);
        speichern("DREI", x);
        QCOMPARE(TD().piepser, 2);
        QCOMPARE(DateiLesen(bak), stand[1]);  // the older backup is replaced
        speichern("VIER", y);
        QCOMPARE(TD().piepser, 2);
        QCOMPARE(Eintraege(umgebung->arbeit()), (QStringList{"X.BAK", "X.KAS", "Y.KAS"}));
        QCOMPARE(DateiLesen(x), stand[2]);
        QCOMPARE(DateiLesen(bak), stand[1]);

        TD().DateiAntwort(x);  // a loaded file counts as well
        Klick(ladenKnopf(E()));
        speichern("FUENF", x);
        QCOMPARE(TD().piepser, 3);
        QCOMPARE(DateiLesen(bak), stand[2]);
        QCOMPARE(E().windowTitle(), Titel(32, x));
        QVERIFY(TD().meldungen.isEmpty());
    }

    // A backup that cannot take its place (a folder of that name) does not stop the save, but
    // the box says so.
    void backupThatCannotBeMade() {
        Editor(32);
        const QString x = Pfad("X.KAS"), bak = Pfad("X.BAK");
        TD().DateiAntwort(x);
        Klick(speichernKnopf(E()));
        const std::string erste = DateiLesen(x);
        QVERIFY(QDir().mkpath(bak + "/inhalt"));
        E().dokument().feldSetzen(1, "NEU");
        E().dokument().geaendertSetzen(true);
        TD().DateiAntwort(x);
        Klick(speichernKnopf(E()));
        QVERIFY(DateiLesen(x) != erste);
        QVERIFY(!E().dokument().geaendert());
        QCOMPARE(TD().meldungen, QStringList{KeineSicherung(bak, EISDIR)});
        QVERIFY(TD().meldungen.first().startsWith("Keine Sicherung " + bak + " angelegt: "));
        QVERIFY(QFileInfo(bak).isDir());
    }

    // What the file dialogs are asked: titles, filter, extension, starting folder, preset name.
    void dialogRequests() {
        Editor(20);
        einstellungenAendern([&](Einstellungswerte& w) { w.DatenPfad = "/srv/kassen/"; });
        Klick(ladenKnopf(E()));  // cancelled
        E().dokument().geaendertSetzen(true);
        Klick(speichernKnopf(E()));  // cancelled
        const QString x = Pfad("X.KAS");
        TD().DateiAntwort(x);
        Klick(speichernKnopf(E()));
        Klick(speichernKnopf(E()));  // cancelled
        const auto& a = TD().dateiAnfragen;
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
        QCOMPARE(a[3].verzeichnis, umgebung->arbeit() + "/");  // the folder of the file last saved
        QCOMPARE(a[3].dateiName, x);
    }

    // After a start with a data file the remembered name has no folder: the first save offers
    // it bare and, choosing the same file by its full name, makes no backup.
    void firstSaveAfterDataFileStart() {
        QDir().mkpath(Pfad("sub"));
        const QString datei = Pfad("sub/Kunde.KAS");
        DateiSchreiben(datei, KassenDatenKodieren(Beispiel(0)));
        Editor(32, datei);
        E().dokument().geaendertSetzen(true);
        TD().DateiAntwort(datei);
        Klick(speichernKnopf(E()));
        const auto& a = TD().dateiAnfragen;
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].dateiName, QStringLiteral("Kunde.KAS"));
        QCOMPARE(a[0].verzeichnis, QString());
        QCOMPARE(TD().piepser, 0);
        QVERIFY(!QFile::exists(Pfad("sub/Kunde.BAK")));
        QCOMPARE(E().dokument().aktuelleDatei(), datei);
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
        Editor(tasten, "vorgabe");
        const QString titel = E().windowTitle();
        for (int mal = 1; mal <= 2; ++mal) {
            FelderBelegen(Felder(Beispiel()));
            E().dokument().geaendertSetzen(true);
            Klick(speichernKnopf(E()));
            QVERIFY(!E().dokument().geaendert());
            KassenDaten erwartet = Beispiel();
            erwartet.Preis.fill(0);
            erwartet.BedPreis.fill(0);
            QCOMPARE(DateiLesen(Pfad(datei)), KassenDatenKodieren(erwartet));
            QCOMPARE(E().dokument().feld(PreisFeld(9)), NullPreis);
        }
        QCOMPARE(Eintraege(umgebung->arbeit()), QStringList{datei});
        QCOMPARE(E().windowTitle(), titel);
        QVERIFY(E().dokument().aktuelleDatei().isEmpty());
        QCOMPARE(TD().piepser, 0);
        QVERIFY(TD().meldungen.isEmpty());
    }

    // A failed save changes nothing: not the files, not the title, not the state.
    void saveFailure_data() {
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<int>("grenze");  // file size limit; 0: none
        QTest::addColumn<int>("altLaenge");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("missing folder") << "fehlt/X.KAS" << 0 << 2365 << "E/A-Fehler 103";
        QTest::newRow("folder takes no file") << "gesperrt/X.KAS" << 0 << 2365 << "E/A-Fehler 103";
        QTest::newRow("limit 1000") << "X.KAS" << 1000 << 2365 << "E/A-Fehler 101";
        // The old short file would fit as a backup, the new content does not.
        QTest::newRow("limit 2000, old short file") << "X.KAS" << 2000 << 1489 << "E/A-Fehler 101";
    }
    void saveFailure() {
        QFETCH(QString, ziel);
        QFETCH(int, grenze);
        QFETCH(int, altLaenge);
        QFETCH(QString, meldung);
        const std::string alt = altLaenge == 1489 ? KurzeBytes(Beispiel()) : KassenDatenKodieren(Beispiel());
        DateiSchreiben(Pfad("X.KAS"), alt);
        DateiSchreiben(Pfad("X.BAK"), "aelter");
        QVERIFY(QDir(umgebung->arbeit()).mkdir("gesperrt"));
        Unveraenderlich sperre(Pfad("gesperrt"));
        if (ziel.startsWith("gesperrt") && !sperre.ok) QSKIP("this file system or process cannot lock a folder");

        Editor(32);
        TD().DateiAntwort(Pfad("X.KAS"));
        Klick(ladenKnopf(E()));
        const QString titel = E().windowTitle();
        KopfTippen("NEU");
        TD().DateiAntwort(Pfad(ziel));
        {
            GroessenGrenze g(grenze ? rlim_t(grenze) : RLIM_INFINITY);
            Klick(speichernKnopf(E()));
        }
        QCOMPARE(TD().meldungen, QStringList{meldung});
        QVERIFY(E().dokument().geaendert());
        QCOMPARE(E().windowTitle(), titel);
        QCOMPARE(E().dokument().aktuelleDatei(), Pfad("X.KAS"));
        QCOMPARE(DateiLesen(Pfad("X.KAS")), alt);
        QCOMPARE(DateiLesen(Pfad("X.BAK")), std::string("aelter"));
        QCOMPARE(Eintraege(umgebung->arbeit()), (QStringList{"X.BAK", "X.KAS"}));
        QVERIFY(Eintraege(Pfad("gesperrt")).isEmpty());
    }

    // ---- The changed-data prompt ----

    void promptLooksAndKeys() {
        Editor(32);
        KopfTippen("NEU");
        TD().DateiAntwort(Pfad("L.KAS"));
        ImPrompt([] {
            Aenderungsabfrage& p = P().Abfrage();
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
        Klick(ladenKnopf(E()));
        QVERIFY(promptGesehen);
        QVERIFY(E().dokument().geaendert());  // "Daten erhalten"
        QCOMPARE(E().dokument().feld(1), std::string("NEU"));
        QCOMPARE(TD().OffeneAntworten(), 1);  // no open dialog

        // Shown again, it starts on "Daten löschen", whichever button answered last time.
        ImPrompt([] {
            QCOMPARE(QApplication::focusWidget(), loeschenKnopf(P().Abfrage()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        });
        Klick(ladenKnopf(E()));
        QVERIFY(promptGesehen);
        QVERIFY(!E().dokument().geaendert());
        QCOMPARE(TD().OffeneAntworten(), 0);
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
        const Antwort antworten[] = {{"Enter", true, false},          {"löschen", true, false},
                                     {"erhalten", false, false},      {"speichern", true, true},
                                     {"speichern abgebrochen", false, false}, {"geschlossen", false, false}};
        for (const char* befehl : {"Laden", "Ende", "Text löschen"})
            for (const Antwort& a : antworten)
                QTest::addRow("%s, %s", befehl, a.name) << QString::fromUtf8(befehl) << QString::fromUtf8(a.name)
                                                        << a.weiter << a.gespeichert;
    }
    void promptAnswers() {
        QFETCH(QString, befehl);
        QFETCH(QString, antwort);
        QFETCH(bool, weiter);
        QFETCH(bool, gespeichert);
        DateiSchreiben(Pfad("L.KAS"), KassenDatenKodieren(Beispiel()));
        Editor(32);
        KopfTippen("NEU");
        const FeldTexte vorher = E().dokument().felder();
        if (antwort.startsWith("speichern")) TD().DateiAntwort(antwort == "speichern" ? Pfad("S.KAS") : QString());
        if (befehl == "Laden") TD().DateiAntwort(Pfad("L.KAS"));
        ImPrompt([antwort] {
            Aenderungsabfrage& p = P().Abfrage();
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
        Klick(Befehl(befehl));
        QVERIFY(promptGesehen);

        QCOMPARE(QFile::exists(Pfad("S.KAS")), gespeichert);
        if (gespeichert) QCOMPARE(KassenDatenDekodieren(DateiLesen(Pfad("S.KAS")))->Kopf, std::string("NEU"));
        QCOMPARE(TD().OffeneAntworten(), befehl == "Laden" && !weiter ? 1 : 0);
        QCOMPARE(E().dokument().geaendert(), !weiter);
        QCOMPARE(E().isVisible(), befehl != "Ende" || !weiter);
        if (!weiter)
            FelderVergleichen(E().dokument().felder(), vorher);
        else if (befehl == "Laden")
            FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));
        else if (befehl == "Text löschen")
            FelderVergleichen(E().dokument().felder(), LeereFelder());
        QVERIFY(TD().meldungen.isEmpty());
    }

    // A save that fails keeps the prompt open for another answer.
    void promptStaysOpenWhenSaveFails() {
        DateiSchreiben(Pfad("L.KAS"), KassenDatenKodieren(Beispiel()));
        Editor(32);
        KopfTippen("NEU");
        TD().DateiAntwort(Pfad("fehlt/S.KAS"));
        TD().DateiAntwort(Pfad("L.KAS"));
        ImPrompt([] {
            QTest::mouseClick(speichernKnopf(P().Abfrage()), Qt::LeftButton);
            QCOMPARE(TD().meldungen, QStringList{"E/A-Fehler 103"});
            QVERIFY(P().Abfrage().isVisible());
            QVERIFY(E().dokument().geaendert());
            QTest::mouseClick(loeschenKnopf(P().Abfrage()), Qt::LeftButton);
        });
        Klick(ladenKnopf(E()));
        QVERIFY(promptGesehen);
        FelderVergleichen(E().dokument().felder(), Felder(Beispiel()));
    }

    // In default-text mode "Daten speichern" writes the default data file at once.
    void promptSavesDefaultDataFile() {
        Editor(20, "vorgabe");
        KopfTippen("NEU");
        ImPrompt([] { QTest::mouseClick(speichernKnopf(P().Abfrage()), Qt::LeftButton); });
        Klick(textLoeschenKnopf(E()));
        QVERIFY(promptGesehen);
        QCOMPARE(KassenDatenDekodieren(DateiLesen(Pfad("VORGABE.KAS")))->Kopf, std::string("NEU"));
        FelderVergleichen(E().dokument().felder(), LeereFelder());
        QVERIFY(TD().meldungen.isEmpty());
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
        P().Auswahl().show();
        QVERIFY(QTest::qWaitForWindowExposed(&P().Auswahl()));
        bool offenNachAntwort = false;
        QTimer::singleShot(0, this, [&] {
            Aktivieren();
            KopfTippen("NEU");  // the close box does not leave the field
            ImPrompt([loeschen] { QTest::mouseClick(loeschen ? loeschenKnopf(P().Abfrage()) : erhaltenKnopf(P().Abfrage()), Qt::LeftButton); });
            if (schliessfeld)
                E().close();
            else
                QTest::mouseClick(endeKnopf(E()), Qt::LeftButton);
            QCoreApplication::processEvents();
            offenNachAntwort = E().isVisible();
            if (offenNachAntwort) {
                E().dokument().geaendertSetzen(false);
                E().close();
            }
        });
        QTest::mouseClick(kassenbild(P().Auswahl(), 32), Qt::LeftButton);
        QVERIFY(promptGesehen);
        QCOMPARE(offenNachAntwort, !loeschen);
        QCOMPARE(umgebung->programmEnden, 1);
        QVERIFY(Eintraege(umgebung->arbeit()).isEmpty());  // nothing was saved
    }

    void textLoeschenClearsAllKeys() {
        Editor(20);
        Einstellungen(25, true);
        FelderBelegen(Felder(Beispiel()));
        Klick(textLoeschenKnopf(E()));
        FelderVergleichen(E().dokument().felder(), LeereFelder());
        QCOMPARE(rabattAnzeige(E().raster())->text(), QStringLiteral("0% Rabatt"));
        QCOMPARE(P().Einstellungen().werte().Prozentsatz, 0);
        QVERIFY(!E().dokument().geaendert());
    }
};

QTEST_MAIN(DatendateienTest)
#include "DatendateienTest.moc"
