#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include "cli/Aufruf.h"
#include "core/daten/FeldTexte.h"
#include "core/dateien/SicheresSchreiben.h"

// The commands of bonomat-cli. Each returns its exit code and has said why on standard error.

int Zeigen(const Aufruf& a);
int Exportieren(const Aufruf& a);
// `haltFd` turns readable on Ctrl+C, SIGTERM or SIGHUP.
int Importieren(const Aufruf& a, int haltFd);
int Drucken(const Aufruf& a);
int Senden(const Aufruf& a, int haltFd);
int KasseNachbilden(const Aufruf& a, int haltFd);

// A line on standard error, with the program's name in front.
void Melden(const QString& text);
// Text on standard output; false when it could not be written (a full disk behind a redirection).
bool Ausgeben(const QByteArray& utf8);

// The register type and layout the common options choose.
struct Kassenwahl {
    int tastenzahl = 32;
    bool vorgabeModus = false;
};
std::optional<Kassenwahl> KassentypLesen(const Aufruf& a);

// A data file read as the program reads it. A missing or unreadable file is an error: a typing
// error must never turn into blank keys.
struct Kassendatei {
    FeldTexte felder;
    int prozent = 0;
};
std::optional<Kassendatei> KassendateiLesen(const QByteArray& name, const Kassenwahl& typ);

// The single file argument of a command, or the usage error said.
std::optional<QByteArray> EineDatei(const Aufruf& a, const QString& was);
// False, having said so, when the output `ausgabe` is the very file `eingabe` (however spelled,
// linked included): writing it would destroy the input before anything is kept.
bool AusgabeGetrennt(const QByteArray& ausgabe, const QByteArray& eingabe);
// Writes `inhalt` to `ziel` without ever leaving a half file; says why when it fails.
bool DateiSchreiben(const QByteArray& ziel, const QByteArray& inhalt);
// Says why writing `ziel` failed; true when it did not. A backup `sicherung` asked for but not
// made gets a notice: the data are written, but the previous content is gone.
bool SchreibergebnisMelden(const QByteArray& ziel, const SchreibErgebnis& r, const QByteArray& sicherung = {});
