#include "core/daten/Datendatei.h"
#include <QFile>
#include <cerrno>
#include <cstring>
#include "core/dateien/NormaleDatei.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/preise/Preis.h"

DateiLesenErgebnis DatensatzLesen(const QByteArray& pfad) {
    DateiLesenErgebnis r;
    QFile f;
    switch (NormaleDateiOeffnen(f, pfad, &r.fehlernummer)) {
    case Oeffnung::Offen:
        break;
    case Oeffnung::KeineNormaleDatei:
        r.status = DateiLesenErgebnis::KeineDatei;
        r.fehlertext = KeineNormaleDatei(QFile::decodeName(pfad));
        return r;
    case Oeffnung::NichtDa:
        // The caller falls back to its defaults without a word.
        r.status = DateiLesenErgebnis::NichtDa;
        return r;
    case Oeffnung::Verweigert:
        r.status = DateiLesenErgebnis::Verweigert;
        r.fehlertext = QString::fromLocal8Bit(std::strerror(r.fehlernummer));
        return r;
    }
    // Never more than the long layout holds: what follows it is not looked at.
    const QByteArray bytes = f.read(qint64(LangeSatzLaenge));
    r.laenge = bytes.size();
    if (f.error() != QFileDevice::NoError) {
        r.fehlernummer = errno;
        r.status = DateiLesenErgebnis::Fehler;
        r.fehlertext = f.errorString();
        return r;
    }
    auto d = KassenDatenDekodieren(std::string(bytes.constData(), size_t(bytes.size())));
    if (!d) {
        r.status = DateiLesenErgebnis::ZuKurz;
        r.fehlertext = DateiendeFehler;
        return r;
    }
    r.status = DateiLesenErgebnis::Ok;
    r.daten = *d;
    return r;
}

FeldTexte FelderAusDatensatz(const KassenDaten& d, bool& zuGross) {
    auto preisText = [&zuGross](int32_t hundertstel) {
        std::string t = PreisZuText(hundertstel);
        if (t.size() <= NullPreisText.size()) return t;
        zuGross = true;
        return NullPreisText;
    };
    FeldTexte f;
    f[1] = d.Kopf;
    for (int k = 1; k <= KassenDaten::Tasten; ++k) {
        f[size_t(PreisFeld(k))] = preisText(d.Preis[size_t(k - 1)]);
        f[size_t(BedPreisFeld(k))] = preisText(d.BedPreis[size_t(k - 1)]);
        for (int t = 1; t <= KassenDaten::TextZeilen; ++t)
            f[size_t(TextFeld(t, k))] = d.Texte[size_t(t - 1)][size_t(k - 1)];
    }
    return f;
}

KassenDaten DatensatzAusFeldern(const FeldTexte& f, int prozent) {
    KassenDaten d;
    d.Kopf = f[1];
    d.BedProzent = uint16_t(prozent);
    for (int k = 1; k <= KassenDaten::Tasten; ++k) {
        d.Preis[size_t(k - 1)] = TextZuPreis(f[size_t(PreisFeld(k))]);
        d.BedPreis[size_t(k - 1)] = TextZuPreis(f[size_t(BedPreisFeld(k))]);
        for (int t = 1; t <= KassenDaten::TextZeilen; ++t)
            d.Texte[size_t(t - 1)][size_t(k - 1)] = f[size_t(TextFeld(t, k))];
    }
    return d;
}

QByteArray SicherungsName(const QByteArray& name) {
    const qsizetype punkt = name.lastIndexOf('.');
    const bool endung = punkt > name.lastIndexOf('/');
    return (endung ? name.left(punkt) : name) + ".BAK";
}

QString SicherungsName(const QString& name) { return QFile::decodeName(SicherungsName(QFile::encodeName(name))); }
