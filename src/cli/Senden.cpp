#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <unistd.h>
#include <chrono>
#include <memory>
#include <utility>
#include "core/umgebung/Programmverzeichnis.h"
#include "cli/Befehle.h"
#include "cli/Fortschrittsanzeige.h"
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Uebertragungsprotokoll.h"
#include "core/uebertragung/Uebertragungssitzung.h"

namespace {

using Phase = Uebertragung::Phase;
using Ergebnis = Uebertragungssitzung::Ergebnis;

// How long a confirmation byte may take after the last byte of the block.
constexpr std::chrono::milliseconds bestaetigungsFrist{2000};

// "COM1".."COM4" as the program's settings mean them; anything else names the device itself.
std::string GeraetAusAngabe(const QByteArray& angabe) {
    const QString s = QString::fromLocal8Bit(angabe).trimmed();
    if (s.size() == 4 && s.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) && s[3] >= QLatin1Char('1') &&
        s[3] <= QLatin1Char('4'))
        return GeraetePfad(s[3].digitValue(), wahlDateiPfad(ProgrammVerzeichnis()));
    return angabe.toStdString();
}

int TrockenSenden(const FeldTexte& felder, int tastenzahl, bool vorgabeModus, const QByteArray& ziel) {
    std::vector<uint8_t> bytes = SendedatenZusammenstellen(felder, tastenzahl, vorgabeModus);
    const size_t block = bytes.size() - 1;
    const bool fuellbyte = Sendeformat::hatFuellbyte(Kassentyp::ausTastenzahl(tastenzahl));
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

// The command line's view of a transfer session: its phases as lines (and a bar on a
// terminal) on standard error, its result as a message and the exit code.
class Sendeansicht {
public:
    Sendeansicht(Uebertragungssitzung& sitzung, Fortschrittsanzeige& anzeige, QString geraet)
        : m_sitzung(sitzung), m_anzeige(anzeige), m_geraet(std::move(geraet)) {
        QObject::connect(&sitzung, &Uebertragungssitzung::phaseGeaendert, &sitzung, [this](Phase p) {
            if (m_ausgang < 0) phaseZeigen(p);
        });
        QObject::connect(&sitzung, &Uebertragungssitzung::fortschrittGeaendert, &sitzung, [this](int p, int m) {
            if (m_datenphase && m_ausgang < 0) m_anzeige.Stand(p, m);
        });
        QObject::connect(&sitzung, &Uebertragungssitzung::beendet, &sitzung, [this](Ergebnis e) {
            if (m_ausgang < 0) ergebnisZeigen(e);
        });
        QObject::connect(&sitzung, &Uebertragungssitzung::protokollNichtGeschrieben, &sitzung, [this](const QString& m) {
            m_anzeige.Zeilenende();
            Melden(m);
        });
    }

    int ausgang() const { return m_ausgang; }

private:
    void phaseZeigen(Phase phase);
    void ergebnisZeigen(Ergebnis ergebnis);
    void beenden(int code) {
        m_ausgang = code;
        m_anzeige.Zeilenende();
        QCoreApplication::exit(code);
    }

    Uebertragungssitzung& m_sitzung;
    Fortschrittsanzeige& m_anzeige;
    const QString m_geraet;
    int m_ausgang = -1;
    bool m_datenphase = false;
};

void Sendeansicht::phaseZeigen(Phase phase) {
    const Uebertragungssitzung& s = m_sitzung;
    switch (phase) {
        case Phase::Zusammenstellen:
            if (s.versuch() == 0) m_anzeige.Phase(QStringLiteral("Datensatz zusammenstellen"));
            break;
        case Phase::Verbinden:
            m_anzeige.Phase(s.versuch() > 1 ? QStringLiteral("Verbindung zur Kasse aufnehmen (Versuch %1 von %2)")
                                                  .arg(s.versuch())
                                                  .arg(s.versucheErlaubt())
                                            : QStringLiteral("Verbindung zur Kasse aufnehmen"));
            break;
        case Phase::Senden:
            m_anzeige.Phase(QStringLiteral("Daten werden übertragen"));
            m_datenphase = true;
            m_anzeige.Stand(s.position(), s.maximum());
            break;
        case Phase::KeineAntwort:
            m_datenphase = false;
            m_anzeige.Phase(QStringLiteral("Kasse hat nicht geantwortet"));
            break;
        case Phase::Fertig:
            m_anzeige.Stand(s.maximum(), s.maximum());
            m_datenphase = false;
            m_anzeige.Phase(QStringLiteral("Daten übertragen"));
            break;
        default: break;
    }
}

void Sendeansicht::ergebnisZeigen(Ergebnis ergebnis) {
    const Uebertragungssitzung& s = m_sitzung;
    switch (ergebnis) {
        case Ergebnis::Erfolg:
            m_anzeige.Phase(s.bestaetigt() ? QStringLiteral("Kasse programmiert !!!")
                                           : QStringLiteral("Kasse programmiert ! (ohne Bestätigung der Kasse)"));
            beenden(Erfolg);
            break;
        case Ergebnis::KeineAntwort:
            Melden(QStringLiteral("Die Kasse an %1 hat bei %2 Versuch%3 nicht geantwortet. Verbindungskabel prüfen, "
                                  "Kasse auf Datenübertragung stellen und grüne Summentaste drücken; im Display "
                                  "steht: -empfangsbereit-")
                       .arg(m_geraet)
                       .arg(s.versuch())
                       .arg(s.versuch() == 1 ? QString() : QStringLiteral("en")));
            beenden(Kassenfehler);
            break;
        case Ergebnis::VerbindungVerloren:
            m_anzeige.Zeilenende();
            Melden(QStringLiteral("Die Verbindung zu %1 ist während der Übertragung abgerissen (%2 von %3 Bytes "
                                  "gesendet).")
                       .arg(m_geraet)
                       .arg(std::max(0, s.position() - 2))
                       .arg(std::max(0, s.maximum() - 2)));
            beenden(Anschlussfehler);
            break;
        case Ergebnis::Anschlussfehler:
            m_anzeige.Zeilenende();
            Melden(s.anschlussursache());
            beenden(Anschlussfehler);
            break;
        case Ergebnis::Unbestaetigt:
            Melden(QStringLiteral("Die Kasse hat den Empfang nicht bestätigt: kein Zeichen innerhalb von 2 s nach dem "
                                  "Datenblock. Mit --ohne-bestaetigung gilt die Übertragung auch so als gelungen."));
            beenden(Kassenfehler);
            break;
        case Ergebnis::Abgebrochen:
            m_anzeige.Zeilenende();
            Melden(QStringLiteral("Abgebrochen."));
            beenden(Unterbrochen);
            break;
    }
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
    if (trocken) return TrockenSenden(datei->felder, typ->tastenzahl, typ->vorgabeModus, *trocken);

    Uebertragung::Vorgaben vorgaben;
    vorgaben.verzoegerung = *verzoegerung;
    vorgaben.geraet = GeraetAusAngabe(*anschluss);
    auto kern = std::make_unique<Uebertragung>();
    kern->protokollSetzen(protokollPfad(ProgrammVerzeichnis()));
    Uebertragungssitzung sitzung(std::move(kern),
                                 {*versuche, bestaetigungsFrist, !a.Gesetzt(QStringLiteral("--ohne-bestaetigung"))});
    sitzung.vorgabenSetzen(vorgaben);
    Fortschrittsanzeige anzeige(stderr, ::isatty(STDERR_FILENO) == 1, typ->tastenzahl, *verzoegerung);
    Sendeansicht ansicht(sitzung, anzeige, QFile::decodeName(QByteArray::fromStdString(vorgaben.geraet)));

    QSocketNotifier halt(haltFd, QSocketNotifier::Read);
    QObject::connect(&halt, &QSocketNotifier::activated, &sitzung, [&] {
        halt.setEnabled(false);
        sitzung.abbrechen();
    });

    sitzung.aktivieren({datei->felder, typ->tastenzahl, typ->vorgabeModus, QFile::decodeName(*name)});
    sitzung.starten();
    const int code = QCoreApplication::exec();
    sitzung.meldungenAbholen();
    return ansicht.ausgang() >= 0 ? ansicht.ausgang() : code;
}
