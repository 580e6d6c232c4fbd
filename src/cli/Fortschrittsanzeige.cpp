/*
 * Writes transfer progress to a stdio stream: phase lines always, and on a terminal also a bar
 * redrawn in place with a carriage return. m_balkenOffen records that the cursor stands on a bar
 * line, so phase and zeilenende first end it with a newline. m_letzterBalken keeps an unchanged
 * bar from being written again.
 */
#include "cli/Fortschrittsanzeige.h"
#include <algorithm>
#include "core/uebertragung/Uebertragung.h"

Fortschrittsanzeige::Fortschrittsanzeige(std::FILE* z, bool t, int k, int v)
    : m_ziel(z), m_terminal(t), m_tastenzahl(k), m_verzoegerung(v) {}

void Fortschrittsanzeige::schreiben(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), m_ziel);
    std::fflush(m_ziel);
}

void Fortschrittsanzeige::zeilenende() {
    if (!m_balkenOffen) return;
    schreiben(QStringLiteral("\n"));
    m_balkenOffen = false;
    m_letzterBalken.clear();
}

void Fortschrittsanzeige::phase(const QString& text) {
    zeilenende();
    schreiben(text + QLatin1Char('\n'));
}

void Fortschrittsanzeige::stand(int position, int maximum) {
    if (!m_terminal) return;
    const QString zeile = balken(position, maximum, m_tastenzahl, m_verzoegerung);
    if (zeile == m_letzterBalken) return;
    m_letzterBalken = zeile;
    // Clearing to the line's end: the time left may get shorter by a digit.
    schreiben(QLatin1Char('\r') + zeile + QStringLiteral("\x1b[K"));
    m_balkenOffen = true;
}

QString Fortschrittsanzeige::balken(int position, int maximum, int tastenzahl, int verzoegerung, int breite) {
    // Position 2 is the start of the data phase; the bar counts the bytes from there.
    const int gesamt = std::max(1, maximum - 2);
    const int fertig = std::clamp(position - 2, 0, gesamt);
    // The products go through 64 bits, so a large block cannot overflow int before the division.
    const int prozent = int(int64_t(fertig) * 100 / gesamt);
    const int voll = int(int64_t(fertig) * breite / gesamt);
    return QStringLiteral("[%1%2] %3 %  %4")
        .arg(QString(voll, QLatin1Char('#')), QString(breite - voll, QLatin1Char('-')))
        .arg(prozent, 3)
        .arg(restzeitText(restsekunden(position, maximum, tastenzahl, verzoegerung)));
}
