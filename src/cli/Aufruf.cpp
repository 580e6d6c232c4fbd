/*
 * Parses the command line into an Aufruf. The first positional word must be a known command, and
 * it fixes which options are accepted after it. Later words become arguments, and options, matched
 * by long or short name, become switches or raw byte values that are decoded only when read
 * through wert. Parsing stops at the first problem with one message. The file also checks numeric
 * option values and holds the help texts for the tool and for each command.
 */
#include "cli/Aufruf.h"
#include <QFile>

namespace {

// --tasten takes a value and is in the option list of all six commands.
const OptionBeschreibung tasten{QStringLiteral("--tasten"), {}, true};
// --vorgabe is a switch; zeigen, import, senden and kasse accept it, export and drucken do not.
const OptionBeschreibung vorgabe{QStringLiteral("--vorgabe"), {}, false};

}  // namespace

// Decodes the stored bytes with the local 8-bit codec. A switch is kept in schalter, not werte, so
// asking for one here gives nullopt like an absent option.
std::optional<QString> Aufruf::wert(const QString& name) const {
    const auto roh = dateiname(name);
    if (!roh) return std::nullopt;
    return QString::fromLocal8Bit(*roh);
}

// Looked up by long name only, because aufrufLesen files a short spelling such as -o under
// --ausgabe.
std::optional<QByteArray> Aufruf::dateiname(const QString& name) const {
    auto it = werte.find(name);
    if (it == werte.end()) return std::nullopt;
    return it->second;
}

// Exact, case-sensitive match against the six command words; the list is built on the first call.
bool bekannterBefehl(const QString& befehl) {
    static const QStringList befehle = {QStringLiteral("zeigen"), QStringLiteral("export"),  QStringLiteral("import"),
                                        QStringLiteral("senden"), QStringLiteral("drucken"), QStringLiteral("kasse")};
    return befehle.contains(befehl);
}

// Each command's accepted options; the short name is empty except -o for --ausgabe. Until a
// command is read, aufrufLesen holds an empty list. So no option is valid before the command
// except --, -h, --help and --version, which it checks by hand.
std::vector<OptionBeschreibung> befehlsOptionen(const QString& befehl) {
    if (befehl == QLatin1String("zeigen")) return {tasten, vorgabe};
    if (befehl == QLatin1String("export")) return {tasten, {QStringLiteral("--ausgabe"), QStringLiteral("-o"), true}};
    if (befehl == QLatin1String("import"))
        return {tasten,
                vorgabe,
                {QStringLiteral("--ausgabe"), QStringLiteral("-o"), true},
                {QStringLiteral("--rabatt"), {}, true},
                {QStringLiteral("--unveraendert"), {}, false}};
    if (befehl == QLatin1String("senden"))
        return {tasten,
                vorgabe,
                {QStringLiteral("--anschluss"), {}, true},
                {QStringLiteral("--verzoegerung"), {}, true},
                {QStringLiteral("--versuche"), {}, true},
                {QStringLiteral("--trocken"), {}, true},
                {QStringLiteral("--ohne-bestaetigung"), {}, false}};
    if (befehl == QLatin1String("drucken"))
        return {tasten, {QStringLiteral("--pdf"), {}, true}, {QStringLiteral("--fuenf-texte"), {}, false}};
    if (befehl == QLatin1String("kasse"))
        return {tasten,
                vorgabe,
                {QStringLiteral("--verzoegerung"), {}, true},
                {QStringLiteral("--link"), {}, true},
                {QStringLiteral("--anschluss"), {}, true}};
    return {};
}

// Single pass over argv from index 1 that stops at the first error and returns the partly filled
// Aufruf with it; an empty fehler means success. After the command, words and options may be mixed
// in any order.
AufrufErgebnis aufrufLesen(int argc, char** argv) {
    AufrufErgebnis e;
    Aufruf& a = e.aufruf;
    std::vector<OptionBeschreibung> optionen;
    bool nurArgumente = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray roh(argv[i]);
        const QString text = QString::fromLocal8Bit(roh);
        // Positional: anything after --, any word not starting with '-', and a lone "-". So in
        // "import - -o x.KAS" the - is the file.
        if (nurArgumente || !text.startsWith(QLatin1Char('-')) || text == QLatin1String("-")) {
            // The first positional word becomes the command and loads its options; after --, no
            // word can become the command.
            if (a.befehl.isEmpty() && !nurArgumente) {
                if (!bekannterBefehl(text)) {
                    e.fehler = QStringLiteral("Unbekannter Befehl \"%1\".").arg(text);
                    return e;
                }
                a.befehl = text;
                optionen = befehlsOptionen(text);
                continue;
            }
            // Reached only after --: "bonomat-cli -- zeigen a.KAS" fails here instead of taking
            // zeigen as the command.
            if (a.befehl.isEmpty()) {
                e.fehler = QStringLiteral("Zuerst einen Befehl angeben.");
                return e;
            }
            // Raw bytes are kept, so file names stay exact whatever the locale makes of them.
            a.argumente.push_back(roh);
            continue;
        }
        // Once this is set, every later word, even a second --, takes the positional branch above.
        if (text == QLatin1String("--")) {
            nurArgumente = true;
            continue;
        }
        // Help and version are accepted anywhere, even before the command, without consulting the
        // option list.
        if (text == QLatin1String("--help") || text == QLatin1String("-h")) {
            a.hilfe = true;
            continue;
        }
        if (text == QLatin1String("--version")) {
            a.version = true;
            continue;
        }
        QString name = text;
        std::optional<QByteArray> wert;
        // Only a --word splits, at its first '='. So --pdf=a=b.pdf gives --pdf and a=b.pdf, while
        // -o=x keeps the whole text as its name and is rejected as unknown.
        const qsizetype gleich = roh.indexOf('=');
        if (roh.startsWith("--") && gleich > 0) {
            name = QString::fromLocal8Bit(roh.left(gleich));
            wert = roh.mid(gleich + 1);
        }
        // Matches either spelling; names within one list are distinct, so at most one entry fits.
        const OptionBeschreibung* o = nullptr;
        for (const OptionBeschreibung& b : optionen)
            if (b.name == name || (!b.kurz.isEmpty() && b.kurz == name)) o = &b;
        if (!o) {
            e.fehler = a.befehl.isEmpty() ? QStringLiteral("Unbekannte Option \"%1\".").arg(name)
                                          : QStringLiteral("Unbekannte Option \"%1\" für \"%2\".").arg(name, a.befehl);
            return e;
        }
        // A repeated switch is accepted and just sets true again, unlike a repeated value.
        if (!o->mitWert) {
            if (wert) {
                e.fehler = QStringLiteral("Die Option \"%1\" nimmt keinen Wert.").arg(o->name);
                return e;
            }
            a.schalter[o->name] = true;
            continue;
        }
        // Without '=', the next word is the value whatever it looks like: "-o --tasten" stores
        // "--tasten" as the file name, and i moves past it.
        if (!wert) {
            if (i + 1 >= argc) {
                // This message names the option as typed, for example -o, where the others use the
                // long name.
                e.fehler = QStringLiteral("Der Option \"%1\" fehlt ihr Wert.").arg(name);
                return e;
            }
            wert = QByteArray(argv[++i]);
        }
        // Duplicates are found by long name, so "-o a.csv --ausgabe b.csv" is rejected.
        if (a.werte.count(o->name)) {
            e.fehler = QStringLiteral("Die Option \"%1\" ist doppelt angegeben.").arg(o->name);
            return e;
        }
        a.werte[o->name] = *wert;
    }
    // Ending without a command leaves befehl empty, as when only --help or --version was given.
    return e;
}

// An absent option gives vorgabe, without checking it against min and max. A given value is
// trimmed, read as a decimal int and checked against both bounds inclusive. For --rabatt with 0 to
// 100, " 15 " gives 15, while 101 or "15%" fills fehler, quoting the value as typed, and returns
// nullopt; fehler is left alone on success.
std::optional<int> zahlOption(const Aufruf& a, const QString& name, int vorgabe, int min, int max, QString& fehler) {
    const std::optional<QString> w = a.wert(name);
    if (!w) return vorgabe;
    bool ok = false;
    const int n = w->trimmed().toInt(&ok);
    if (!ok || n < min || n > max) {
        fehler = QStringLiteral("\"%1\" ist kein gültiger Wert für %2 (ganze Zahl von %3 bis %4).")
                     .arg(*w, name)
                     .arg(min)
                     .arg(max);
        return std::nullopt;
    }
    return n;
}

// Only the kasse line depends on the platform, chosen at compile time; the listed exit codes match
// the Ausgang values.
QString allgemeineHilfe() {
    return QStringLiteral(
        "Aufruf: bonomat-cli BEFEHL [ARGUMENTE] [OPTIONEN]\n"
        "\n"
        "Kassendaten für TARVIK-Kassen ohne Fenster: zeigen, als CSV-Tabelle aus- und\n"
        "einlesen, an die Kasse senden, als PDF drucken, und eine Kasse zum Ausprobieren.\n"
        "\n"
        "Befehle:\n"
        "  zeigen DATEI                       Kopfzeile und alle Tasten als Tabelle\n"
        "  export DATEI [-o AUS.csv]          Kassendaten als CSV für Tabellenprogramme\n"
        "  import EIN.csv -o DATEI.KAS        CSV in eine Kassendatei übernehmen\n"
        "  senden DATEI --anschluss GERAET    Kassendaten an die Kasse senden\n"
        "  drucken DATEI --pdf AUS.pdf        Ausdruck als PDF-Datei\n"
#ifdef _WIN32
        "  kasse --anschluss COMn             eine Kasse an einem seriellen Anschluss nachbilden\n"
#else
        "  kasse                              eine Kasse an einem Pseudo-Terminal nachbilden\n"
#endif
        "\n"
        "Für viele Befehle:\n"
        "  --tasten 20|32   Kassentyp (Vorgabe: 32)\n"
        "  --vorgabe        Vorgabetext-Aufbau: nur Kopfzeile und Text 1 der Tasten\n"
        "\n"
        "  -h, --help       diese Hilfe; \"bonomat-cli BEFEHL --help\" zeigt die des Befehls\n"
        "  --version        Versionsnummer\n"
        "\n"
        "Rückgabewerte: 0 Erfolg, 1 Aufruffehler, 2 Dateifehler, 3 Anschlussfehler,\n"
        "4 die Kasse hat nicht geantwortet oder die Daten nicht angenommen,\n"
        "130 abgebrochen (Strg+C, SIGTERM, SIGHUP).\n");
}

// Per-command help; the kasse text is chosen by platform at compile time. An unknown or empty
// command falls back to the general help.
QString befehlsHilfe(const QString& befehl) {
    if (befehl == QLatin1String("zeigen"))
        return QStringLiteral(
            "Aufruf: bonomat-cli zeigen DATEI [--tasten 20|32] [--vorgabe]\n"
            "\n"
            "Zeigt die Kopfzeile und eine Tabelle aller Tasten der Kassendatei: Tastennummer,\n"
            "Preis, Bed.-Preis und Texte 1 bis 5 (mit --vorgabe nur Text 1).\n");
    if (befehl == QLatin1String("export"))
        return QStringLiteral(
            "Aufruf: bonomat-cli export DATEI [-o AUS.csv] [--tasten 20|32]\n"
            "\n"
            "Schreibt die Kassendaten als CSV-Tabelle, wie Tabellenprogramme sie in Deutschland\n"
            "lesen: UTF-8 mit Byte-Order-Mark, \";\" als Trenner, Dezimalkomma.\n"
            "Spalten: Taste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5. Die Zeile \"Kopf\" hält\n"
            "die Kopfzeile in Text1, die Zeile \"Rabatt\" den Prozentsatz der Datei in Preis.\n"
            "\n"
            "  -o, --ausgabe AUS.csv   Zieldatei; ohne sie geht die Tabelle auf die Standardausgabe\n");
    if (befehl == QLatin1String("import"))
        return QStringLiteral(
            "Aufruf: bonomat-cli import EIN.csv -o DATEI.KAS [--tasten 20|32] [--rabatt N]\n"
            "                          [--unveraendert] [--vorgabe]\n"
            "\n"
            "Übernimmt eine CSV-Tabelle (wie \"export\" sie schreibt, auch nach dem Speichern in\n"
            "einem Tabellenprogramm: UTF-8 oder Windows-1252, \";\" oder \",\", Dezimalkomma oder\n"
            "-punkt) in eine Kassendatei. Preise sind Beträge (\"12\" ist 12,00), Texte werden wie\n"
            "beim Tippen groß geschrieben, Umlaute ausgeschrieben. Ein ungültiger Wert bricht mit\n"
            "Zeile, Spalte und Grund ab, und nichts wird geschrieben. Eine vorhandene Zieldatei\n"
            "bleibt als .BAK erhalten. EIN.csv \"-\" liest die Standardeingabe.\n"
            "\n"
            "  -o, --ausgabe DATEI.KAS  die Kassendatei, die entsteht\n"
            "  --rabatt N               Prozentsatz für fehlende Bed.-Preise (0 bis 100; sonst\n"
            "                           der aus der Zeile \"Rabatt\", sonst 0)\n"
            "  --unveraendert           Texte genau wie angegeben übernehmen\n"
            "  --vorgabe                Vorgabedaten: alle Preise 0,00\n");
    if (befehl == QLatin1String("senden"))
        return QStringLiteral(
            "Aufruf: bonomat-cli senden DATEI --anschluss GERAET [--verzoegerung N] [--versuche N]\n"
            "                          [--tasten 20|32] [--vorgabe] [--ohne-bestaetigung]\n"
            "       bonomat-cli senden DATEI --trocken AUS.bin [--tasten 20|32] [--vorgabe]\n"
            "\n"
            "Sendet die Kassendaten wie das Fenster \"Datenübertragung\": Kasse auf\n"
            "Datenübertragung stellen, grüne Summentaste drücken, im Display steht\n"
            "-empfangsbereit-. Strg+C bricht sofort ab.\n"
            "\n"
            "  --anschluss GERAET    die serielle Schnittstelle, z. B. /dev/ttyUSB0, oder COM1 bis\n"
            "                        COM4 wie in den Einstellungen des Programms\n"
            "  --verzoegerung N      Verzögerung 1 bis 9999 (ein Byte alle N*10+20 ms; Vorgabe 1)\n"
            "  --versuche N          so oft wird die Kasse angesprochen (1 bis 99; Vorgabe 3)\n"
            "  --ohne-bestaetigung   Erfolg auch ohne Bestätigungszeichen der Kasse\n"
            "  --trocken AUS.bin     nichts senden, sondern genau die Bytes, die die Kasse\n"
            "                        empfinge, in AUS.bin schreiben\n");
    if (befehl == QLatin1String("drucken"))
        return QStringLiteral(
            "Aufruf: bonomat-cli drucken DATEI --pdf AUS.pdf [--fuenf-texte] [--tasten 20|32]\n"
            "\n"
            "Schreibt den einseitigen Ausdruck von \"Drucken\" in eine PDF-Datei; ohne Bildschirm.\n"
            "\n"
            "  --pdf AUS.pdf    die PDF-Datei\n"
            "  --fuenf-texte    alle fünf Texte drucken (sonst die Einstellung \"5 Texte\" aus)\n");
#ifdef _WIN32
    if (befehl == QLatin1String("kasse"))
        return QStringLiteral(
            "Aufruf: bonomat-cli kasse --anschluss COMn [--tasten 20|32] [--vorgabe] [--verzoegerung N]\n"
            "\n"
            "Bildet eine Kasse nach, zum Ausprobieren ohne Kasse: an einem seriellen Anschluss, der\n"
            "über ein Nullmodemkabel mit dem sendenden Anschluss verbunden ist. Sie beantwortet das\n"
            "Typbyte, nimmt den Datenblock, prüft Länge, Prüfsumme, Endezeichen und den Takt (nach\n"
            "der Verzögerung N), zeigt Kopfzeile und Tasten wie \"zeigen\" und bestätigt den Empfang.\n"
            "Rückgabewert 0, wenn alle Prüfungen stimmen, sonst 4 mit dem Grund.\n"
            "\n"
            "  --anschluss COMn     der Anschluss, an dem die Kasse hört\n"
            "  --verzoegerung N     die Verzögerung, mit der gesendet wird (Vorgabe 1)\n");
#else
    if (befehl == QLatin1String("kasse"))
        return QStringLiteral(
            "Aufruf: bonomat-cli kasse [--tasten 20|32] [--vorgabe] [--verzoegerung N] [--link PFAD]\n"
            "                          [--anschluss GERAET]\n"
            "\n"
            "Bildet eine Kasse nach, zum Ausprobieren ohne Kasse: öffnet ein Pseudo-Terminal und\n"
            "schreibt \"Kasse bereit: /dev/pts/N\". Sie beantwortet das Typbyte, nimmt den\n"
            "Datenblock, prüft Länge, Prüfsumme, Endezeichen und den Takt (nach der Verzögerung N),\n"
            "zeigt Kopfzeile und Tasten wie \"zeigen\" und bestätigt den Empfang.\n"
            "Rückgabewert 0, wenn alle Prüfungen stimmen, sonst 4 mit dem Grund.\n"
            "\n"
            "  --verzoegerung N     die Verzögerung, mit der gesendet wird (Vorgabe 1)\n"
            "  --link PFAD          zusätzlich ein symbolischer Link auf das Gerät\n"
            "  --anschluss GERAET   ein vorhandenes Gerät statt eines neuen Pseudo-Terminals\n");
#endif
    return allgemeineHilfe();
}
