#include "cli/Befehle.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include "core/daten/Datendatei.h"
#include "core/daten/KassenDaten.h"
#include "core/dateien/Dateifehler.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/dokument/Kassendokument.h"
#include "core/tabelle/CsvTabelle.h"
#include "core/tabelle/Tastentabelle.h"

void Melden(const QString& text) {
    const QByteArray zeile = QStringLiteral("bonomat-cli: %1\n").arg(text).toUtf8();
    std::fwrite(zeile.constData(), 1, size_t(zeile.size()), stderr);
    std::fflush(stderr);
}

bool Ausgeben(const QByteArray& utf8) {
    const size_t n = std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    return std::fflush(stdout) == 0 && n == size_t(utf8.size());
}

std::optional<Kassentyp> KassentypLesen(const Aufruf& a) {
    Kassentyp t;
    t.vorgabeModus = a.Gesetzt(QStringLiteral("--vorgabe"));
    if (const auto w = a.Wert(QStringLiteral("--tasten"))) {
        const QString s = w->trimmed();
        if (s != QLatin1String("20") && s != QLatin1String("32")) {
            Melden(QStringLiteral("\"%1\" ist kein Kassentyp: --tasten nimmt 20 oder 32.").arg(*w));
            return std::nullopt;
        }
        t.keyCount = s.toInt();
    }
    return t;
}

std::optional<QByteArray> EineDatei(const Aufruf& a, const QString& was) {
    if (a.argumente.size() == 1) return a.argumente.front();
    Melden(a.argumente.empty() ? QStringLiteral("%1 fehlt: bonomat-cli %2 --help zeigt den Aufruf.").arg(was, a.befehl)
                               : QStringLiteral("\"%1\" nimmt nur eine Datei.").arg(a.befehl));
    return std::nullopt;
}

std::optional<Kassendatei> KassendateiLesen(const QByteArray& name, const Kassentyp& typ) {
    Kassendokument dokument;
    dokument.KeyCount = uint8_t(typ.keyCount);
    dokument.VorgabeModus = typ.vorgabeModus;
    const Kassendokument::Ladung l = dokument.Laden(name);
    const QString anzeige = QFile::decodeName(name);
    switch (l.status) {
    case DateiLesenErgebnis::Ok: break;
    case DateiLesenErgebnis::NichtDa:
        Melden(DateifehlerZeile(anzeige, DateifehlerGrund(ENOENT)));
        return std::nullopt;
    case DateiLesenErgebnis::ZuKurz:
        Melden(DateifehlerZeile(anzeige, DateiendeGrund));
        return std::nullopt;
    case DateiLesenErgebnis::KeineDatei:
        Melden(l.fehlertext);
        return std::nullopt;
    case DateiLesenErgebnis::Verweigert:
    case DateiLesenErgebnis::Fehler:
        Melden(DateifehlerZeile(anzeige, l.fehlernummer ? DateifehlerGrund(l.fehlernummer) : l.fehlertext));
        return std::nullopt;
    }
    // Read as the old layout, as the program reads it; but a long file cut short looks the same.
    if (l.laenge > qint64(KurzeSatzLaenge) && l.laenge < qint64(LangeSatzLaenge))
        Melden(QStringLiteral("Hinweis: %1 hat %2 Bytes und wird als altes 20-Tasten-Format gelesen.")
                   .arg(anzeige)
                   .arg(l.laenge));
    if (l.zuGross)
        Melden(QStringLiteral("Hinweis: %1 hält Preise außerhalb von -9999,99 bis 99999,99; sie gelten als 0,00.")
                   .arg(anzeige));
    return Kassendatei{dokument.Felder(), l.prozent};
}

bool SchreibergebnisMelden(const QString& ziel, const SchreibErgebnis& r) {
    if (r.status == SchreibErgebnis::Ok) return true;
    Melden(DateifehlerZeile(ziel, r.fehlernummer ? DateifehlerGrund(r.fehlernummer) : r.fehlertext));
    return false;
}

bool DateiSchreiben(const QString& ziel, const QByteArray& inhalt) {
    return SchreibergebnisMelden(ziel, DateiSicherSchreiben(ziel, inhalt));
}

namespace {

// A command's whole result on standard output: a full disk behind a redirection is a file error.
int NachStandardausgabe(const QByteArray& utf8) {
    if (Ausgeben(utf8)) return Erfolg;
    Melden(QStringLiteral("Die Standardausgabe nimmt nichts mehr an."));
    return Dateifehler;
}

}  // namespace

int Zeigen(const Aufruf& a) {
    const auto typ = KassentypLesen(a);
    if (!typ) return Aufruffehler;
    const auto name = EineDatei(a, QStringLiteral("Die Kassendatei"));
    if (!name) return Aufruffehler;
    const auto datei = KassendateiLesen(*name, *typ);
    if (!datei) return Dateifehler;
    return NachStandardausgabe(QByteArray::fromStdString(TastenTabelle(datei->felder, typ->keyCount, typ->vorgabeModus)));
}

int Exportieren(const Aufruf& a) {
    const auto typ = KassentypLesen(a);
    if (!typ) return Aufruffehler;
    const auto name = EineDatei(a, QStringLiteral("Die Kassendatei"));
    if (!name) return Aufruffehler;
    const auto datei = KassendateiLesen(*name, *typ);
    if (!datei) return Dateifehler;
    const QByteArray csv = CsvExportieren(datei->felder, typ->keyCount, datei->prozent);
    if (const auto ziel = a.Wert(QStringLiteral("--ausgabe")); ziel && *ziel != QLatin1String("-"))
        return DateiSchreiben(*ziel, csv) ? Erfolg : Dateifehler;
    return NachStandardausgabe(csv);
}

namespace {

// At most one byte beyond the limit, so that a larger input shows without reading it all.
std::optional<QByteArray> CsvLesen(const QByteArray& name) {
    QFile f;
    const QString anzeige = name == "-" ? QStringLiteral("Standardeingabe") : QFile::decodeName(name);
    if (name != "-" && QFileInfo(anzeige).isDir()) {
        Melden(DateifehlerZeile(anzeige, DateifehlerGrund(EISDIR)));
        return std::nullopt;
    }
    const bool offen = name == "-" ? f.open(stdin, QIODevice::ReadOnly)
                                   : (f.setFileName(QFile::decodeName(name)), f.open(QIODevice::ReadOnly));
    if (!offen) {
        Melden(DateifehlerZeile(anzeige, QFileInfo::exists(anzeige) ? DateifehlerGrund(EACCES)
                                                                    : DateifehlerGrund(ENOENT)));
        return std::nullopt;
    }
    const QByteArray bytes = f.read(CsvHoechstGroesse + 1);
    if (f.error() != QFileDevice::NoError) {
        Melden(DateifehlerZeile(anzeige, f.errorString()));
        return std::nullopt;
    }
    if (bytes.size() > CsvHoechstGroesse) {
        Melden(DateifehlerZeile(anzeige, QStringLiteral("Die Tabelle ist größer als 1 MiB.")));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

int Importieren(const Aufruf& a) {
    const auto typ = KassentypLesen(a);
    if (!typ) return Aufruffehler;
    const auto name = EineDatei(a, QStringLiteral("Die CSV-Datei"));
    if (!name) return Aufruffehler;
    const auto ziel = a.Wert(QStringLiteral("--ausgabe"));
    if (!ziel || ziel->isEmpty()) {
        Melden(QStringLiteral("Die Zieldatei fehlt: -o DATEI.KAS."));
        return Aufruffehler;
    }
    CsvImportOptionen optionen;
    optionen.keyCount = typ->keyCount;
    optionen.unveraendert = a.Gesetzt(QStringLiteral("--unveraendert"));
    if (a.Wert(QStringLiteral("--rabatt"))) {
        QString fehler;
        const auto rabatt = ZahlOption(a, QStringLiteral("--rabatt"), 0, 0, 100, fehler);
        if (!rabatt) {
            Melden(fehler);
            return Aufruffehler;
        }
        optionen.rabatt = *rabatt;
    }
    const auto csv = CsvLesen(*name);
    if (!csv) return Dateifehler;
    CsvImport import = CsvImportieren(*csv, optionen);
    if (!import.ok) {
        Melden(QStringLiteral("%1: %2").arg(*name == "-" ? QStringLiteral("Standardeingabe") : QFile::decodeName(*name),
                                            import.fehler));
        return Dateifehler;
    }
    // Saved as the program saves: the record, the backup, and no prices for default data.
    Kassendokument dokument;
    dokument.FelderSetzen(import.felder);
    if (typ->vorgabeModus) dokument.PreiseNullen();
    return SchreibergebnisMelden(*ziel, dokument.Speichern(*ziel, SicherungsName(*ziel), import.prozent)) ? Erfolg
                                                                                                          : Dateifehler;
}
