/*
 * Texts for refusing a file that is not regular and for a write left without its backup, the
 * reason taken from dateifehlerGrund.
 */
#include "core/dateien/SicheresSchreiben.h"
#include "core/dateien/Dateifehler.h"

QString keineNormaleDatei(const QString& name) { return QStringLiteral("%1 ist keine normale Datei.").arg(name); }

QString keineSicherung(const QString& sicherung, int fehlernummer) {
    return QStringLiteral("Keine Sicherung %1 angelegt: %2").arg(sicherung, dateifehlerGrund(fehlernummer));
}
