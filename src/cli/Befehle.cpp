/*
 * Implements the zeigen, export and import commands and the helpers they share. The helpers write
 * prefixed messages to stderr and results to stdout, read the type options and pick the single
 * file argument. They also load a register file with its warnings and report the results of file
 * writes. Each command returns an Ausgang code: usage problems give Aufruffehler before any data
 * is read or written, and read or write problems give Dateifehler. Import reads its table from a
 * file or standard input up to a size limit while watching the stop descriptor.
 */
#include "cli/Befehle.h"
#include <fcntl.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include "core/dateien/Dateifehler.h"
#include "core/dateien/Dateivergleich.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/daten/Datendatei.h"
#include "core/daten/KassenDaten.h"
#include "core/dokument/Kassendokument.h"
#include "core/tabelle/CsvTabelle.h"
#include "core/tabelle/Tastentabelle.h"

// Flushed at once, because the Windows console handler ends the process right after calling this.
void melden(const QString& text) {
    const QByteArray zeile = QStringLiteral("bonomat-cli: %1\n").arg(text).toUtf8();
    std::fwrite(zeile.constData(), 1, size_t(zeile.size()), stderr);
    std::fflush(stderr);
}

// True only when fwrite took every byte and the flush succeeded; a redirection onto a full disk
// gives false.
bool ausgeben(const QByteArray& utf8) {
    const size_t n = std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    return std::fflush(stdout) == 0 && n == size_t(utf8.size());
}

// --vorgabe is read as a switch. --tasten, when given, must trim to exactly 20 or 32, and the
// error quotes it untrimmed; otherwise tastenzahl keeps its default.
std::optional<Kassenwahl> kassentypLesen(const Aufruf& a) {
    Kassenwahl t;
    t.vorgabeModus = a.gesetzt(QStringLiteral("--vorgabe"));
    if (const auto w = a.wert(QStringLiteral("--tasten"))) {
        const QString s = w->trimmed();
        if (s != QLatin1String("20") && s != QLatin1String("32")) {
            melden(QStringLiteral("\"%1\" ist kein Kassentyp: --tasten nimmt 20 oder 32.").arg(*w));
            return std::nullopt;
        }
        t.tastenzahl = s.toInt();
    }
    return t;
}

// Exactly one positional argument is required. With none, the message names what is missing and
// points to the command's help; with two or more, it says the command takes only one.
std::optional<QByteArray> eineDatei(const Aufruf& a, const QString& was) {
    if (a.argumente.size() == 1) return a.argumente.front();
    melden(a.argumente.empty() ? QStringLiteral("%1 fehlt: bonomat-cli %2 --help zeigt den Aufruf.").arg(was, a.befehl)
                               : QStringLiteral("\"%1\" nimmt nur eine Datei.").arg(a.befehl));
    return std::nullopt;
}

// Type and mode are set on the document before laden. Each failing status becomes one message and
// nullopt: NichtDa is reported with the ENOENT reason, and KeineDatei with the loader's own text.
// After Ok, the two notes below warn but do not fail the read.
std::optional<Kassendatei> kassendateiLesen(const QByteArray& name, const Kassenwahl& typ) {
    Kassendokument dokument;
    dokument.typSetzen(Kassentyp::ausTastenzahl(typ.tastenzahl));
    dokument.vorgabeModusSetzen(typ.vorgabeModus);
    const Kassendokument::Ladung l = dokument.laden(name);
    const QString anzeige = QFile::decodeName(name);
    switch (l.status) {
    case DateiLesenErgebnis::Ok:
        break;
    case DateiLesenErgebnis::NichtDa:
        melden(dateifehlerZeile(anzeige, dateifehlerGrund(ENOENT)));
        return std::nullopt;
    case DateiLesenErgebnis::ZuKurz:
        melden(dateifehlerZeile(anzeige, dateiendeGrund));
        return std::nullopt;
    case DateiLesenErgebnis::KeineDatei:
        melden(l.fehlertext);
        return std::nullopt;
    case DateiLesenErgebnis::Verweigert:
    case DateiLesenErgebnis::Fehler:
        melden(dateifehlerZeile(anzeige, grundOderText(l.fehlernummer, l.fehlertext)));
        return std::nullopt;
    }
    // Read as the old layout, as the program reads it; but a long file cut short looks the same.
    if (l.laenge > qint64(kurzeSatzLaenge) && l.laenge < qint64(langeSatzLaenge))
        melden(QStringLiteral("Hinweis: %1 hat %2 Bytes und wird als altes 20-Tasten-Format gelesen.")
                   .arg(anzeige)
                   .arg(l.laenge));
    // Only a note; the file is still returned.
    if (l.zuGross)
        melden(QStringLiteral("Hinweis: %1 hält Preise außerhalb von -9999,99 bis 99999,99; sie gelten als 0,00.")
                   .arg(anzeige));
    // The fields as loaded, together with the percentage read from the file.
    return Kassendatei{dokument.felder(), l.prozent};
}

// True when the two names are different files; otherwise it reports both names and gives false.
bool ausgabeGetrennt(const QByteArray& ausgabe, const QByteArray& eingabe) {
    if (!dieselbeDatei(ausgabe, eingabe)) return true;
    melden(QStringLiteral("Die Ausgabe %1 ist dieselbe Datei wie die Eingabe %2.")
               .arg(QFile::decodeName(ausgabe), QFile::decodeName(eingabe)));
    return false;
}

// A successful write whose backup failed still counts as success and only adds a note; any other
// status is reported with its reason or text.
bool schreibergebnisMelden(const QByteArray& ziel, const SchreibErgebnis& r, const QByteArray& sicherung) {
    if (r.status == SchreibErgebnis::Ok) {
        if (r.sicherungFehlernummer)
            melden(QStringLiteral("Hinweis: ") + keineSicherung(QFile::decodeName(sicherung), r.sicherungFehlernummer));
        return true;
    }
    melden(dateifehlerZeile(QFile::decodeName(ziel), grundOderText(r.fehlernummer, r.fehlertext)));
    return false;
}

bool dateiSchreiben(const QByteArray& ziel, const QByteArray& inhalt) {
    return schreibergebnisMelden(ziel, dateiSicherSchreiben(ziel, inhalt));
}

namespace {

// A command's whole result on standard output: a full disk behind a redirection is a file error.
int nachStandardausgabe(const QByteArray& utf8) {
    // Any short write or failed flush makes the whole command a file error.
    if (ausgeben(utf8)) return Erfolg;
    melden(QStringLiteral("Die Standardausgabe nimmt nichts mehr an."));
    return Dateifehler;
}

}  // namespace

// Checks run in this order: type options, then the file argument, then the file read, so a usage
// error is reported before any file is opened.
int zeigen(const Aufruf& a) {
    const auto typ = kassentypLesen(a);
    if (!typ) return Aufruffehler;
    const auto name = eineDatei(a, QStringLiteral("Die Kassendatei"));
    if (!name) return Aufruffehler;
    const auto datei = kassendateiLesen(*name, *typ);
    if (!datei) return Dateifehler;
    return nachStandardausgabe(
        QByteArray::fromStdString(tastenTabelle(datei->felder, typ->tastenzahl, typ->vorgabeModus)));
}

// Without -o, or with "-o -", the CSV goes to standard output. A real target is compared with the
// input before anything is read: "export a.KAS -o a.KAS" gives Aufruffehler.
int exportieren(const Aufruf& a) {
    const auto typ = kassentypLesen(a);
    if (!typ) return Aufruffehler;
    const auto name = eineDatei(a, QStringLiteral("Die Kassendatei"));
    if (!name) return Aufruffehler;
    const auto ziel = a.dateiname(QStringLiteral("--ausgabe"));
    const bool inDatei = ziel && *ziel != "-";
    if (inDatei && !ausgabeGetrennt(*ziel, *name)) return Aufruffehler;
    const auto datei = kassendateiLesen(*name, *typ);
    if (!datei) return Dateifehler;
    const QByteArray csv = csvExportieren(datei->felder, typ->tastenzahl, datei->prozent);
    if (inDatei) return dateiSchreiben(*ziel, csv) ? Erfolg : Dateifehler;
    return nachStandardausgabe(csv);
}

namespace {

// Name used in messages: "-" shows as Standardeingabe.
QString eingabename(const QByteArray& name) {
    return name == "-" ? QStringLiteral("Standardeingabe") : QFile::decodeName(name);
}

// Reads to the end of the input, however slowly its writer sends and even if the descriptor came
// non-blocking from the caller; a pause is no end. At most one byte beyond the limit, so that a
// larger input shows without reading it all. The stop signals end the wait (on Windows Ctrl+C
// ends the process instead: Abbruchsignal.h).
int bisZumEndeLesen(int fd, [[maybe_unused]] int haltFd, const QByteArray& name, QByteArray& bytes) {
    char puffer[1 << 16];
    for (;;) {
#ifndef _WIN32
        // Waits on input and stop pipe with no timeout. A haltFd of -1 is ignored by poll, so
        // without the pipe only the input is watched.
        pollfd warten[2] = {{fd, POLLIN, 0}, {haltFd, POLLIN, 0}};
        if (::poll(warten, 2, -1) < 0) {
            if (errno == EINTR) continue;  // the signal's byte is seen on the next round
            break;
        }
        // Checked before reading, so a stop wins even when input is ready too; any event on the
        // pipe counts, not only readable data.
        if (warten[1].revents) {
            melden(QStringLiteral("Abgebrochen."));
            return Unterbrochen;
        }
#endif
        // Never asks for more than limit+1 bytes in total. With bytes.size() at limit-10, the read
        // asks for min(11, 65536), and one byte past the limit triggers the error below.
        const qsizetype rest = csvHoechstGroesse + 1 - bytes.size();
        const ssize_t n = ::read(fd, puffer, size_t(std::min<qsizetype>(rest, sizeof puffer)));
        // Zero bytes means the writer closed the input: the table is complete.
        if (n == 0) return Erfolg;
        // An interrupted or empty non-blocking read goes round again; on POSIX the next poll waits
        // for data.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) break;
        bytes.append(puffer, n);
        if (bytes.size() > csvHoechstGroesse) {
            melden(dateifehlerZeile(eingabename(name), QStringLiteral("Die Tabelle ist größer als 1 MiB.")));
            return Dateifehler;
        }
    }
    // Reached from a failed poll or read; errno still holds that call's error.
    melden(dateifehlerZeile(eingabename(name), dateifehlerGrund(errno)));
    return Dateifehler;
}

// The table from the file `name` exactly as spelled, or from standard input for "-".
int csvLesen(const QByteArray& name, int haltFd, QByteArray& bytes) {
    // Standard input is read as it is and not closed.
    if (name == "-") return bisZumEndeLesen(STDIN_FILENO, haltFd, name, bytes);
#ifdef _WIN32
    // Windows opens by the decoded wide name in binary mode, so CR LF bytes reach the parser
    // unchanged.
    const int fd = ::_wopen(QFile::decodeName(name).toStdWString().c_str(), _O_RDONLY | _O_BINARY);
#else
    // Elsewhere the name's bytes go to open unchanged.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
#endif
    if (fd < 0) {
        melden(dateifehlerZeile(eingabename(name), dateifehlerGrund(errno)));
        return Dateifehler;
    }
    const int ausgang = bisZumEndeLesen(fd, haltFd, name, bytes);
    ::close(fd);
    return ausgang;
}

}  // namespace

// Everything that can fail on the call itself is checked before reading: type, one input, a
// non-empty -o and a valid --rabatt. Then the target and its backup are compared with the input,
// the table is read and parsed, and only a fully parsed table is saved. Any failure before saving
// leaves the target untouched.
int importieren(const Aufruf& a, int haltFd) {
    const auto typ = kassentypLesen(a);
    if (!typ) return Aufruffehler;
    const auto name = eineDatei(a, QStringLiteral("Die CSV-Datei"));
    if (!name) return Aufruffehler;
    const auto ziel = a.dateiname(QStringLiteral("--ausgabe"));
    if (!ziel || ziel->isEmpty()) {
        melden(QStringLiteral("Die Zieldatei fehlt: -o DATEI.KAS."));
        return Aufruffehler;
    }
    CsvImportOptionen optionen;
    optionen.tastenzahl = typ->tastenzahl;
    optionen.unveraendert = a.gesetzt(QStringLiteral("--unveraendert"));
    // Parsed only when given, so zahlOption's default of 0 never replaces the one in
    // CsvImportOptionen; a given but invalid value is a usage error.
    if (a.wert(QStringLiteral("--rabatt"))) {
        QString fehler;
        const auto rabatt = zahlOption(a, QStringLiteral("--rabatt"), 0, 0, 100, fehler);
        if (!rabatt) {
            melden(fehler);
            return Aufruffehler;
        }
        optionen.rabatt = *rabatt;
    }
    // The backup is an output too: it would take the place of the table being read.
    const QByteArray sicherung = sicherungsName(*ziel);
    // Skipped for standard input, since "-" names no file that could collide.
    if (*name != "-" && (!ausgabeGetrennt(*ziel, *name) || !ausgabeGetrennt(sicherung, *name))) return Aufruffehler;
    QByteArray csv;
    // Passes on Unterbrochen or Dateifehler from reading unchanged.
    if (const int ausgang = csvLesen(*name, haltFd, csv); ausgang != Erfolg) return ausgang;
    CsvImport import = csvImportieren(csv, optionen);
    if (!import.ok) {
        // The parser's message, with row, column and reason, is prefixed with the input's name.
        melden(QStringLiteral("%1: %2").arg(eingabename(*name), import.fehler));
        return Dateifehler;
    }
    // Saved as the program saves: the record, the backup, and no prices for default data.
    Kassendokument dokument;
    dokument.felderSetzen(import.felder);
    // Default-data mode zeroes the prices after the fields are set, so the saved file holds no
    // imported prices.
    if (typ->vorgabeModus) dokument.preiseNullen();
    // The backup name goes to the report too, so a failed backup becomes a note while the save
    // still succeeds.
    return schreibergebnisMelden(*ziel, dokument.speichern(*ziel, sicherung, import.prozent), sicherung) ? Erfolg
                                                                                                         : Dateifehler;
}
