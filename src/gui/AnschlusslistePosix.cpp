/*
 * Lists every serial port Qt's QSerialPortInfo reports. Each path is passed through stabilerName,
 * and each line is shown as "path – description".
 */
#include <QFile>
#include <QSerialPortInfo>
#include <QStringList>
#include "core/uebertragung/Anschluss.h"
#include "gui/Anschlussliste.h"

namespace {

std::string pfadBytes(const QString& pfad) { return QFile::encodeName(pfad).toStdString(); }
// decodeName reverses encodeName, so the path keeps the bytes the system uses.
QString pfadText(const std::string& pfad) { return QFile::decodeName(QByteArray::fromStdString(pfad)); }

// "Hersteller Produkt, Seriennummer S (ttyUSB0)", each part only where known.
QString beschreibung(const QSerialPortInfo& info) {
    QStringList teile;
    if (!info.manufacturer().isEmpty()) teile << info.manufacturer();
    // A description equal to the manufacturer is left out, so the name does not appear twice.
    if (!info.description().isEmpty() && info.description() != info.manufacturer()) teile << info.description();
    QString text = teile.join(QLatin1Char(' '));
    if (!info.serialNumber().isEmpty())
        text +=
            (text.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Seriennummer ") + info.serialNumber();
    // Example: maker "M", product "P", serial "S" on ttyUSB0 gives "M P, Seriennummer S
    // (ttyUSB0)"; with nothing known, just "ttyUSB0".
    return text.isEmpty() ? info.portName() : text + QStringLiteral(" (") + info.portName() + QLatin1Char(')');
}

}  // namespace

std::vector<Anschlusseintrag> anschlussListe() {
    std::vector<Anschlusseintrag> liste;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // The stable name finds an adapter again on another USB socket.
        const QString pfad = pfadText(stabilerName(pfadBytes(info.systemLocation())));
        liste.push_back({pfad, pfad + QStringLiteral(" – ") + beschreibung(info)});
    }
    return liste;
}
