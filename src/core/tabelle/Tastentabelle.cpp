/*
 * Lays out the header line and the key table as aligned plain text. tastenTabelle fills one Spalte
 * per column key by key, measures each column's width, and then builds every line with zeile,
 * which pads each cell to its width with two blanks between columns. Widths are counted in QString
 * characters after escaping, and conversion to UTF-8 happens only at the end, which keeps
 * multi-byte letters from shifting the columns.
 */
#include "core/tabelle/Tastentabelle.h"
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>
#include "core/tabelle/Sichtbar.h"

namespace {

struct Spalte {
    QString titel;
    bool rechtsbuendig = false;
    std::vector<QString> werte;  // one per key

    // The title counts toward the width, so a heading is never wider than its column.
    qsizetype breite() const {
        qsizetype b = titel.size();
        for (const QString& w : werte) b = std::max(b, w.size());
        return b;
    }
};

QString zeile(const std::vector<Spalte>& spalten, const std::vector<qsizetype>& breiten,
              const std::function<QString(const Spalte&)>& zelle) {
    QString zeile;
    for (size_t i = 0; i < spalten.size(); ++i) {
        if (i > 0) zeile += QStringLiteral("  ");
        const QString text = zelle(spalten[i]);
        zeile += spalten[i].rechtsbuendig ? text.rightJustified(breiten[i]) : text.leftJustified(breiten[i]);
    }
    // Empty texts at the end of a line would otherwise leave blanks there.
    while (zeile.endsWith(QLatin1Char(' '))) zeile.chop(1);
    return zeile + QLatin1Char('\n');
}

}  // namespace

std::string tastenTabelle(const FeldTexte& felder, int tastenzahl, bool vorgabeModus) {
    // Counts outside 0..32 are clamped, so a negative count gives a table with only the header
    // line and the column titles.
    const int tasten = std::clamp(tastenzahl, 0, 32);
    std::vector<Spalte> spalten;
    spalten.push_back({QStringLiteral("Taste"), true, {}});
    if (!vorgabeModus) {
        spalten.push_back({QStringLiteral("Preis"), true, {}});
        spalten.push_back({QStringLiteral("Bed. Preis"), true, {}});
    }
    const int textZeilen = vorgabeModus ? 1 : 5;
    for (int t = 1; t <= textZeilen; ++t) spalten.push_back({QStringLiteral("Text %1").arg(t), false, {}});

    for (int k = 1; k <= tasten; ++k) {
        // s walks the columns in the order they were pushed above, skipping the price columns in
        // default-text mode; the two blocks must stay in step.
        size_t s = 0;
        spalten[s++].werte.push_back(QString::number(k));
        if (!vorgabeModus) {
            // Price texts are right-aligned in their field already; the column aligns them again.
            spalten[s++].werte.push_back(sichtbarerText(felder[size_t(preisFeld(k))]).trimmed());
            spalten[s++].werte.push_back(sichtbarerText(felder[size_t(bedPreisFeld(k))]).trimmed());
        }
        for (int t = 1; t <= textZeilen; ++t)
            spalten[s++].werte.push_back(sichtbarerText(ohneEndBlanks(felder[size_t(textFeld(t, k))])));
    }

    std::vector<qsizetype> breiten;
    for (const Spalte& s : spalten) breiten.push_back(s.breite());

    QString tabelle = QStringLiteral("Kopf: ") + sichtbarerText(ohneEndBlanks(felder[1]));
    while (tabelle.endsWith(QLatin1Char(' '))) tabelle.chop(1);
    tabelle += QStringLiteral("\n\n");
    tabelle += zeile(spalten, breiten, [](const Spalte& s) { return s.titel; });
    for (int k = 0; k < tasten; ++k)
        tabelle += zeile(spalten, breiten, [k](const Spalte& s) { return s.werte[size_t(k)]; });
    return tabelle.toStdString();
}
