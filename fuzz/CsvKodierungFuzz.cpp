// Any bytes as a CSV file whose encoding is decided: the decision is the same each time; a
// refusal names a line of the file; an accepted text gives back exactly its bytes in the
// encoding chosen; without a byte order mark it holds only Windows-1252 characters, UTF-8 is
// chosen exactly when it fits, a file is refused exactly when it mixes, and ASCII reads as
// itself; and the bytes read as Windows-1252 text
// and written as UTF-8 (with or without mark) or UTF-16 (LE, BE) read back as that text.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <cstdint>
#include <utility>
#include "Pruefen.h"
#include "core/daten/Cp1252.h"
#include "core/tabelle/CsvKodierung.h"

namespace {

const QByteArray utf8Bom = "\xEF\xBB\xBF";

bool gleich(const CsvEntschluesselt& a, const CsvEntschluesselt& b) {
    return a.kodierung == b.kodierung && a.text == b.text && a.zeile == b.zeile && a.grund == b.grund;
}

QByteArray utf16MitBom(const QString& text, QStringConverter::Encoding kodierung) {
    QStringEncoder kodierer(kodierung, QStringConverter::Flag::WriteBom);
    return kodierer.encode(text);
}

// The bytes of an accepted text in its encoding, the mark included.
QByteArray kodiert(const CsvEntschluesselt& r) {
    switch (r.kodierung) {
    case CsvKodierung::Utf8:
        return r.text.toUtf8();
    case CsvKodierung::Utf8MitBom:
        return utf8Bom + r.text.toUtf8();
    case CsvKodierung::Utf16LE:
        return utf16MitBom(r.text, QStringConverter::Utf16LE);
    case CsvKodierung::Utf16BE:
        return utf16MitBom(r.text, QStringConverter::Utf16BE);
    case CsvKodierung::Cp1252:
        return QByteArray::fromStdString(textZuCp1252(r.text));
    case CsvKodierung::Ungueltig:
        break;
    }
    return {};
}

// Line ends as the CSV reader counts them: LF, CRLF, a lone CR; counted in the bytes, an upper
// bound for UTF-16 too.
int zeilen(const QByteArray& b) { return 1 + int(b.count('\n')) + int(b.count('\r')); }

void entscheidungPruefen(const QByteArray& bytes, const CsvEntschluesselt& r) {
    pruefen(gleich(r, csvEntschluesseln(bytes)), "the decision is the same each time");
    if (r.kodierung == CsvKodierung::Ungueltig) {
        pruefen(r.text.isEmpty() && !r.grund.isEmpty(), "a refusal gives a reason and no text");
        pruefen(r.zeile >= 1 && r.zeile <= zeilen(bytes), "a refusal names a line of the file");
    } else {
        pruefen(r.zeile == 0 && r.grund.isEmpty(), "an accepted text has no reason");
        pruefen(kodiert(r) == bytes, "an accepted text gives back its bytes in the encoding chosen");
    }
    const bool bom = bytes.startsWith(utf8Bom) || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (bom) return;

    // Qt's decoder as the second opinion: it puts U+FFFD, which Windows-1252 lacks, for each
    // invalid byte and decodes the valid sequences between them.
    const QString alsUtf8 = QString::fromUtf8(bytes);
    const bool gueltig = alsUtf8.toUtf8() == bytes;
    const bool cp1252Folge = std::any_of(alsUtf8.begin(), alsUtf8.end(), [](QChar c) {
        return c.unicode() >= 0x80 && unicodeZuCp1252(c.unicode()) >= 0;
    });
    pruefen(r.kodierung == CsvKodierung::Utf8 || r.kodierung == CsvKodierung::Cp1252 ||
                r.kodierung == CsvKodierung::Ungueltig,
            "without a mark: UTF-8, Windows-1252 or refused");
    pruefen((r.kodierung == CsvKodierung::Utf8) == (gueltig && inCp1252Darstellbar(alsUtf8)),
            "UTF-8 exactly when it is valid and all of Windows-1252");
    pruefen((r.kodierung == CsvKodierung::Ungueltig) == (!gueltig && cp1252Folge),
            "refused exactly when invalid bytes and UTF-8 of Windows-1252 characters meet");
    pruefen(r.kodierung == CsvKodierung::Ungueltig || inCp1252Darstellbar(r.text),
            "without a mark an accepted text holds only Windows-1252 characters");
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; }))
        pruefen(r.kodierung == CsvKodierung::Utf8 && r.text == QString::fromLatin1(bytes), "ASCII reads as itself");
}

// The input's bytes as Windows-1252 characters, written in each encoding the reader takes.
void zeichenPruefen(const QByteArray& bytes) {
    const QString text = cp1252ZuText(bytes.toStdString());
    const std::pair<QByteArray, CsvKodierung> formen[] = {
        {text.toUtf8(), CsvKodierung::Utf8},
        {utf8Bom + text.toUtf8(), CsvKodierung::Utf8MitBom},
        {utf16MitBom(text, QStringConverter::Utf16LE), CsvKodierung::Utf16LE},
        {utf16MitBom(text, QStringConverter::Utf16BE), CsvKodierung::Utf16BE}};
    for (const auto& [form, kodierung] : formen) {
        const CsvEntschluesselt r = csvEntschluesseln(form);
        pruefen(r.kodierung == kodierung && r.text == text,
                "Windows-1252 characters in UTF-8 or UTF-16 read as themselves");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
    const QByteArray bytes(reinterpret_cast<const char*>(daten), qsizetype(groesse));
    entscheidungPruefen(bytes, csvEntschluesseln(bytes));
    zeichenPruefen(bytes);
    return 0;
}
