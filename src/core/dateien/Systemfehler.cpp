/*
 * Turns an errno value into a message for the user. A private switch holds one German wording for
 * each common cause, and both public functions ask it first, falling back to the system's own
 * strerror text. systemfehlerSatz builds on systemfehlerText and asks the switch again only to
 * decide whether a full stop belongs at the end.
 */
#include "core/dateien/Systemfehler.h"
#include <cerrno>
#include <cstring>

namespace {

// Returns null for any number it does not word, which tells the callers to use strerror instead;
// some numbers share one wording, such as EACCES and EPERM.
const char* deutsch(int fehlernummer) {
    switch (fehlernummer) {
    case ENOENT:
        return "Datei oder Ordner nicht gefunden";
    case EACCES:
    case EPERM:
        return "Keine Berechtigung";
    case EROFS:
        return "Das Dateisystem ist schreibgeschützt";
    case ENOSPC:
#ifdef EDQUOT  // Windows has no quotas of this kind
    case EDQUOT:
#endif
        return "Der Datenträger ist voll";
    case EFBIG:
        return "Die Datei ist zu groß";
    case EISDIR:
        return "Das ist ein Ordner";
    case ENOTDIR:
        return "Ein Teil des Pfades ist kein Ordner";
    case ELOOP:
        return "Zu viele Ebenen von symbolischen Links";
    case EIO:
        return "Eingabe-/Ausgabefehler";
    case ENXIO:
        return "Kein solches Gerät oder keine solche Adresse";
    case ENODEV:
        return "Kein passendes Gerät gefunden";
    case EBUSY:
        return "Das Gerät oder die Ressource ist belegt";
#ifdef _WIN32  // only as the stand-in for a sharing violation (WindowsDatei.cpp)
    case ETXTBSY:
        return "Die Datei wird von einem anderen Programm benutzt";
#endif
    case ENAMETOOLONG:
        return "Dateiname zu lang";
    case EMFILE:
        return "Zu viele offene Dateien";
    case ENFILE:
        return "Zu viele offene Dateien im System";
    case EAGAIN:
        return "Die Ressource ist zur Zeit nicht verfügbar";
    case EINVAL:
        return "Das Argument ist ungültig";
    case ENOTTY:
        return "Unpassender IOCTL (I/O-Control) für das Gerät";
    case EINTR:
        return "Unterbrechung während des Betriebssystemaufrufs";
    case ENOMEM:
        return "Nicht genügend Hauptspeicher verfügbar";
    case ENOLCK:
        return "Keine Sperren verfügbar";
    default:
        return nullptr;
    }
}

}  // namespace

QString systemfehlerText(int fehlernummer) {
    // 0 means no error, so the text is empty rather than the system's wording for 0.
    if (fehlernummer == 0) return {};
    const char* text = deutsch(fehlernummer);
    return text ? QString::fromUtf8(text) : QString::fromLocal8Bit(std::strerror(fehlernummer));
}

QString systemfehlerSatz(int fehlernummer) {
    const QString text = systemfehlerText(fehlernummer);
    // The full stop goes only on the German wording: EACCES gives "Keine Berechtigung.", while a
    // strerror text keeps the form the system gave it.
    return deutsch(fehlernummer) ? text + QLatin1Char('.') : text;
}
