/*
 * Sends a data file to a register over a serial device, or with --trocken writes the bytes that
 * would be sent to a file instead. senden checks the options, reads the file, builds an
 * Uebertragungssitzung around an Uebertragung and runs the Qt event loop until the session ends.
 * Sendeansicht turns the session's signals into lines and a bar through Fortschrittsanzeige. On
 * the first result it stores the exit code and quits the loop. A readable haltFd, or the abort
 * hook on Windows, cancels the session.
 */
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <chrono>
#include <memory>
#include <utility>
#include "cli/Abbruchsignal.h"
#include "cli/Befehle.h"
#include "cli/Fortschrittsanzeige.h"
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Uebertragungsprotokoll.h"
#include "core/uebertragung/Uebertragungssitzung.h"
#include "core/umgebung/Programmverzeichnis.h"

namespace {

using Phase = Uebertragung::Phase;
using Ergebnis = Uebertragungssitzung::Ergebnis;

// How long a confirmation byte may take after the last byte of the block.
constexpr std::chrono::milliseconds bestaetigungsFrist{2000};

// "COM1".."COM4" as the program's settings mean them; anything else names the device itself.
std::string geraetAusAngabe(const QByteArray& angabe) {
    // The test looks at the trimmed, locally decoded text, but any other value is passed on byte
    // for byte and untrimmed; e.g. "com3" becomes device 3 through geraetePfad, while "COM5" or
    // "/dev/ttyS0" goes on unchanged.
    const QString s = QString::fromLocal8Bit(angabe).trimmed();
    if (s.size() == 4 && s.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) && s[3] >= QLatin1Char('1') &&
        s[3] <= QLatin1Char('4'))
        return geraetePfad(s[3].digitValue(), wahlDateiPfad(programmVerzeichnis()));
    return angabe.toStdString();
}

// Writes the assembled bytes, plus the fill byte when the register type has one, to ziel and
// reports the sizes; no port is opened.
int trockenSenden(const FeldTexte& felder, int tastenzahl, bool vorgabeModus, const QByteArray& ziel) {
    std::vector<uint8_t> bytes = sendedatenZusammenstellen(felder, tastenzahl, vorgabeModus);
    // The first byte is the type byte, so the block is everything after it; the count is taken
    // before the fill byte is appended.
    const size_t block = bytes.size() - 1;
    const bool fuellbyte = Sendeformat::hatFuellbyte(Kassentyp::ausTastenzahl(tastenzahl));
    if (fuellbyte) bytes.push_back(Sendeformat::fuellbyte);
    // dateiSchreiben has already said why when it fails.
    if (!dateiSchreiben(ziel, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))))
        return Dateifehler;
    // The total counts the type byte, the block and any fill byte, so with a fill byte it is the
    // block size plus two.
    melden(QStringLiteral("%1 Bytes nach %2 geschrieben: Typbyte 0x%3, Datenblock %4 Bytes%5. Nichts gesendet.")
               .arg(bytes.size())
               .arg(QFile::decodeName(ziel))
               .arg(bytes[0], 2, 16, QLatin1Char('0'))
               .arg(block)
               .arg(fuellbyte ? QStringLiteral(", Füllbyte 0x%1").arg(Sendeformat::fuellbyte, 2, 16, QLatin1Char('0'))
                              : QString()));
    return Erfolg;
}

// The command line's view of a transfer session: its phases as lines (and a bar on a
// terminal) on standard error, its result as a message and the exit code.
class Sendeansicht {
public:
    // All four connections use the session as context, so they end with it. Every handler but the
    // log notice falls silent once m_ausgang holds a code, so late signals after the result change
    // neither the output nor the exit code.
    Sendeansicht(Uebertragungssitzung& sitzung, Fortschrittsanzeige& anzeige, QString geraet)
        : m_sitzung(sitzung), m_anzeige(anzeige), mGeraet(std::move(geraet)) {
        QObject::connect(&sitzung, &Uebertragungssitzung::phaseGeaendert, &sitzung, [this](Phase p) {
            if (m_ausgang < 0) phaseZeigen(p);
        });
        QObject::connect(&sitzung, &Uebertragungssitzung::fortschrittGeaendert, &sitzung, [this](int p, int m) {
            // Progress is drawn only from Senden until KeineAntwort or Fertig, so counts reported
            // in other phases never draw a bar.
            if (m_datenphase && m_ausgang < 0) m_anzeige.stand(p, m);
        });
        QObject::connect(&sitzung, &Uebertragungssitzung::beendet, &sitzung, [this](Ergebnis e) {
            if (m_ausgang < 0) ergebnisZeigen(e);
        });
        QObject::connect(&sitzung, &Uebertragungssitzung::protokollNichtGeschrieben, &sitzung,
                         [this](const QString& m) {
                             // A log that could not be written is reported in any state, after an
                             // open bar line has been ended.
                             m_anzeige.zeilenende();
                             melden(m);
                         });
    }

    // -1 until a result has been shown.
    int ausgang() const { return m_ausgang; }

private:
    void phaseZeigen(Phase phase);
    void ergebnisZeigen(Ergebnis ergebnis);
    // Stores the code first, which silences the handlers, then ends the bar line and stops the
    // event loop with the same code.
    void beenden(int code) {
        m_ausgang = code;
        m_anzeige.zeilenende();
        QCoreApplication::exit(code);
    }

    Uebertragungssitzung& m_sitzung;
    Fortschrittsanzeige& m_anzeige;
    const QString mGeraet;
    int m_ausgang = -1;
    bool m_datenphase = false;
};

void Sendeansicht::phaseZeigen(Phase phase) {
    const Uebertragungssitzung& s = m_sitzung;
    switch (phase) {
    case Phase::Zusammenstellen:
        // Assembly is announced only while versuch() is 0, so its repeats on later attempts stay
        // silent.
        if (s.versuch() == 0) m_anzeige.phase(QStringLiteral("Datensatz zusammenstellen"));
        break;
    case Phase::Verbinden:
        // From the second attempt on, the line carries the count, e.g. "Versuch 2 von 3".
        m_anzeige.phase(s.versuch() > 1 ? QStringLiteral("Verbindung zur Kasse aufnehmen (Versuch %1 von %2)")
                                              .arg(s.versuch())
                                              .arg(s.versucheErlaubt())
                                        : QStringLiteral("Verbindung zur Kasse aufnehmen"));
        break;
    case Phase::Senden:
        m_anzeige.phase(QStringLiteral("Daten werden übertragen"));
        m_datenphase = true;
        // Draws the bar at once from the session's current counts, before the first progress
        // signal arrives.
        m_anzeige.stand(s.position(), s.maximum());
        break;
    case Phase::KeineAntwort:
        m_datenphase = false;
        m_anzeige.phase(QStringLiteral("Kasse hat nicht geantwortet"));
        break;
    case Phase::Fertig:
        // The bar is drawn full before the phase line closes it, so the last bar left on screen
        // shows 100 %.
        m_anzeige.stand(s.maximum(), s.maximum());
        m_datenphase = false;
        m_anzeige.phase(QStringLiteral("Daten übertragen"));
        break;
    // Bereit, AntwortAbwarten and any other phase print nothing.
    default:
        break;
    }
}

void Sendeansicht::ergebnisZeigen(Ergebnis ergebnis) {
    const Uebertragungssitzung& s = m_sitzung;
    // Each result maps to exactly one exit code through beenden.
    switch (ergebnis) {
    case Ergebnis::Erfolg:
        m_anzeige.phase(s.bestaetigt() ? QStringLiteral("Kasse programmiert !!!")
                                       : QStringLiteral("Kasse programmiert ! (ohne Bestätigung der Kasse)"));
        beenden(Erfolg);
        break;
    case Ergebnis::KeineAntwort:
        // The plural ending follows the attempt count: "1 Versuch", "3 Versuchen".
        melden(QStringLiteral("Die Kasse an %1 hat bei %2 Versuch%3 nicht geantwortet. Verbindungskabel prüfen, "
                              "Kasse auf Datenübertragung stellen und grüne Summentaste drücken; im Display "
                              "steht: -empfangsbereit-")
                   .arg(mGeraet)
                   .arg(s.versuch())
                   .arg(s.versuch() == 1 ? QString() : QStringLiteral("en")));
        beenden(Kassenfehler);
        break;
    case Ergebnis::VerbindungVerloren:
        m_anzeige.zeilenende();
        // The counts start at position 2, where the data phase begins, as in the bar; the max with
        // 0 keeps them from going negative before that.
        melden(QStringLiteral("Die Verbindung zu %1 ist während der Übertragung abgerissen (%2 von %3 Bytes "
                              "gesendet).")
                   .arg(mGeraet)
                   .arg(std::max(0, s.position() - 2))
                   .arg(std::max(0, s.maximum() - 2)));
        beenden(Anschlussfehler);
        break;
    case Ergebnis::Anschlussfehler:
        m_anzeige.zeilenende();
        melden(s.anschlussursache());
        beenden(Anschlussfehler);
        break;
    case Ergebnis::Unbestaetigt:
        // The 2 s in the text is bestaetigungsFrist written out; changing one means changing the
        // other.
        melden(
            QStringLiteral("Die Kasse hat den Empfang nicht bestätigt: kein Zeichen innerhalb von 2 s nach dem "
                           "Datenblock. Mit --ohne-bestaetigung gilt die Übertragung auch so als gelungen."));
        beenden(Kassenfehler);
        break;
    case Ergebnis::Abgebrochen:
        m_anzeige.zeilenende();
        melden(QStringLiteral("Abgebrochen."));
        beenden(Unterbrochen);
        break;
    }
}

}  // namespace

int senden(const Aufruf& a, int haltFd) {
    const auto typ = kassentypLesen(a);
    if (!typ) return Aufruffehler;
    QString fehler;
    const auto verzoegerung = zahlOption(a, QStringLiteral("--verzoegerung"), 1, 1, 9999, fehler);
    // --versuche is read only when --verzoegerung was valid, so fehler holds the reason of the
    // first bad option.
    const auto versuche = verzoegerung ? zahlOption(a, QStringLiteral("--versuche"), 3, 1, 99, fehler) : std::nullopt;
    if (!versuche) {
        melden(fehler);
        return Aufruffehler;
    }
    const auto name = eineDatei(a, QStringLiteral("Die Kassendatei"));
    if (!name) return Aufruffehler;
    const auto trocken = a.dateiname(QStringLiteral("--trocken"));
    const auto anschluss = a.dateiname(QStringLiteral("--anschluss"));
    // --trocken alone is enough; a real send needs a non-empty --anschluss.
    if (!trocken && (!anschluss || anschluss->isEmpty())) {
        melden(QStringLiteral("Der Anschluss fehlt: --anschluss GERAET (z. B. /dev/ttyUSB0) oder --trocken AUS.bin."));
        return Aufruffehler;
    }
    // The input is read only after the output is known to be a different file.
    if (trocken && !ausgabeGetrennt(*trocken, *name)) return Aufruffehler;
    const auto datei = kassendateiLesen(*name, *typ);
    if (!datei) return Dateifehler;
    // A dry run ends here, before any session, port or event loop exists.
    if (trocken) return trockenSenden(datei->felder, typ->tastenzahl, typ->vorgabeModus, *trocken);

    Uebertragung::Vorgaben vorgaben;
    vorgaben.verzoegerung = *verzoegerung;
    // This device string is both what gets opened and, decoded, the name shown in messages.
    vorgaben.geraet = geraetAusAngabe(*anschluss);
    auto kern = std::make_unique<Uebertragung>();
    // The log path is set on the engine before the session takes ownership of it.
    kern->protokollSetzen(protokollPfad(programmVerzeichnis()));
    // The session gets the attempt count, the confirmation deadline and whether confirmation is
    // required, which --ohne-bestaetigung turns off.
    Uebertragungssitzung sitzung(std::move(kern),
                                 {*versuche, bestaetigungsFrist, !a.gesetzt(QStringLiteral("--ohne-bestaetigung"))});
    sitzung.vorgabenSetzen(vorgaben);
    // The bar appears only when standard error is a terminal; the key count and delay feed its
    // time-left estimate.
    Fortschrittsanzeige anzeige(stderr, ::isatty(STDERR_FILENO) == 1, typ->tastenzahl, *verzoegerung);
    // The view connects in its constructor, so it must exist before starten or early phase signals
    // would go unseen.
    Sendeansicht ansicht(sitzung, anzeige, QFile::decodeName(QByteArray::fromStdString(vorgaben.geraet)));

#ifdef _WIN32
    (void)haltFd;
    beiAbbruch(&sitzung, [&] { sitzung.abbrechen(); });
#else
    QSocketNotifier halt(haltFd, QSocketNotifier::Read);
    QObject::connect(&halt, &QSocketNotifier::activated, &sitzung, [&] {
        // The notifier disables itself on the first signal, so a descriptor that stays readable
        // does not call abbrechen again and again.
        halt.setEnabled(false);
        sitzung.abbrechen();
    });
#endif

    // The session gets the fields, key count, mode and the input's name before it is started.
    sitzung.aktivieren({datei->felder, typ->tastenzahl, typ->vorgabeModus, QFile::decodeName(*name)});
    sitzung.starten();
    // exec returns when beenden calls exit, or when the loop is ended some other way.
    const int code = QCoreApplication::exec();
    sitzung.meldungenAbholen();
    // The view's code wins; the loop's own code counts only when no result was shown.
    return ansicht.ausgang() >= 0 ? ansicht.ausgang() : code;
}
