/*
 * Splits decoded CSV text into rows by moving one cursor, m_stelle, over the referenced text,
 * while m_zeile counts physical lines so that each cell and each error carries the line it starts
 * on. The separator is chosen once, when the reader is built. naechste reads cells up to a line
 * end, using angefuehrtLesen for quoted cells and zellenende to bound unquoted ones, then steps
 * over that line end. The text must outlive the reader, which keeps only a reference to it.
 */
#include "core/tabelle/CsvLeser.h"
#include <algorithm>
#include "core/tabelle/Sichtbar.h"

namespace {

bool istZeilenende(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Quotes, blanks and separators outside quotes are not content, and a line end inside quotes does
// not end the line, so a line like ';;' is skipped. Any semicolon outside quotes wins: 'a,b;c'
// gives ';', 'a,b' gives ',', and text without content gives ';'.
QChar trennerErkennen(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        bool inhalt = false, inAnfuehrung = false;
        int semikolons = 0, kommas = 0;
        for (; i < n && (inAnfuehrung || !istZeilenende(text[i])); ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('"'))
                inAnfuehrung = !inAnfuehrung;
            else if (!inAnfuehrung && c == QLatin1Char(';'))
                ++semikolons;
            else if (!inAnfuehrung && c == QLatin1Char(','))
                ++kommas;
            else if (!c.isSpace())
                inhalt = true;
        }
        if (inhalt) return semikolons > 0 || kommas == 0 ? QLatin1Char(';') : QLatin1Char(',');
        // Steps over the line end; the LF of a CRLF then reads as a line without content.
        ++i;
    }
    return QLatin1Char(';');
}

}  // namespace

bool CsvZeile::leer() const {
    return std::all_of(zellen.begin(), zellen.end(), [](const CsvZelle& z) { return z.text.trimmed().isEmpty(); });
}

CsvLeser::CsvLeser(const QString& text) : m_text(text), mTrenner(trennerErkennen(text)) {}

bool CsvLeser::naechste(CsvZeile& z, CsvFehler& fehler) {
    const QString& t = m_text;
    z = CsvZeile{m_zeile, {}};
    for (;;) {
        // The line is taken before a quoted cell can advance m_zeile.
        CsvZelle zelle{{}, m_zeile};
        const int spalte = int(z.zellen.size()) + 1;
        if (m_stelle < t.size() && t[m_stelle] == QLatin1Char('"')) {
            ++m_stelle;
            if (!angefuehrtLesen(zelle.text)) {
                fehler = {zelle.zeile, spalte, QStringLiteral("Das Anführungszeichen wird nicht geschlossen.")};
                return false;
            }
            // Only a separator, a line end or the end of the text may follow the closing quote:
            // '"ab"c' is refused, quoting c.
            if (!zellenende(m_stelle)) {
                qsizetype ende = m_stelle;
                while (!zellenende(ende)) ++ende;
                fehler = {zelle.zeile, spalte,
                          QStringLiteral("Nach dem schließenden Anführungszeichen steht noch %1.")
                              .arg(zitat(t.mid(m_stelle, ende - m_stelle)))};
                return false;
            }
        } else {
            const qsizetype anfang = m_stelle;
            while (!zellenende(m_stelle)) ++m_stelle;
            zelle.text = t.mid(anfang, m_stelle - anfang);
        }
        z.zellen.push_back(std::move(zelle));
        // Each pass reads one cell before it looks for a separator, so an empty line gives one
        // empty cell and 'a;' gives a last empty one.
        if (m_stelle < t.size() && t[m_stelle] == mTrenner) {
            ++m_stelle;
            continue;
        }
        zeilenendeUeberspringen();
        return true;
    }
}

bool CsvLeser::zellenende(qsizetype stelle) const {
    return stelle >= m_text.size() || m_text[stelle] == mTrenner || istZeilenende(m_text[stelle]);
}

// After the opening quote; false when the text ends first.
bool CsvLeser::angefuehrtLesen(QString& text) {
    const QString& t = m_text;
    while (m_stelle < t.size()) {
        const QChar c = t[m_stelle];
        if (c == QLatin1Char('"')) {
            // A doubled quote stands for one quote: '"a""b"' reads as a"b.
            if (m_stelle + 1 < t.size() && t[m_stelle + 1] == QLatin1Char('"')) {
                text += c;
                m_stelle += 2;
                continue;
            }
            ++m_stelle;
            return true;
        }
        if (c == QLatin1Char('\n') ||
            (c == QLatin1Char('\r') && !(m_stelle + 1 < t.size() && t[m_stelle + 1] == QLatin1Char('\n'))))
            ++m_zeile;
        text += c;
        ++m_stelle;
    }
    return false;
}

void CsvLeser::zeilenendeUeberspringen() {
    if (amEnde()) return;
    if (m_text[m_stelle] == QLatin1Char('\r') && m_stelle + 1 < m_text.size() &&
        m_text[m_stelle + 1] == QLatin1Char('\n'))
        ++m_stelle;
    ++m_stelle;
    ++m_zeile;
}
