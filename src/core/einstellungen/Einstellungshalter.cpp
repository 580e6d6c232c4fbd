/*
 * Holds the Einstellungsstand for one run. Only setzen announces a change; the other setters
 * change the state without a signal.
 */
#include "core/einstellungen/Einstellungshalter.h"
#include <algorithm>

Einstellungshalter::Einstellungshalter(QString programmVerzeichnis)
    : m_programmVerzeichnis(std::move(programmVerzeichnis)) {}

void Einstellungshalter::setzen(const Einstellungsstand& stand) {
    m_stand = stand;
    emit geaendert(m_stand);
}

void Einstellungshalter::neuLesen() { einstellungenNeuLesen(m_programmVerzeichnis, m_stand); }

void Einstellungshalter::prozentsatzSetzen(int prozent) {
    prozent = std::clamp(prozent, 0, 100);
    if (prozent == m_stand.werte.prozentsatz) return;
    m_stand.werte.prozentsatz = prozent;
    // Only a real change marks the settings for writing. datenPfadSetzen never marks them, so a
    // new path alone causes no write.
    m_stand.geaendert = true;
}

void Einstellungshalter::datenPfadSetzen(const QString& pfad) { m_stand.werte.datenPfad = pfad; }
