#pragma once
#include <QChar>
#include <QString>
#include <vector>

// A cell as read, quotes taken away, with the line on which it starts.
struct CsvZelle {
    QString text;
    int zeile = 0;
};

// A row of cells; `zeile` is the line on which it starts.
struct CsvZeile {
    int zeile = 0;
    std::vector<CsvZelle> zellen;
    bool leer() const;  // no cell holds more than blanks
};

// Why a row cannot be read: the 1-based line and cell of a broken quote.
struct CsvFehler {
    int zeile = 0, spalte = 0;
    QString grund;
};

// Splits a CSV text into rows of cells. The separator is that of the first line with content:
// ';' when it has one outside quotes, else ','. A quoted cell may hold separators, doubled quotes
// and line ends; a quote inside an unquoted cell is taken as a character. LF, CRLF and a lone CR
// each end a line.
class CsvLeser {
public:
    explicit CsvLeser(const QString& text);

    QChar trenner() const { return mTrenner; }
    bool amEnde() const { return m_stelle >= m_text.size(); }
    // The next row; false with `fehler` set for a broken quote.
    bool naechste(CsvZeile& zeile, CsvFehler& fehler);

private:
    bool angefuehrtLesen(QString& text);
    bool zellenende(qsizetype stelle) const;
    void zeilenendeUeberspringen();

    const QString& m_text;
    const QChar mTrenner;
    qsizetype m_stelle = 0;
    int m_zeile = 1;
};
