#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include "cli/Aufruf.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/daten/FeldTexte.h"

// The commands of bonomat-cli. Each returns its exit code and has said why on standard error.

int zeigen(const Aufruf& a);
int exportieren(const Aufruf& a);
// `haltFd` turns readable on Ctrl+C, SIGTERM or SIGHUP.
int importieren(const Aufruf& a, int haltFd);
int drucken(const Aufruf& a);
int senden(const Aufruf& a, int haltFd);
int kasseNachbilden(const Aufruf& a, int haltFd);

// A line on standard error, with the program's name in front.
void melden(const QString& text);
// Text on standard output; false when it could not be written (a full disk behind a redirection).
bool ausgeben(const QByteArray& utf8);

// The register type and layout the common options choose.
struct Kassenwahl {
    int tastenzahl = 32;
    bool vorgabeModus = false;
};
std::optional<Kassenwahl> kassentypLesen(const Aufruf& a);

// A data file read as the program reads it. A missing or unreadable file is an error: a typing
// error must never turn into blank keys.
struct Kassendatei {
    FeldTexte felder;
    int prozent = 0;
};
std::optional<Kassendatei> kassendateiLesen(const QByteArray& name, const Kassenwahl& typ);

// The single file argument of a command, or the usage error said.
std::optional<QByteArray> eineDatei(const Aufruf& a, const QString& was);
// False, having said so, when the output `ausgabe` is the very file `eingabe` (however spelled,
// linked included): writing it would destroy the input before anything is kept.
bool ausgabeGetrennt(const QByteArray& ausgabe, const QByteArray& eingabe);
// Writes `inhalt` to `ziel` without ever leaving a half file; says why when it fails.
bool dateiSchreiben(const QByteArray& ziel, const QByteArray& inhalt);
// Says why writing `ziel` failed; true when it did not. A backup `sicherung` asked for but not
// made gets a notice: the data are written, but the previous content is gone.
bool schreibergebnisMelden(const QByteArray& ziel, const SchreibErgebnis& r, const QByteArray& sicherung = {});
