/*
 * Converts single cells of the key table between the editor's Windows-1252 field and price texts
 * and the strings a spreadsheet writes and reads. On the way out, betragZelle turns a price text
 * into an amount with a decimal comma, and textZelle drops trailing blanks and guards formula-like
 * texts with an apostrophe. On the way in, betragLesen, textLesen and ganzeZahlLesen parse a cell
 * and report a failure as a German reason, quoted with zitat, rather than throwing. formelAnfang
 * serves both directions, so the apostrophe added on export is exactly the one the import removes.
 */
#include "core/tabelle/CsvZellen.h"
#include <QRegularExpression>
#include <algorithm>
#include "core/daten/Cp1252.h"
#include "core/preise/Preis.h"
#include "core/preise/Tastenregeln.h"
#include "core/tabelle/Sichtbar.h"

namespace {

constexpr int32_t hoechsterPreis = 9999900;    // 99999,00: what the editor takes
constexpr int32_t niedrigsterPreis = -999999;  // -9999,99: what fits the price text

// Whether a spreadsheet would take the text for a formula or a number, behind any number of
// apostrophes: the export puts one more before such a text and the import takes one away, so
// that every text, one that starts with "'=" too, comes back as it was.
bool formelAnfang(const QString& text) {
    // Counts leading apostrophes: for "''=A", i stops at 2 on '=', which gives true; a text of
    // apostrophes only runs i to the end and gives false.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'') ++i;
    return i < text.size() && QStringView(u"=+-@\t\r").contains(text[i]);
}

}  // namespace

QString betragZelle(const std::string& preisText) {
    const int64_t h = textZuPreis(preisText);
    // The sign is written apart from the digits because integer division drops it for small
    // amounts: -5 hundredths gives betrag 5, so the cell is "-0,05" and not "0,05".
    const int64_t betrag = h < 0 ? -h : h;
    return QStringLiteral("%1%2,%3")
        .arg(h < 0 ? QStringLiteral("-") : QString())
        .arg(betrag / 100)
        .arg(betrag % 100, 2, 10, QLatin1Char('0'));
}

QString textZelle(const std::string& feld) {
    const QString text = cp1252ZuText(ohneEndBlanks(feld));
    // The apostrophe is added even when the text already starts with some, so "'=x" becomes "''=x"
    // and the import's single removal gives back "'=x".
    return formelAnfang(text) ? u'\'' + text : text;
}

// Exact in hundredths, without floating point.
BetragGelesen betragLesen(const QString& zelle) {
    // The decimal part may have any length here; more than two places is turned away below with
    // its own message.
    static const QRegularExpression betrag(QStringLiteral(R"(^(-?)([0-9]+)(?:[.,]([0-9]+))?$)"));
    // Groups of three digits after points, commas, blanks or apostrophes.
    static const QRegularExpression gruppiert(
        QStringLiteral(R"(^-?[0-9]{1,3}(?:[.,' \x{00A0}\x{202F}][0-9]{3})+(?:[.,][0-9]+)?$)"));

    // The cell is trimmed so that blanks around a number are accepted, while the messages quote
    // the untrimmed cell.
    const QString s = zelle.trimmed();
    // An empty or all-blank cell gives 0 hundredths and an empty reason, so it counts as read.
    if (s.isEmpty()) return {};
    const QRegularExpressionMatch m = betrag.match(s);
    if (!m.hasMatch()) {
        // This check runs only after the plain pattern fails, to give a more specific message:
        // "1.234,50" has two separators and matches only this pattern.
        if (gruppiert.match(s).hasMatch())
            return {0, QStringLiteral("%1 hat ein Tausendertrennzeichen; Beträge ohne schreiben (1234,50).")
                           .arg(zitat(zelle))};
        return {0, QStringLiteral("%1 ist kein Betrag (zum Beispiel 12,50 oder -1,00 oder 12).").arg(zitat(zelle))};
    }
    const bool negativ = !m.capturedView(1).isEmpty();
    const QString bruch = m.captured(3);
    // "1.234" matches the plain pattern as 1 with the decimals 234, so it gets this message rather
    // than the thousands one.
    if (bruch.size() > 2) return {0, QStringLiteral("%1 hat mehr als zwei Nachkommastellen.").arg(zitat(zelle))};

    // Beyond seven places every amount is out of range; the cap keeps the sum exact.
    int64_t h = 0;
    // The cap keeps h * 100 well inside int64_t for a cell of any length, and a capped value still
    // lies above hoechsterPreis.
    for (QChar c : m.capturedView(2)) h = std::min<int64_t>(h * 10 + (c.unicode() - '0'), 100000000);
    // Padding on the right turns "5" into "50", so "12,5" gives 1200 + 50 = 1250; a missing
    // decimal part pads to "00" and adds 0.
    h = h * 100 + bruch.leftJustified(2, QLatin1Char('0')).toInt();
    // The sign is applied after the digits are summed, so "-0" and "-0,00" read as 0.
    if (negativ) h = -h;
    if (h > hoechsterPreis) return {0, QStringLiteral("%1 ist zu groß (höchstens 99999,00).").arg(zitat(zelle))};
    if (h < niedrigsterPreis) return {0, QStringLiteral("%1 ist zu klein (mindestens -9999,99).").arg(zitat(zelle))};
    return {int32_t(h), {}};
}

TextGelesen textLesen(const QString& roh, int kapazitaet, bool unveraendert) {
    // Only one apostrophe is dropped, and only when what follows it would look like a formula:
    // "'=x" becomes "=x", while "'abc" keeps its apostrophe.
    const QString zelle = roh.startsWith(u'\'') && formelAnfang(roh) ? roh.mid(1) : roh;
    TextGelesen r;
    if (zelle.isEmpty()) {
        // A cleared field is kapazitaet blanks.
        r.text = std::string(size_t(kapazitaet), ' ');  // as a cleared field
        return r;
    }
    for (qsizetype i = 0; i < zelle.size(); ++i) {
        const QChar c = zelle[i];
        // Each UTF-16 unit is mapped on its own, so a character outside the Basic Multilingual
        // Plane fails on its high surrogate; the pair is read only to name the full code point in
        // the message.
        const int b = unicodeZuCp1252(c.unicode());
        if (b < 0) {
            const bool paar = c.isHighSurrogate() && i + 1 < zelle.size() && zelle[i + 1].isLowSurrogate();
            const char32_t punkt = paar ? QChar::surrogateToUcs4(c, zelle[i + 1]) : c.unicode();
            r.grund = QStringLiteral("Das Zeichen %1 (U+%2) gibt es im Zeichensatz der Kasse (Windows-1252) nicht.")
                          .arg(zitat(paar ? zelle.mid(i, 2) : QString(c)),
                               QStringLiteral("%1").arg(uint(punkt), 4, 16, QLatin1Char('0')).toUpper());
            return r;
        }
        // With unveraendert the byte is copied as it is: no control-character check and no typing
        // rules.
        if (unveraendert) {
            r.text += char(b);
            continue;
        }
        // Under the typing rules a tab, carriage return or other control character ends the read
        // with a reason.
        if (c.category() == QChar::Other_Control) {
            r.grund = QStringLiteral("Das Steuerzeichen U+%1 ist in Texten nicht erlaubt.")
                          .arg(QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
            return r;
        }
        // The typed result can differ from the cell, so the length is checked afterwards on r.text
        // and not on the cell.
        r.text += textZeichen(uint8_t(b));
    }
    // Windows-1252 has one byte per character, so the byte count is the character count. On this
    // error r.text is returned as built, so callers must look at grund.
    if (r.text.size() > size_t(kapazitaet)) {
        const QString gesetzt = cp1252ZuText(r.text);
        // When the typing rules left the text unchanged, the message gives only the length;
        // otherwise it also shows what the text became.
        r.grund = gesetzt == zelle ? QStringLiteral("%1 hat %2 Zeichen (höchstens %3).")
                                         .arg(zitat(zelle))
                                         .arg(r.text.size())
                                         .arg(kapazitaet)
                                   : QStringLiteral("%1 wird zu %2, %3 Zeichen (höchstens %4).")
                                         .arg(zitat(zelle), zitat(gesetzt))
                                         .arg(r.text.size())
                                         .arg(kapazitaet);
    }
    return r;
}

std::optional<int> ganzeZahlLesen(const QString& zelle, int hoechstens) {
    const QString s = zelle.trimmed();
    if (s.isEmpty()) return std::nullopt;
    int64_t wert = 0;
    for (QChar c : s) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return std::nullopt;
        // Capping at hoechstens + 1 keeps a long run of digits from overflowing while still
        // marking it as out of range: with hoechstens 100, "99999" gives 101. There is no sign, so
        // "-1" gives nullopt.
        wert = std::min<int64_t>(wert * 10 + (c.unicode() - '0'), int64_t(hoechstens) + 1);
    }
    return int(wert);
}
