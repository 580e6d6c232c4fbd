#include "core/tabelle/CsvKodierung.h"
#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include "core/daten/Cp1252.h"

namespace {

// Lines as the CSV reader counts them: LF, CRLF or a lone CR ends one.
template <typename Text>
int zeileBei(const Text& t, qsizetype stelle) {
    int zeile = 1;
    for (qsizetype i = 0; i < stelle; ++i)
        if (t[i] == u'\n' || (t[i] == u'\r' && !(i + 1 < t.size() && t[i + 1] == u'\n'))) ++zeile;
    return zeile;
}

template <typename Text>
CsvEntschluesselt ungueltig(const Text& t, qsizetype stelle, const QString& grund) {
    return {CsvKodierung::Ungueltig, {}, zeileBei(t, stelle), grund};
}

QString byteName(char b) {
    return QStringLiteral("0x") + QString::number(uint8_t(b), 16).toUpper().rightJustified(2, u'0');
}

bool inCp1252(QChar c) { return c.unicode() >= 0x80 && unicodeZuCp1252(c.unicode()) >= 0; }

// Where the bytes and the text decoded from them part: the start of the character there, which
// is the first byte that starts no valid sequence, since the decoder gives each valid sequence
// its own character.
qsizetype ersterFehler(const QByteArray& b, const QString& text) {
    const QByteArray wieder = text.toUtf8();
    const qsizetype gleich = std::mismatch(b.begin(), b.end(), wieder.begin(), wieder.end()).first - b.begin();
    qsizetype anfang = gleich;
    while (anfang > 0 && anfang < wieder.size() && (uint8_t(wieder[anfang]) & 0xC0) == 0x80) --anfang;
    return anfang;
}

struct Utf8Befund {
    QString text;                 // every character, a U+FEFF at the start too
    qsizetype ungueltigBei = -1;  // the first byte that starts no valid sequence
    bool cp1252Zeichen = false;   // a multi-byte sequence of a character in Windows-1252
    bool andereZeichen = false;   // one of a character outside it
};

// Qt's decoder judges validity as strictly as UTF-8 demands (no overlong forms, no surrogates,
// nothing above U+10FFFF; noncharacters pass) and puts one U+FFFD, which Windows-1252 lacks, for
// each byte that starts no valid sequence, so the characters it decodes around them are those
// of the valid sequences.
Utf8Befund utf8Pruefen(const QByteArray& b) {
    QStringDecoder dekodierer(QStringConverter::Utf8,
                              QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    Utf8Befund r{dekodierer.decode(b)};
    if (dekodierer.hasError()) r.ungueltigBei = ersterFehler(b, r.text);
    r.cp1252Zeichen = std::any_of(r.text.begin(), r.text.end(), [](QChar c) { return inCp1252(c); });
    r.andereZeichen =
        std::any_of(r.text.begin(), r.text.end(), [](QChar c) { return c.unicode() >= 0x80 && !inCp1252(c); });
    return r;
}

CsvEntschluesselt utf8MitBom(const QByteArray& b) {
    const Utf8Befund befund = utf8Pruefen(b);
    if (befund.ungueltigBei >= 0)
        return ungueltig(b, befund.ungueltigBei,
                         QStringLiteral("Die Datei ist als UTF-8 gekennzeichnet, das Byte %1 ist aber kein UTF-8.")
                             .arg(byteName(b[befund.ungueltigBei])));
    return {CsvKodierung::Utf8MitBom, befund.text, 0, {}};
}

CsvEntschluesselt utf16(const QByteArray& b, CsvKodierung kodierung) {
    const bool le = kodierung == CsvKodierung::Utf16LE;
    QString t;
    t.reserve(b.size() / 2);
    for (qsizetype i = 0; i + 1 < b.size(); i += 2) {
        const auto erstes = uint8_t(b[i]), zweites = uint8_t(b[i + 1]);
        t.append(QChar(char16_t(le ? erstes | zweites << 8 : erstes << 8 | zweites)));
    }
    // A surrogate without its partner, or half a unit at the end.
    qsizetype falsch = b.size() % 2 ? t.size() : -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            ++i;
        } else if (t[i].isSurrogate()) {
            falsch = i;
            break;
        }
    }
    if (falsch >= 0)
        return ungueltig(
            t, falsch,
            QStringLiteral("Die Datei ist als UTF-16 gekennzeichnet, hier steht aber kein gültiges UTF-16."));
    return {kodierung, t, 0, {}};
}

CsvEntschluesselt ohneBom(const QByteArray& b) {
    const Utf8Befund befund = utf8Pruefen(b);
    if (befund.ungueltigBei < 0 && !befund.andereZeichen) return {CsvKodierung::Utf8, befund.text, 0, {}};
    // Windows-1252 text yields a valid sequence of a Windows-1252 character only by chance
    // ("Ã¤" for ä); a file that has such sequences as well as invalid bytes holds both.
    if (befund.ungueltigBei >= 0 && befund.cp1252Zeichen)
        return ungueltig(
            b, befund.ungueltigBei,
            QStringLiteral("Das Byte %1 ist kein UTF-8, die Datei hat aber auch UTF-8-Zeichen: weder UTF-8 "
                           "noch Windows-1252 (gemischte Kodierung).")
                .arg(byteName(b[befund.ungueltigBei])));
    return {CsvKodierung::Cp1252, cp1252ZuText(b.toStdString()), 0, {}};
}

}  // namespace

CsvEntschluesselt csvEntschluesseln(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return utf8MitBom(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) return utf16(bytes.mid(2), CsvKodierung::Utf16LE);
    if (bytes.startsWith("\xFE\xFF")) return utf16(bytes.mid(2), CsvKodierung::Utf16BE);
    return ohneBom(bytes);
}
