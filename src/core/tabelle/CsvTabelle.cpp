#include "core/tabelle/CsvTabelle.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "core/daten/Cp1252.h"
#include "core/preise/Preis.h"
#include "core/preise/Preisfeld.h"
#include "core/preise/Tastenregeln.h"
#include "core/tabelle/CsvKodierung.h"
#include "core/tabelle/Sichtbar.h"

namespace {

enum Spalte { Taste, Preis, BedPreis, Text1, Text2, Text3, Text4, Text5, SpaltenZahl };
const std::array<QString, SpaltenZahl> SpaltenNamen = {
    QStringLiteral("Taste"), QStringLiteral("Preis"), QStringLiteral("BedPreis"), QStringLiteral("Text1"),
    QStringLiteral("Text2"), QStringLiteral("Text3"), QStringLiteral("Text4"), QStringLiteral("Text5")};
const QString KopfZeile = QStringLiteral("Kopf");
const QString RabattZeile = QStringLiteral("Rabatt");

constexpr int KopfLaenge = 20;
constexpr int TextLaenge = 12;
constexpr int32_t HoechsterPreis = 9999900;  // 99999,00: what the editor takes
constexpr int32_t NiedrigsterPreis = -999999;  // -9999,99: what fits the price text

// ---- writing ----

// The amount that a save stores for the field, written as a spreadsheet reads it.
QString BetragText(const std::string& preisText) {
    const int64_t h = TextZuPreis(preisText);
    const int64_t betrag = h < 0 ? -h : h;
    return QStringLiteral("%1%2,%3")
        .arg(h < 0 ? QStringLiteral("-") : QString())
        .arg(betrag / 100)
        .arg(betrag % 100, 2, 10, QLatin1Char('0'));
}

// Blanks at either end would be dropped by a spreadsheet unless quoted.
QString CsvZelle(const QString& text) {
    const bool quoten = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                        (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoten) return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Whether a spreadsheet would take the text for a formula or a number, behind any number of
// apostrophes: the export puts one more before such a text and the import takes one away, so
// that every text, one that starts with "'=" too, comes back as it was.
bool FormelAnfang(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'') ++i;
    return i < text.size() && QStringView(u"=+-@\t\r").contains(text[i]);
}

QString CsvText(const std::string& feld) {
    const QString text = Cp1252ZuText(OhneEndBlanks(feld));
    return FormelAnfang(text) ? u'\'' + text : text;
}

// ---- reading ----

struct Fehler {
    int zeile = 0, spalte = 0;
    QString grund;
    QString spaltenName;
};

// The value of a cell in a message: short, and without characters that would garble it.
QString Zitat(const QString& wert) {
    constexpr qsizetype Hoechstens = 40;
    QString z = SichtbarerText(wert.left(Hoechstens));
    if (wert.size() > Hoechstens) z += QChar(0x2026);
    return QLatin1Char('"') + z + QLatin1Char('"');
}

QString Meldung(const Fehler& f) {
    if (f.zeile == 0) return f.grund;
    if (f.spalte == 0) return QStringLiteral("Zeile %1: %2").arg(f.zeile).arg(f.grund);
    if (f.spaltenName.isEmpty()) return QStringLiteral("Zeile %1, Spalte %2: %3").arg(f.zeile).arg(f.spalte).arg(f.grund);
    return QStringLiteral("Zeile %1, Spalte %2 (%3): %4").arg(f.zeile).arg(f.spalte).arg(f.spaltenName, f.grund);
}

bool IstZeilenende(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The separator of the first line with content: ';' when it has one outside quotes, else ','.
QChar TrennerErkennen(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        bool inhalt = false, inAnfuehrung = false;
        int semikolons = 0, kommas = 0;
        for (; i < n && (inAnfuehrung || !IstZeilenende(text[i])); ++i) {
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
        ++i;
    }
    return QLatin1Char(';');
}

struct Zelle {
    QString text;
    int zeile = 0;  // the line on which the cell starts
};
struct CsvZeile {
    int zeile = 0;
    std::vector<Zelle> zellen;
    bool leer() const {
        return std::all_of(zellen.begin(), zellen.end(), [](const Zelle& z) { return z.text.trimmed().isEmpty(); });
    }
};

// Splits the text into rows of cells. A quoted cell may hold separators, doubled quotes and
// line ends; a quote inside an unquoted cell is taken as a character.
class CsvLeser {
public:
    CsvLeser(const QString& text, QChar trenner) : t(text), trenner(trenner) {}

    bool amEnde() const { return i >= t.size(); }

    // The next row; false with `fehler` set for a broken quote.
    bool naechste(CsvZeile& z, Fehler& fehler) {
        z = CsvZeile{zeile, {}};
        for (;;) {
            Zelle zelle{{}, zeile};
            const int spalte = int(z.zellen.size()) + 1;
            if (i < t.size() && t[i] == QLatin1Char('"')) {
                ++i;
                if (!angefuehrtLesen(zelle.text)) {
                    fehler = {zelle.zeile, spalte, QStringLiteral("Das Anführungszeichen wird nicht geschlossen."), {}};
                    return false;
                }
                if (i < t.size() && t[i] != trenner && !IstZeilenende(t[i])) {
                    qsizetype ende = i;
                    while (ende < t.size() && t[ende] != trenner && !IstZeilenende(t[ende])) ++ende;
                    fehler = {zelle.zeile, spalte,
                              QStringLiteral("Nach dem schließenden Anführungszeichen steht noch %1.")
                                  .arg(Zitat(t.mid(i, ende - i))),
                              {}};
                    return false;
                }
            } else {
                const qsizetype anfang = i;
                while (i < t.size() && t[i] != trenner && !IstZeilenende(t[i])) ++i;
                zelle.text = t.mid(anfang, i - anfang);
            }
            z.zellen.push_back(std::move(zelle));
            if (i < t.size() && t[i] == trenner) {
                ++i;
                continue;
            }
            zeilenendeUeberspringen();
            return true;
        }
    }

private:
    // After the opening quote; false when the text ends first.
    bool angefuehrtLesen(QString& text) {
        while (i < t.size()) {
            const QChar c = t[i];
            if (c == QLatin1Char('"')) {
                if (i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                    text += c;
                    i += 2;
                    continue;
                }
                ++i;
                return true;
            }
            if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !(i + 1 < t.size() && t[i + 1] == QLatin1Char('\n'))))
                ++zeile;
            text += c;
            ++i;
        }
        return false;
    }

    void zeilenendeUeberspringen() {
        if (i >= t.size()) return;
        if (t[i] == QLatin1Char('\r') && i + 1 < t.size() && t[i + 1] == QLatin1Char('\n')) ++i;
        ++i;
        ++zeile;
    }

    const QString& t;
    const QChar trenner;
    qsizetype i = 0;
    int zeile = 1;
};

// An amount as a spreadsheet writes it: optional '-', digits, optionally ',' or '.' and one or
// two decimals. Exact in hundredths, without floating point.
struct BetragGelesen {
    int32_t hundertstel = 0;
    QString grund;  // empty when read
};

BetragGelesen BetragLesen(const QString& zelle) {
    static const QRegularExpression betrag(QStringLiteral(R"(^(-?)([0-9]+)(?:[.,]([0-9]+))?$)"));
    // Groups of three digits after points, commas, blanks or apostrophes.
    static const QRegularExpression gruppiert(
        QStringLiteral(R"(^-?[0-9]{1,3}(?:[.,' \x{00A0}\x{202F}][0-9]{3})+(?:[.,][0-9]+)?$)"));

    const QString s = zelle.trimmed();
    if (s.isEmpty()) return {};
    const QRegularExpressionMatch m = betrag.match(s);
    if (!m.hasMatch()) {
        if (gruppiert.match(s).hasMatch())
            return {0, QStringLiteral("%1 hat ein Tausendertrennzeichen; Beträge ohne schreiben (1234,50).").arg(Zitat(zelle))};
        return {0, QStringLiteral("%1 ist kein Betrag (zum Beispiel 12,50 oder -1,00 oder 12).").arg(Zitat(zelle))};
    }
    const bool negativ = !m.capturedView(1).isEmpty();
    const QString bruch = m.captured(3);
    if (bruch.size() > 2) return {0, QStringLiteral("%1 hat mehr als zwei Nachkommastellen.").arg(Zitat(zelle))};

    // Beyond seven places every amount is out of range; the cap keeps the sum exact.
    int64_t h = 0;
    for (QChar c : m.capturedView(2)) h = std::min<int64_t>(h * 10 + (c.unicode() - '0'), 100000000);
    h = h * 100 + bruch.leftJustified(2, QLatin1Char('0')).toInt();
    if (negativ) h = -h;
    if (h > HoechsterPreis) return {0, QStringLiteral("%1 ist zu groß (höchstens 99999,00).").arg(Zitat(zelle))};
    if (h < NiedrigsterPreis) return {0, QStringLiteral("%1 ist zu klein (mindestens -9999,99).").arg(Zitat(zelle))};
    return {int32_t(h), {}};
}

struct TextGelesen {
    std::string text;  // Windows-1252
    QString grund;
};

// A text cell as the field gets it: through the typing rules (upper case, umlauts spelled
// out), or unchanged. Never cut: a text that does not fit is an error.
TextGelesen TextLesen(const QString& roh, int kapazitaet, bool unveraendert) {
    const QString zelle = roh.startsWith(u'\'') && FormelAnfang(roh) ? roh.mid(1) : roh;
    TextGelesen r;
    if (zelle.isEmpty()) {
        r.text = std::string(size_t(kapazitaet), ' ');  // as a cleared field
        return r;
    }
    for (qsizetype i = 0; i < zelle.size(); ++i) {
        const QChar c = zelle[i];
        const int b = UnicodeZuCp1252(c.unicode());
        if (b < 0) {
            const bool paar = c.isHighSurrogate() && i + 1 < zelle.size() && zelle[i + 1].isLowSurrogate();
            const char32_t punkt = paar ? QChar::surrogateToUcs4(c, zelle[i + 1]) : c.unicode();
            r.grund = QStringLiteral("Das Zeichen %1 (U+%2) gibt es im Zeichensatz der Kasse (Windows-1252) nicht.")
                          .arg(Zitat(paar ? zelle.mid(i, 2) : QString(c)),
                               QStringLiteral("%1").arg(uint(punkt), 4, 16, QLatin1Char('0')).toUpper());
            return r;
        }
        if (unveraendert) {
            r.text += char(b);
            continue;
        }
        if (c.category() == QChar::Other_Control) {
            r.grund = QStringLiteral("Das Steuerzeichen U+%1 ist in Texten nicht erlaubt.")
                          .arg(QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
            return r;
        }
        r.text += TextZeichen(uint8_t(b));
    }
    if (r.text.size() > size_t(kapazitaet)) {
        const QString gesetzt = Cp1252ZuText(r.text);
        r.grund = gesetzt == zelle
                      ? QStringLiteral("%1 hat %2 Zeichen (höchstens %3).").arg(Zitat(zelle)).arg(r.text.size()).arg(kapazitaet)
                      : QStringLiteral("%1 wird zu %2, %3 Zeichen (höchstens %4).")
                            .arg(Zitat(zelle), Zitat(gesetzt))
                            .arg(r.text.size())
                            .arg(kapazitaet);
    }
    return r;
}

// A whole number written with digits only; nullopt otherwise.
std::optional<int> GanzeZahl(const QString& zelle, int hoechstens) {
    const QString s = zelle.trimmed();
    if (s.isEmpty()) return std::nullopt;
    int64_t wert = 0;
    for (QChar c : s) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return std::nullopt;
        wert = std::min<int64_t>(wert * 10 + (c.unicode() - '0'), int64_t(hoechstens) + 1);
    }
    return int(wert);
}

struct TastenZeile {
    int zeile = 0;  // 0: no row for the key
    int32_t preis = 0;
    std::optional<int32_t> bedPreis;
    std::array<std::string, 5> texte;
};

class Einleser {
public:
    explicit Einleser(const CsvImportOptionen& o) : optionen(o), tasten(size_t(o.keyCount)) {}

    bool kopfzeileLesen(const CsvZeile& z) {
        spalteVon.assign(z.zellen.size(), -1);
        for (size_t j = 0; j < z.zellen.size(); ++j) {
            const QString name = z.zellen[j].text.trimmed();
            const int spalte = int(j) + 1;
            if (name.isEmpty()) continue;
            if (benannt < j) return fehlerBei(z.zeile, int(benannt) + 1, QStringLiteral("Die Spalte hat keinen Namen."));
            const auto* gefunden = std::find_if(SpaltenNamen.begin(), SpaltenNamen.end(), [&](const QString& n) {
                return n.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (gefunden == SpaltenNamen.end())
                return fehlerBei(z.zeile, spalte,
                                 QStringLiteral("Unbekannte Spalte %1 (bekannt sind Taste, Preis, BedPreis, Text1 bis Text5).")
                                     .arg(Zitat(name)));
            const int s = int(gefunden - SpaltenNamen.begin());
            if (zelleVon[s] >= 0)
                return fehlerBei(z.zeile, spalte,
                                 QStringLiteral("Die Spalte %1 steht doppelt in der Kopfzeile (schon in Spalte %2).")
                                     .arg(Zitat(SpaltenNamen[size_t(s)]))
                                     .arg(zelleVon[s] + 1));
            zelleVon[s] = int(j);
            spalteVon[j] = s;
            benannt = j + 1;
        }
        if (zelleVon[Taste] < 0) return fehlerBei(z.zeile, 0, QStringLiteral("Die Spalte \"Taste\" fehlt in der Kopfzeile."));
        return true;
    }

    bool datenzeileLesen(const CsvZeile& z) {
        const Zelle& taste = zelle(z, Taste);
        const QString art = taste.text.trimmed();
        bool gelesen = false;
        if (art.compare(KopfZeile, Qt::CaseInsensitive) == 0)
            gelesen = kopfLesen(z, taste);
        else if (art.compare(RabattZeile, Qt::CaseInsensitive) == 0)
            gelesen = rabattLesen(z, taste);
        else
            gelesen = tasteLesen(z, taste);
        if (!gelesen) return false;
        for (size_t j = benannt; j < z.zellen.size(); ++j)
            if (!z.zellen[j].text.trimmed().isEmpty())
                return fehlerBei(z.zellen[j].zeile, int(j) + 1,
                                 QStringLiteral("Die Zeile hat mehr Zellen als die Kopfzeile (%1).").arg(Zitat(z.zellen[j].text)));
        return true;
    }

    CsvImport ergebnis() const {
        CsvImport r;
        r.ok = true;
        r.prozent = optionen.rabatt ? *optionen.rabatt : rabatt.value_or(0);
        FeldTexte& f = r.felder;
        f[1] = kopf.value_or(std::string(KopfLaenge, ' '));
        for (int k = 1; k <= 32; ++k) {
            f[size_t(PreisFeld(k))] = f[size_t(BedPreisFeld(k))] = NullPreisText;
            for (int t = 1; t <= 5; ++t) f[size_t(TextFeld(t, k))] = std::string(TextLaenge, ' ');
        }
        for (int k = 1; k <= optionen.keyCount; ++k) {
            const TastenZeile& z = tasten[size_t(k - 1)];
            if (z.zeile == 0) continue;
            f[size_t(PreisFeld(k))] = PreisZuText(z.preis);
            // Without one of its own, the Bed. price is what the editor writes when these digits
            // are typed into the normal price field and left.
            f[size_t(BedPreisFeld(k))] =
                z.bedPreis ? PreisZuText(*z.bedPreis)
                           : *preisfeldVerlassen(Preisspalte::Normalpreis, std::to_string(z.preis), r.prozent).bedPreis;
            for (int t = 1; t <= 5; ++t) f[size_t(TextFeld(t, k))] = z.texte[size_t(t - 1)];
        }
        return r;
    }

    const Fehler& fehler() const { return f; }
    bool fehlerBei(int zeile, int spalte, const QString& grund) {
        f = {zeile, spalte, grund, {}};
        if (spalte > 0 && size_t(spalte - 1) < spalteVon.size() && spalteVon[size_t(spalte - 1)] >= 0)
            f.spaltenName = SpaltenNamen[size_t(spalteVon[size_t(spalte - 1)])];
        return false;
    }
    void fehlerSetzen(const Fehler& fehler) { fehlerBei(fehler.zeile, fehler.spalte, fehler.grund); }

private:
    // The cell of a column in a row; an empty one on the row's line when the row is shorter
    // or the column missing.
    const Zelle& zelle(const CsvZeile& z, int spalte) {
        const int j = zelleVon[spalte];
        if (j >= 0 && size_t(j) < z.zellen.size()) return z.zellen[size_t(j)];
        leer = Zelle{{}, z.zeile};
        return leer;
    }
    int spalteNummer(int spalte) const { return zelleVon[spalte] + 1; }

    // Cells that this kind of row does not use must stay empty.
    bool nurErlaubte(const CsvZeile& z, std::initializer_list<int> erlaubt, const QString& wofuer) {
        for (int s = 0; s < SpaltenZahl; ++s) {
            if (std::find(erlaubt.begin(), erlaubt.end(), s) != erlaubt.end()) continue;
            const Zelle& c = zelle(z, s);
            if (!c.text.trimmed().isEmpty())
                return fehlerBei(c.zeile, spalteNummer(s),
                                 QStringLiteral("%1 gehört nicht in die Zeile %2; sie hat nur %3.")
                                     .arg(Zitat(c.text), Zitat(zelle(z, Taste).text.trimmed()), wofuer));
        }
        return true;
    }

    bool doppelt(std::optional<int>& frueher, const CsvZeile& z, const Zelle& taste, const QString& was) {
        if (!frueher) {
            frueher = z.zeile;
            return false;
        }
        fehlerBei(taste.zeile, spalteNummer(Taste), QStringLiteral("%1 steht doppelt (schon in Zeile %2).").arg(was).arg(*frueher));
        return true;
    }

    bool kopfLesen(const CsvZeile& z, const Zelle& taste) {
        if (doppelt(kopfBei, z, taste, QStringLiteral("Die Zeile \"Kopf\""))) return false;
        if (!nurErlaubte(z, {Taste, Text1}, QStringLiteral("den Kopf in Text1"))) return false;
        const Zelle& c = zelle(z, Text1);
        TextGelesen t = TextLesen(c.text, KopfLaenge, optionen.unveraendert);
        if (!t.grund.isEmpty()) return fehlerBei(c.zeile, spalteNummer(Text1), t.grund);
        kopf = std::move(t.text);
        return true;
    }

    bool rabattLesen(const CsvZeile& z, const Zelle& taste) {
        if (doppelt(rabattBei, z, taste, QStringLiteral("Die Zeile \"Rabatt\""))) return false;
        if (!nurErlaubte(z, {Taste, Preis}, QStringLiteral("den Prozentsatz in Preis"))) return false;
        if (zelleVon[Preis] < 0)
            return fehlerBei(z.zeile, 0, QStringLiteral("Der Rabatt gehört in die Spalte \"Preis\", die fehlt."));
        const Zelle& c = zelle(z, Preis);
        const auto wert = GanzeZahl(c.text, 100);
        if (!wert || *wert > 100)
            return fehlerBei(c.zeile, spalteNummer(Preis),
                             QStringLiteral("Der Rabatt %1 ist keine ganze Zahl von 0 bis 100.").arg(Zitat(c.text)));
        rabatt = *wert;
        return true;
    }

    bool tasteLesen(const CsvZeile& z, const Zelle& taste) {
        const auto k = GanzeZahl(taste.text, optionen.keyCount);
        if (!k)
            return fehlerBei(taste.zeile, spalteNummer(Taste),
                             QStringLiteral("%1 ist weder eine Tastennummer noch \"Kopf\" oder \"Rabatt\".").arg(Zitat(taste.text)));
        if (*k < 1 || *k > optionen.keyCount)
            return fehlerBei(taste.zeile, spalteNummer(Taste),
                             QStringLiteral("Die Taste %1 gibt es nicht (1 bis %2).").arg(Zitat(taste.text)).arg(optionen.keyCount));
        TastenZeile& t = tasten[size_t(*k - 1)];
        if (t.zeile != 0)
            return fehlerBei(taste.zeile, spalteNummer(Taste),
                             QStringLiteral("Die Taste %1 steht doppelt (schon in Zeile %2).").arg(*k).arg(t.zeile));
        t.zeile = z.zeile;

        const Zelle& preis = zelle(z, Preis);
        const BetragGelesen p = BetragLesen(preis.text);
        if (!p.grund.isEmpty()) return fehlerBei(preis.zeile, spalteNummer(Preis), p.grund);
        t.preis = p.hundertstel;

        const Zelle& bed = zelle(z, BedPreis);
        if (!bed.text.trimmed().isEmpty()) {
            const BetragGelesen b = BetragLesen(bed.text);
            if (!b.grund.isEmpty()) return fehlerBei(bed.zeile, spalteNummer(BedPreis), b.grund);
            t.bedPreis = b.hundertstel;
        }
        for (int n = 0; n < 5; ++n) {
            const Zelle& c = zelle(z, Text1 + n);
            TextGelesen text = TextLesen(c.text, TextLaenge, optionen.unveraendert);
            if (!text.grund.isEmpty()) return fehlerBei(c.zeile, spalteNummer(Text1 + n), text.grund);
            t.texte[size_t(n)] = std::move(text.text);
        }
        return true;
    }

    const CsvImportOptionen& optionen;
    std::array<int, SpaltenZahl> zelleVon = {-1, -1, -1, -1, -1, -1, -1, -1};  // 0-based cell of a column
    std::vector<int> spalteVon;  // column of a cell, -1 for none
    size_t benannt = 0;          // cells up to the last named column
    std::optional<int> kopfBei, rabattBei;  // line of the Kopf and Rabatt rows
    std::optional<std::string> kopf;
    std::optional<int> rabatt;
    std::vector<TastenZeile> tasten;
    Zelle leer;
    Fehler f;
};

CsvImport Fehlschlag(const Fehler& f) {
    CsvImport r;
    r.zeile = f.zeile;
    r.spalte = f.spalte;
    r.fehler = Meldung(f);
    return r;
}

}  // namespace

QByteArray CsvExportieren(const FeldTexte& felder, int keyCount, int prozent) {
    QString csv;
    const auto zeile = [&csv](const QStringList& zellen) {
        QStringList q;
        for (const QString& z : zellen) q << CsvZelle(z);
        csv += q.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    zeile(QStringList(SpaltenNamen.begin(), SpaltenNamen.end()));
    zeile({KopfZeile, {}, {}, CsvText(felder[1]), {}, {}, {}, {}});
    zeile({RabattZeile, QString::number(prozent), {}, {}, {}, {}, {}, {}});
    for (int k = 1; k <= std::clamp(keyCount, 0, 32); ++k) {
        QStringList z{QString::number(k), BetragText(felder[size_t(PreisFeld(k))]), BetragText(felder[size_t(BedPreisFeld(k))])};
        for (int t = 1; t <= 5; ++t) z << CsvText(felder[size_t(TextFeld(t, k))]);
        zeile(z);
    }
    // The BOM tells spreadsheets that the text is UTF-8 and not the system's code page.
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

CsvImport CsvImportieren(const QByteArray& bytes, const CsvImportOptionen& optionen) {
    if (bytes.size() > CsvHoechstGroesse)
        return Fehlschlag({0, 0, QStringLiteral("Die Datei ist größer als 1 MiB; eine Tastentabelle ist nur wenige Kilobyte groß."), {}});
    if (optionen.keyCount < 1 || optionen.keyCount > 32)
        return Fehlschlag({0, 0, QStringLiteral("Eine Kasse mit %1 Tasten gibt es nicht.").arg(optionen.keyCount), {}});
    if (optionen.rabatt && (*optionen.rabatt < 0 || *optionen.rabatt > 100))
        return Fehlschlag({0, 0, QStringLiteral("Der Rabatt %1 liegt nicht zwischen 0 und 100.").arg(*optionen.rabatt), {}});

    const CsvEntschluesselt entschluesselt = CsvEntschluesseln(bytes);
    if (entschluesselt.kodierung == CsvKodierung::Ungueltig)
        return Fehlschlag({entschluesselt.zeile, 0, entschluesselt.grund, {}});
    const QString& text = entschluesselt.text;
    CsvLeser leser(text, TrennerErkennen(text));
    Einleser einleser(optionen);
    bool kopfzeileGelesen = false;
    while (!leser.amEnde()) {
        CsvZeile z;
        Fehler f;
        if (!leser.naechste(z, f)) {
            einleser.fehlerSetzen(f);
            return Fehlschlag(einleser.fehler());
        }
        if (z.leer()) continue;
        const bool gelesen = kopfzeileGelesen ? einleser.datenzeileLesen(z) : einleser.kopfzeileLesen(z);
        if (!gelesen) return Fehlschlag(einleser.fehler());
        kopfzeileGelesen = true;
    }
    if (!kopfzeileGelesen)
        return Fehlschlag({0, 0, QStringLiteral("Die Datei ist leer; es fehlt die Kopfzeile Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5."), {}});
    return einleser.ergebnis();
}
