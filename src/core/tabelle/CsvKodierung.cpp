#include "core/tabelle/CsvKodierung.h"
#include <QStringDecoder>
#include <cstdint>
#include "core/daten/Cp1252.h"

namespace {

// Lines as the CSV reader counts them: LF, CRLF or a lone CR ends one.
template <typename Text>
int ZeileBei(const Text& t, qsizetype stelle) {
    int zeile = 1;
    for (qsizetype i = 0; i < stelle; ++i)
        if (t[i] == u'\n' || (t[i] == u'\r' && !(i + 1 < t.size() && t[i + 1] == u'\n'))) ++zeile;
    return zeile;
}

template <typename Text>
CsvEntschluesselt Ungueltig(const Text& t, qsizetype stelle, const QString& grund) {
    return {CsvKodierung::Ungueltig, {}, ZeileBei(t, stelle), grund};
}

QString ByteName(char b) { return QStringLiteral("0x") + QString::number(uint8_t(b), 16).toUpper().rightJustified(2, u'0'); }

// The length of the strict UTF-8 sequence of two or more bytes at i, 0 when none starts there,
// and its code point. Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
int Utf8Folge(const QByteArray& b, qsizetype i, char32_t& punkt) {
    const auto c = uint8_t(b[i]);
    int folge = 0;
    char32_t mindestens = 0;
    if ((c & 0xE0) == 0xC0)
        folge = 1, punkt = c & 0x1F, mindestens = 0x80;
    else if ((c & 0xF0) == 0xE0)
        folge = 2, punkt = c & 0x0F, mindestens = 0x800;
    else if ((c & 0xF8) == 0xF0)
        folge = 3, punkt = c & 0x07, mindestens = 0x10000;
    else
        return 0;
    if (b.size() - i <= folge) return 0;
    for (int j = 1; j <= folge; ++j) {
        const auto f = uint8_t(b[i + j]);
        if ((f & 0xC0) != 0x80) return 0;
        punkt = (punkt << 6) | (f & 0x3F);
    }
    if (punkt < mindestens || punkt > 0x10FFFF || (punkt >= 0xD800 && punkt <= 0xDFFF)) return 0;
    return folge + 1;
}

// Every character, a U+FEFF at the start too: QString::fromUtf8 would drop that one.
QString Utf8Text(const QByteArray& b) {
    QStringDecoder dekodierer(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return dekodierer.decode(b);
}

bool InCp1252(char32_t punkt) { return punkt <= 0xFFFF && UnicodeZuCp1252(char16_t(punkt)) >= 0; }

struct Utf8Befund {
    qsizetype ungueltigBei = -1;  // the first byte that starts no valid sequence
    bool cp1252Zeichen = false;   // a multi-byte sequence of a character in Windows-1252
    bool andereZeichen = false;   // one of a character outside it
};

Utf8Befund Utf8Pruefen(const QByteArray& b) {
    Utf8Befund r;
    for (qsizetype i = 0; i < b.size();) {
        char32_t punkt = 0;
        const int laenge = uint8_t(b[i]) < 0x80 ? 1 : Utf8Folge(b, i, punkt);
        if (laenge == 0 && r.ungueltigBei < 0) r.ungueltigBei = i;
        if (laenge > 1) (InCp1252(punkt) ? r.cp1252Zeichen : r.andereZeichen) = true;
        i += laenge == 0 ? 1 : laenge;
    }
    return r;
}

CsvEntschluesselt Utf8MitBom(const QByteArray& b) {
    const Utf8Befund befund = Utf8Pruefen(b);
    if (befund.ungueltigBei >= 0)
        return Ungueltig(b, befund.ungueltigBei,
                         QStringLiteral("Die Datei ist als UTF-8 gekennzeichnet, das Byte %1 ist aber kein UTF-8.")
                             .arg(ByteName(b[befund.ungueltigBei])));
    return {CsvKodierung::Utf8MitBom, Utf8Text(b), 0, {}};
}

CsvEntschluesselt Utf16(const QByteArray& b, CsvKodierung kodierung) {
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
        return Ungueltig(t, falsch, QStringLiteral("Die Datei ist als UTF-16 gekennzeichnet, hier steht aber kein gültiges UTF-16."));
    return {kodierung, t, 0, {}};
}

CsvEntschluesselt OhneBom(const QByteArray& b) {
    const Utf8Befund befund = Utf8Pruefen(b);
    if (befund.ungueltigBei < 0 && !befund.andereZeichen) return {CsvKodierung::Utf8, Utf8Text(b), 0, {}};
    // Windows-1252 text yields a valid sequence of a Windows-1252 character only by chance
    // ("Ã¤" for ä); a file that has such sequences as well as invalid bytes holds both.
    if (befund.ungueltigBei >= 0 && befund.cp1252Zeichen)
        return Ungueltig(b, befund.ungueltigBei,
                         QStringLiteral("Das Byte %1 ist kein UTF-8, die Datei hat aber auch UTF-8-Zeichen: weder UTF-8 "
                                        "noch Windows-1252 (gemischte Kodierung).")
                             .arg(ByteName(b[befund.ungueltigBei])));
    return {CsvKodierung::Cp1252, Cp1252ZuText(b.toStdString()), 0, {}};
}

}  // namespace

CsvEntschluesselt CsvEntschluesseln(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return Utf8MitBom(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) return Utf16(bytes.mid(2), CsvKodierung::Utf16LE);
    if (bytes.startsWith("\xFE\xFF")) return Utf16(bytes.mid(2), CsvKodierung::Utf16BE);
    return OhneBom(bytes);
}
