/*
 * Windows side of the port helpers. It names a port by its COM number and uses the path itself as
 * its stable name. For a failed opening it builds a German cause text from the failure's stage and
 * Windows error code. The port check is passed on to LeitungstreiberWindows::pruefen.
 */
#include <QString>
#include "core/uebertragung/Anschluss.h"
#include "core/uebertragung/LeitungstreiberWindows.h"

namespace {

// FormatMessageW's text without its closing full stop and line break.
std::string systemmeldung(DWORD fehler) {
    wchar_t* puffer = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address in
    // puffer, hence the cast of &puffer; LocalFree releases it.
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, fehler, 0, reinterpret_cast<wchar_t*>(&puffer), 0, nullptr);
    // n counts wchar_t; with 0, when there is no message for the code, the text becomes "Fehler"
    // with the number.
    QString text = n ? QString::fromWCharArray(puffer, int(n)) : QStringLiteral("Fehler %1").arg(fehler);
    ::LocalFree(puffer);
    // Trims any mix of trailing CR, LF, full stops and spaces, so "...found.\r\n" ends as
    // "...found" inside ursachentext's parentheses.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('.')) ||
           text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text.toStdString();
}

}  // namespace

std::string standardGeraet(int comNummer) { return "COM" + std::to_string(comNummer); }

std::string stabilerName(const std::string& pfad, const std::string& /*verzeichnis*/) { return pfad; }

std::string ursachentext(const std::string& pfad, const Oeffnungsfehler& f) {
    // Keiner and KeinTerminal are answered without the error code; Oeffnen and Gesperrt go on to
    // the code switch below.
    switch (f.stufe) {
    case Oeffnungsfehler::Keiner:
        return {};
    case Oeffnungsfehler::KeinTerminal:
        return pfad + " ist kein serieller Anschluss.";
    case Oeffnungsfehler::Oeffnen:
    case Oeffnungsfehler::Gesperrt:
        break;
    }
    switch (f.fehler) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "Anschluss " + pfad + " nicht gefunden.";
    case ERROR_ACCESS_DENIED:  // Windows opens a COM port for one opener only
    case ERROR_SHARING_VIOLATION:
        return "Anschluss " + pfad + " wird von einem anderen Programm benutzt.";
    default:
        // Any other code is shown in the system's own wording.
        return "Anschluss " + pfad + " kann nicht geöffnet werden (" + systemmeldung(DWORD(f.fehler)) + ").";
    }
}

std::string anschlussPruefen(const std::string& pfad) { return LeitungstreiberWindows::pruefen(pfad); }
