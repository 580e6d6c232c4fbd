/*
 * Converts the register's key table between its field texts and CSV. Export writes a header row, a
 * Kopf row, a Rabatt row and one row per key, each eight cells wide, joined by ';', ended with
 * CRLF and led by a UTF-8 byte order mark. Import checks the size and the options, decodes the
 * bytes, and passes each non-blank row from CsvLeser to an Einleser: the first is the header,
 * which maps names to cells, and each later one is a Kopf, Rabatt or key row. The first failure
 * becomes a CsvImport with line, cell and a German message; otherwise ergebnis builds every field
 * text and fills in what the file left out.
 */
#include "core/tabelle/CsvTabelle.h"
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "core/preise/Preis.h"
#include "core/preise/Preisfeld.h"
#include "core/preise/Tastenregeln.h"
#include "core/tabelle/CsvKodierung.h"
#include "core/tabelle/CsvLeser.h"
#include "core/tabelle/CsvZellen.h"
#include "core/tabelle/Sichtbar.h"

namespace {

// The order is that of spaltenNamen and of exported rows; SpaltenZahl sizes the per-column arrays.
enum Spalte { Taste, Preis, BedPreis, Text1, Text2, Text3, Text4, Text5, SpaltenZahl };
const std::array<QString, SpaltenZahl> spaltenNamen = {
    QStringLiteral("Taste"), QStringLiteral("Preis"), QStringLiteral("BedPreis"), QStringLiteral("Text1"),
    QStringLiteral("Text2"), QStringLiteral("Text3"), QStringLiteral("Text4"),    QStringLiteral("Text5")};
// Values of the Taste cell that mark the head and discount rows; import compares them
// case-insensitively.
const QString kopfZeile = QStringLiteral("Kopf");
const QString rabattZeile = QStringLiteral("Rabatt");

// Widths of the head text and of each key text: ergebnis fills absent ones with this many blanks,
// and textLesen gets them as limits.
constexpr int kopfLaenge = 20;
constexpr int textLaenge = 12;

// ---- writing ----

// Blanks at either end would be dropped by a spreadsheet unless quoted.
QString angefuehrt(const QString& text) {
    // Of the separators, only ';' is checked, the one export writes. Doubling inner quotes and
    // wrapping keeps the text whole: a"b becomes "a""b", and ' x' becomes " x".
    const bool quoten = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                        (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoten) return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ---- reading ----

struct Fehler {
    int zeile = 0, spalte = 0;
    QString grund;
    QString spaltenName;
};

QString meldung(const Fehler& f) {
    if (f.zeile == 0) return f.grund;
    if (f.spalte == 0) return QStringLiteral("Zeile %1: %2").arg(f.zeile).arg(f.grund);
    if (f.spaltenName.isEmpty())
        return QStringLiteral("Zeile %1, Spalte %2: %3").arg(f.zeile).arg(f.spalte).arg(f.grund);
    return QStringLiteral("Zeile %1, Spalte %2 (%3): %4").arg(f.zeile).arg(f.spalte).arg(f.spaltenName, f.grund);
}

// One key's values as read; bedPreis stays empty for a blank BedPreis cell so that ergebnis can
// derive it.
struct TastenZeile {
    int zeile = 0;  // 0: no row for the key
    int32_t preis = 0;
    std::optional<int32_t> bedPreis;
    std::array<std::string, 5> texte;
};

class Einleser {
public:
    // Slot k-1 holds key k. The options are held by reference and must outlive the Einleser.
    explicit Einleser(const CsvImportOptionen& o) : m_optionen(o), m_tasten(size_t(o.tastenzahl)) {}

    // Blank cells may follow the last name but may not come before a named one: in 'Taste;;Preis'
    // m_benannt is 1 when Preis is met at index 2, so cell 2 is reported as unnamed. Each name may
    // appear once and is matched case-insensitively; only Taste is required.
    bool kopfzeileLesen(const CsvZeile& z) {
        m_spalteVon.assign(z.zellen.size(), -1);
        for (size_t j = 0; j < z.zellen.size(); ++j) {
            const QString name = z.zellen[j].text.trimmed();
            const int spalte = int(j) + 1;
            if (name.isEmpty()) continue;
            if (m_benannt < j)
                return fehlerBei(z.zeile, int(m_benannt) + 1, QStringLiteral("Die Spalte hat keinen Namen."));
            const auto* gefunden = std::find_if(spaltenNamen.begin(), spaltenNamen.end(), [&](const QString& n) {
                return n.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (gefunden == spaltenNamen.end())
                return fehlerBei(
                    z.zeile, spalte,
                    QStringLiteral("Unbekannte Spalte %1 (bekannt sind Taste, Preis, BedPreis, Text1 bis Text5).")
                        .arg(zitat(name)));
            const int s = int(gefunden - spaltenNamen.begin());
            if (m_zelleVon[s] >= 0)
                return fehlerBei(z.zeile, spalte,
                                 QStringLiteral("Die Spalte %1 steht doppelt in der Kopfzeile (schon in Spalte %2).")
                                     .arg(zitat(spaltenNamen[size_t(s)]))
                                     .arg(m_zelleVon[s] + 1));
            m_zelleVon[s] = int(j);
            m_spalteVon[j] = s;
            m_benannt = j + 1;
        }
        if (m_zelleVon[Taste] < 0)
            return fehlerBei(z.zeile, 0, QStringLiteral("Die Spalte \"Taste\" fehlt in der Kopfzeile."));
        return true;
    }

    // Dispatches on the Taste cell; after the row's own checks, no cell past the last named column
    // may hold more than blanks.
    bool datenzeileLesen(const CsvZeile& z) {
        const CsvZelle& taste = zelle(z, Taste);
        const QString art = taste.text.trimmed();
        bool gelesen = false;
        if (art.compare(kopfZeile, Qt::CaseInsensitive) == 0)
            gelesen = kopfLesen(z, taste);
        else if (art.compare(rabattZeile, Qt::CaseInsensitive) == 0)
            gelesen = rabattLesen(z, taste);
        else
            gelesen = tasteLesen(z, taste);
        if (!gelesen) return false;
        for (size_t j = m_benannt; j < z.zellen.size(); ++j)
            if (!z.zellen[j].text.trimmed().isEmpty())
                return fehlerBei(
                    z.zellen[j].zeile, int(j) + 1,
                    QStringLiteral("Die Zeile hat mehr Zellen als die Kopfzeile (%1).").arg(zitat(z.zellen[j].text)));
        return true;
    }

    CsvImport ergebnis() const {
        CsvImport r;
        r.ok = true;
        // An explicit discount in the options wins over the file's Rabatt row; with neither, the
        // discount is 0.
        r.prozent = m_optionen.rabatt ? *m_optionen.rabatt : m_rabatt.value_or(0);
        FeldTexte& f = r.felder;
        // Every field of all 32 keys is first set to zero prices and blank texts, so keys beyond
        // tastenzahl or without a row keep those values.
        f[1] = m_kopf.value_or(std::string(kopfLaenge, ' '));
        for (int k = 1; k <= 32; ++k) {
            f[size_t(preisFeld(k))] = f[size_t(bedPreisFeld(k))] = nullPreisText;
            for (int t = 1; t <= 5; ++t) f[size_t(textFeld(t, k))] = std::string(textLaenge, ' ');
        }
        for (int k = 1; k <= m_optionen.tastenzahl; ++k) {
            const TastenZeile& z = m_tasten[size_t(k - 1)];
            if (z.zeile == 0) continue;
            // Hundredths become the 8-character text, e.g. 1250 gives '   12,50'.
            f[size_t(preisFeld(k))] = preisZuText(z.preis);
            // Without one of its own, the Bed. price is what the editor writes when these digits
            // are typed into the normal price field and left.
            f[size_t(bedPreisFeld(k))] =
                z.bedPreis ? preisZuText(*z.bedPreis)
                           : *preisfeldVerlassen(Preisspalte::Normalpreis, std::to_string(z.preis), r.prozent).bedPreis;
            for (int t = 1; t <= 5; ++t) f[size_t(textFeld(t, k))] = z.texte[size_t(t - 1)];
        }
        return r;
    }

    const Fehler& fehler() const { return m_f; }
    // Always returns false so callers can return its result directly; the column name is added
    // only for a cell the header named.
    bool fehlerBei(int zeile, int spalte, const QString& grund) {
        m_f = {zeile, spalte, grund, {}};
        if (spalte > 0 && size_t(spalte - 1) < m_spalteVon.size() && m_spalteVon[size_t(spalte - 1)] >= 0)
            m_f.spaltenName = spaltenNamen[size_t(m_spalteVon[size_t(spalte - 1)])];
        return false;
    }
    // Reader errors take the same path so they also get the header's column name.
    void fehlerSetzen(const CsvFehler& fehler) { fehlerBei(fehler.zeile, fehler.spalte, fehler.grund); }

private:
    // The cell of a column in a row; an empty one on the row's line when the row is shorter
    // or the column missing.
    const CsvZelle& zelle(const CsvZeile& z, int spalte) {
        // A miss returns the single member m_leer, refilled with the row's line, so an error in a
        // short row still names that line.
        const int j = m_zelleVon[spalte];
        if (j >= 0 && size_t(j) < z.zellen.size()) return z.zellen[size_t(j)];
        m_leer = CsvZelle{{}, z.zeile};
        return m_leer;
    }
    // The 1-based cell number used in messages; an absent column gives 0, which meldung prints
    // without a cell.
    int spalteNummer(int spalte) const { return m_zelleVon[spalte] + 1; }

    // Cells that this kind of row does not use must stay empty.
    bool nurErlaubte(const CsvZeile& z, std::initializer_list<int> erlaubt, const QString& wofuer) {
        // Every column not in erlaubt is checked, absent ones too, and those read as empty and
        // pass.
        for (int s = 0; s < SpaltenZahl; ++s) {
            if (std::find(erlaubt.begin(), erlaubt.end(), s) != erlaubt.end()) continue;
            const CsvZelle& c = zelle(z, s);
            if (!c.text.trimmed().isEmpty())
                return fehlerBei(c.zeile, spalteNummer(s),
                                 QStringLiteral("%1 gehört nicht in die Zeile %2; sie hat nur %3.")
                                     .arg(zitat(c.text), zitat(zelle(z, Taste).text.trimmed()), wofuer));
        }
        return true;
    }

    // Unlike the other helpers, true here means failure: the first call only remembers the row's
    // line, and a second one records the error at the Taste cell.
    bool doppelt(std::optional<int>& frueher, const CsvZeile& z, const CsvZelle& taste, const QString& was) {
        if (!frueher) {
            frueher = z.zeile;
            return false;
        }
        fehlerBei(taste.zeile, spalteNummer(Taste),
                  QStringLiteral("%1 steht doppelt (schon in Zeile %2).").arg(was).arg(*frueher));
        return true;
    }

    bool kopfLesen(const CsvZeile& z, const CsvZelle& taste) {
        if (doppelt(m_kopfBei, z, taste, QStringLiteral("Die Zeile \"Kopf\""))) return false;
        // A Kopf row may fill only Text1, which is read with the head width instead of the key
        // width.
        if (!nurErlaubte(z, {Taste, Text1}, QStringLiteral("den Kopf in Text1"))) return false;
        const CsvZelle& c = zelle(z, Text1);
        TextGelesen t = textLesen(c.text, kopfLaenge, m_optionen.unveraendert);
        if (!t.grund.isEmpty()) return fehlerBei(c.zeile, spalteNummer(Text1), t.grund);
        m_kopf = std::move(t.text);
        return true;
    }

    bool rabattLesen(const CsvZeile& z, const CsvZelle& taste) {
        if (doppelt(m_rabattBei, z, taste, QStringLiteral("Die Zeile \"Rabatt\""))) return false;
        if (!nurErlaubte(z, {Taste, Preis}, QStringLiteral("den Prozentsatz in Preis"))) return false;
        // nurErlaubte lets an absent Preis column pass as empty, so its absence is named here.
        if (m_zelleVon[Preis] < 0)
            return fehlerBei(z.zeile, 0, QStringLiteral("Der Rabatt gehört in die Spalte \"Preis\", die fehlt."));
        const CsvZelle& c = zelle(z, Preis);
        const auto wert = ganzeZahlLesen(c.text, 100);
        if (!wert || *wert > 100)
            return fehlerBei(c.zeile, spalteNummer(Preis),
                             QStringLiteral("Der Rabatt %1 ist keine ganze Zahl von 0 bis 100.").arg(zitat(c.text)));
        m_rabatt = *wert;
        return true;
    }

    bool tasteLesen(const CsvZeile& z, const CsvZelle& taste) {
        // A key number must read as a whole number, lie from 1 to tastenzahl and not have appeared
        // before.
        const auto k = ganzeZahlLesen(taste.text, m_optionen.tastenzahl);
        if (!k)
            return fehlerBei(
                taste.zeile, spalteNummer(Taste),
                QStringLiteral("%1 ist weder eine Tastennummer noch \"Kopf\" oder \"Rabatt\".").arg(zitat(taste.text)));
        if (*k < 1 || *k > m_optionen.tastenzahl)
            return fehlerBei(taste.zeile, spalteNummer(Taste),
                             QStringLiteral("Die Taste %1 gibt es nicht (1 bis %2).")
                                 .arg(zitat(taste.text))
                                 .arg(m_optionen.tastenzahl));
        TastenZeile& t = m_tasten[size_t(*k - 1)];
        if (t.zeile != 0)
            return fehlerBei(taste.zeile, spalteNummer(Taste),
                             QStringLiteral("Die Taste %1 steht doppelt (schon in Zeile %2).").arg(*k).arg(t.zeile));
        // The key is marked before its cells are read; a later failure ends the import anyway.
        t.zeile = z.zeile;

        const CsvZelle& preis = zelle(z, Preis);
        const BetragGelesen p = betragLesen(preis.text);
        if (!p.grund.isEmpty()) return fehlerBei(preis.zeile, spalteNummer(Preis), p.grund);
        t.preis = p.hundertstel;

        const CsvZelle& bed = zelle(z, BedPreis);
        // A blank BedPreis leaves bedPreis empty; ergebnis then derives it from the price and the
        // discount.
        if (!bed.text.trimmed().isEmpty()) {
            const BetragGelesen b = betragLesen(bed.text);
            if (!b.grund.isEmpty()) return fehlerBei(bed.zeile, spalteNummer(BedPreis), b.grund);
            t.bedPreis = b.hundertstel;
        }
        // Texts 1 to 5 go to the columns Text1 to Text5 in the enum's order.
        for (int n = 0; n < 5; ++n) {
            const CsvZelle& c = zelle(z, Text1 + n);
            TextGelesen text = textLesen(c.text, textLaenge, m_optionen.unveraendert);
            if (!text.grund.isEmpty()) return fehlerBei(c.zeile, spalteNummer(Text1 + n), text.grund);
            t.texte[size_t(n)] = std::move(text.text);
        }
        return true;
    }

    const CsvImportOptionen& m_optionen;
    std::array<int, SpaltenZahl> m_zelleVon = {-1, -1, -1, -1, -1, -1, -1, -1};  // 0-based cell of a column
    std::vector<int> m_spalteVon;                                                // column of a cell, -1 for none
    size_t m_benannt = 0;                                                        // cells up to the last named column
    std::optional<int> m_kopfBei, m_rabattBei;                                   // line of the Kopf and Rabatt rows
    std::optional<std::string> m_kopf;
    std::optional<int> m_rabatt;
    std::vector<TastenZeile> m_tasten;
    CsvZelle m_leer;
    Fehler m_f;
};

// Carries the position and message into a CsvImport; only ergebnis sets ok.
CsvImport fehlschlag(const Fehler& f) {
    CsvImport r;
    r.zeile = f.zeile;
    r.spalte = f.spalte;
    r.fehler = meldung(f);
    return r;
}

}  // namespace

// Always writes the header, Kopf and Rabatt rows, then the key rows; every row has eight cells.
QByteArray csvExportieren(const FeldTexte& felder, int tastenzahl, int prozent) {
    QString csv;
    // Each cell is quoted as needed, the cells are joined by ';' and the row ends with CRLF.
    const auto zeile = [&csv](const QStringList& zellen) {
        QStringList q;
        for (const QString& z : zellen) q << angefuehrt(z);
        csv += q.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    zeile(QStringList(spaltenNamen.begin(), spaltenNamen.end()));
    // The head text goes into Text1, where kopfLesen expects it.
    zeile({kopfZeile, {}, {}, textZelle(felder[1]), {}, {}, {}, {}});
    // The percentage goes into Preis, where rabattLesen reads it.
    zeile({rabattZeile, QString::number(prozent), {}, {}, {}, {}, {}, {}});
    // Clamped so that only keys 1 to 32 are indexed; a negative count writes no key rows.
    for (int k = 1; k <= std::clamp(tastenzahl, 0, 32); ++k) {
        QStringList z{QString::number(k), betragZelle(felder[size_t(preisFeld(k))]),
                      betragZelle(felder[size_t(bedPreisFeld(k))])};
        for (int t = 1; t <= 5; ++t) z << textZelle(felder[size_t(textFeld(t, k))]);
        zeile(z);
    }
    // The BOM tells spreadsheets that the text is UTF-8 and not the system's code page.
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

CsvImport csvImportieren(const QByteArray& bytes, const CsvImportOptionen& optionen) {
    // The size, the key count and the discount are checked before any decoding.
    if (bytes.size() > csvHoechstGroesse)
        return fehlschlag(
            {0,
             0,
             QStringLiteral("Die Datei ist größer als 1 MiB; eine Tastentabelle ist nur wenige Kilobyte groß."),
             {}});
    if (optionen.tastenzahl < 1 || optionen.tastenzahl > 32)
        return fehlschlag(
            {0, 0, QStringLiteral("Eine Kasse mit %1 Tasten gibt es nicht.").arg(optionen.tastenzahl), {}});
    if (optionen.rabatt && (*optionen.rabatt < 0 || *optionen.rabatt > 100))
        return fehlschlag(
            {0, 0, QStringLiteral("Der Rabatt %1 liegt nicht zwischen 0 und 100.").arg(*optionen.rabatt), {}});

    const CsvEntschluesselt entschluesselt = csvEntschluesseln(bytes);
    // A decoding error has a line but no cell.
    if (entschluesselt.kodierung == CsvKodierung::Ungueltig)
        return fehlschlag({entschluesselt.zeile, 0, entschluesselt.grund, {}});
    CsvLeser leser(entschluesselt.text);
    Einleser einleser(optionen);
    bool kopfzeileGelesen = false;
    // The first non-blank row is taken as the header; blank rows are skipped anywhere in the file.
    while (!leser.amEnde()) {
        CsvZeile z;
        CsvFehler f;
        if (!leser.naechste(z, f)) {
            // Before the header is read, m_spalteVon is empty, so such errors carry no column
            // name.
            einleser.fehlerSetzen(f);
            return fehlschlag(einleser.fehler());
        }
        if (z.leer()) continue;
        const bool gelesen = kopfzeileGelesen ? einleser.datenzeileLesen(z) : einleser.kopfzeileLesen(z);
        if (!gelesen) return fehlschlag(einleser.fehler());
        kopfzeileGelesen = true;
    }
    // Also reached when every row is blank.
    if (!kopfzeileGelesen)
        return fehlschlag(
            {0,
             0,
             QStringLiteral(
                 "Die Datei ist leer; es fehlt die Kopfzeile Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5."),
             {}});
    return einleser.ergebnis();
}
