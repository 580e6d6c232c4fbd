#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>
#include <memory>
#include "cli/Befehle.h"
#include "cli/Fortschrittsanzeige.h"
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Uebertragung.h"
#include "core/uebertragung/Uebertragungsprotokoll.h"

namespace {

// How long a confirmation byte may take after the last byte of the block.
constexpr int BestaetigungsFristMs = 2000;

// "COM1".."COM4" as the program's settings mean them; anything else names the device itself.
std::string GeraetAusAngabe(const QByteArray& angabe) {
    const QString s = QString::fromLocal8Bit(angabe).trimmed();
    if (s.size() == 4 && s.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) && s[3] >= QLatin1Char('1') &&
        s[3] <= QLatin1Char('4'))
        return GeraetePfad(s[3].digitValue());
    return angabe.toStdString();
}

int TrockenSenden(const FeldTexte& felder, int keyCount, bool vorgabeModus, const QByteArray& ziel) {
    std::vector<uint8_t> bytes = SendedatenZusammenstellen(felder, keyCount, vorgabeModus);
    const size_t block = bytes.size() - 1;
    const bool fuellbyte = Sendeformat::hatFuellbyte(Kassentyp::ausTastenzahl(keyCount));
    if (fuellbyte) bytes.push_back(Sendeformat::fuellbyte);
    if (!DateiSchreiben(ziel, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))))
        return Dateifehler;
    Melden(QStringLiteral("%1 Bytes nach %2 geschrieben: Typbyte 0x%3, Datenblock %4 Bytes%5. Nichts gesendet.")
               .arg(bytes.size())
               .arg(QFile::decodeName(ziel))
               .arg(bytes[0], 2, 16, QLatin1Char('0'))
               .arg(block)
               .arg(fuellbyte ? QStringLiteral(", Füllbyte 0x%1").arg(Sendeformat::fuellbyte, 2, 16, QLatin1Char('0')) : QString()));
    return Erfolg;
}

}  // namespace

int Senden(const Aufruf& a, int haltFd) {
    const auto typ = KassentypLesen(a);
    if (!typ) return Aufruffehler;
    QString fehler;
    const auto verzoegerung = ZahlOption(a, QStringLiteral("--verzoegerung"), 1, 1, 9999, fehler);
    const auto versuche = verzoegerung ? ZahlOption(a, QStringLiteral("--versuche"), 3, 1, 99, fehler) : std::nullopt;
    if (!versuche) {
        Melden(fehler);
        return Aufruffehler;
    }
    const auto name = EineDatei(a, QStringLiteral("Die Kassendatei"));
    if (!name) return Aufruffehler;
    const auto trocken = a.Dateiname(QStringLiteral("--trocken"));
    const auto anschluss = a.Dateiname(QStringLiteral("--anschluss"));
    if (!trocken && (!anschluss || anschluss->isEmpty())) {
        Melden(QStringLiteral("Der Anschluss fehlt: --anschluss GERAET (z. B. /dev/ttyUSB0) oder --trocken AUS.bin."));
        return Aufruffehler;
    }
    if (trocken && !AusgabeGetrennt(*trocken, *name)) return Aufruffehler;
    const auto datei = KassendateiLesen(*name, *typ);
    if (!datei) return Dateifehler;
    if (trocken) return TrockenSenden(datei->felder, typ->keyCount, typ->vorgabeModus, *trocken);

    const bool ohneBestaetigung = a.Gesetzt(QStringLiteral("--ohne-bestaetigung"));
    Uebertragung::Vorgaben vorgaben;
    vorgaben.verzoegerung = *verzoegerung;
    vorgaben.geraet = GeraetAusAngabe(*anschluss);
    const QString geraet = QFile::decodeName(QByteArray::fromStdString(vorgaben.geraet));

    Fortschrittsanzeige anzeige(stderr, ::isatty(STDERR_FILENO) == 1, typ->keyCount, *verzoegerung);
    int ausgang = -1;
    auto beenden = [&](int code) {
        if (ausgang >= 0) return;
        ausgang = code;
        anzeige.Zeilenende();
        QCoreApplication::exit(code);
    };

    // Destroyed before the function returns: its thread closes the port.
    auto uebertragung = std::make_unique<Uebertragung>();
    Uebertragung* u = uebertragung.get();
    u->protokollSetzen(ProtokollPfad());
    QTimer bestaetigungsFrist;
    bestaetigungsFrist.setSingleShot(true);
    bestaetigungsFrist.setInterval(BestaetigungsFristMs);

    QObject::connect(u, &Uebertragung::anschlussGeprueft, u, [&](const QString& ursache) {
        if (ursache.isEmpty() || ausgang >= 0) return;
        anzeige.Zeilenende();
        Melden(ursache);
        beenden(Anschlussfehler);
    });
    QObject::connect(u, &Uebertragung::protokollNichtGeschrieben, u, [&](const QString& meldung) {
        anzeige.Zeilenende();
        Melden(meldung);
    });
    int maximum = 100;
    bool datenphase = false;
    QObject::connect(u, &Uebertragung::maximumGeaendert, u, [&](int m) { maximum = m; });
    QObject::connect(u, &Uebertragung::positionGeaendert, u, [&](int p) {
        if (datenphase && ausgang < 0) anzeige.Stand(p, maximum);
    });
    QObject::connect(u, &Uebertragung::phaseGeaendert, u, [&](Uebertragung::Phase phase) {
        if (ausgang >= 0) return;
        const Uebertragung::Stand s = u->stand();
        switch (phase) {
        case Uebertragung::Phase::Bereit:
        case Uebertragung::Phase::Abgebrochen: break;
        case Uebertragung::Phase::Zusammenstellen:
            if (s.versuche == 0) anzeige.Phase(QStringLiteral("Datensatz zusammenstellen"));
            break;
        case Uebertragung::Phase::Verbinden:
            anzeige.Phase(s.versuche > 1 ? QStringLiteral("Verbindung zur Kasse aufnehmen (Versuch %1 von %2)")
                                               .arg(s.versuche)
                                               .arg(*versuche)
                                         : QStringLiteral("Verbindung zur Kasse aufnehmen"));
            break;
        case Uebertragung::Phase::AntwortAbwarten: break;
        case Uebertragung::Phase::Senden:
            anzeige.Phase(QStringLiteral("Daten werden übertragen"));
            datenphase = true;
            anzeige.Stand(s.position, s.maximum);
            break;
        case Uebertragung::Phase::KeineAntwort:
            datenphase = false;
            anzeige.Phase(QStringLiteral("Kasse hat nicht geantwortet"));
            if (s.versuche < *versuche) {
                u->versuchen(datei->felder);
                break;
            }
            Melden(QStringLiteral("Die Kasse an %1 hat bei %2 Versuch%3 nicht geantwortet. Verbindungskabel prüfen, "
                                  "Kasse auf Datenübertragung stellen und grüne Summentaste drücken; im Display "
                                  "steht: -empfangsbereit-")
                       .arg(geraet)
                       .arg(s.versuche)
                       .arg(s.versuche == 1 ? QString() : QStringLiteral("en")));
            beenden(Kassenfehler);
            break;
        case Uebertragung::Phase::Fertig:
            anzeige.Stand(s.maximum, s.maximum);
            datenphase = false;
            anzeige.Phase(QStringLiteral("Daten übertragen"));
            bestaetigungsFrist.start();
            break;
        case Uebertragung::Phase::VerbindungVerloren:
            anzeige.Zeilenende();
            Melden(QStringLiteral("Die Verbindung zu %1 ist während der Übertragung abgerissen (%2 von %3 Bytes "
                                  "gesendet).")
                       .arg(geraet)
                       .arg(std::max(0, s.position - 2))
                       .arg(std::max(0, s.maximum - 2)));
            beenden(Anschlussfehler);
            break;
        }
    });
    QObject::connect(u, &Uebertragung::kasseBestaetigt, u, [&] {
        if (ausgang >= 0) return;
        bestaetigungsFrist.stop();
        anzeige.Phase(QStringLiteral("Kasse programmiert !!!"));
        beenden(Erfolg);
    });
    QObject::connect(&bestaetigungsFrist, &QTimer::timeout, u, [&] {
        if (ohneBestaetigung) {
            anzeige.Phase(QStringLiteral("Kasse programmiert ! (ohne Bestätigung der Kasse)"));
            beenden(Erfolg);
            return;
        }
        Melden(QStringLiteral("Die Kasse hat den Empfang nicht bestätigt: kein Zeichen innerhalb von 2 s nach dem "
                              "Datenblock. Mit --ohne-bestaetigung gilt die Übertragung auch so als gelungen."));
        beenden(Kassenfehler);
    });

    QSocketNotifier halt(haltFd, QSocketNotifier::Read);
    QObject::connect(&halt, &QSocketNotifier::activated, u, [&] {
        halt.setEnabled(false);
        u->abbrechen();
        anzeige.Zeilenende();
        Melden(QStringLiteral("Abgebrochen."));
        beenden(Unterbrochen);
    });

    u->aktivieren(typ->keyCount, typ->vorgabeModus, vorgaben, QFile::decodeName(*name));
    u->versuchen(datei->felder);
    const int code = QCoreApplication::exec();
    // The last log line is written after the report that ended the run: wait for the engine,
    // then hear whether it could be written.
    u->stand();
    QCoreApplication::sendPostedEvents(u);
    uebertragung.reset();
    return ausgang >= 0 ? ausgang : code;
}
