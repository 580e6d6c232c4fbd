/*
 * Reads a register data file into a KassenDaten and moves record contents to and from the editor's
 * field texts. datensatzLesen opens through normaleDateiOeffnen, reads at most the long layout and
 * passes the bytes to kassenDatenDekodieren. It maps each failure to a status. The field functions
 * place keys and texts by the numbering of FeldTexte.h.
 */
#include "core/daten/Datendatei.h"
#include <QFile>
#include <cerrno>
#include "core/dateien/NormaleDatei.h"
#include "core/dateien/SicheresSchreiben.h"
#include "core/preise/Preis.h"

DateiLesenErgebnis datensatzLesen(const QByteArray& pfad) {
    DateiLesenErgebnis r;
    QFile f;
    // The opener gets pointers to the result's error number and text; the KeineNormaleDatei branch
    // then sets its own wording.
    switch (normaleDateiOeffnen(f, pfad, &r.fehlernummer, &r.fehlertext)) {
    case Oeffnung::Offen:
        break;
    case Oeffnung::KeineNormaleDatei:
        r.status = DateiLesenErgebnis::KeineDatei;
        r.fehlertext = keineNormaleDatei(QFile::decodeName(pfad));
        return r;
    case Oeffnung::NichtDa:
        // The caller falls back to its defaults without a word.
        r.status = DateiLesenErgebnis::NichtDa;
        return r;
    case Oeffnung::Verweigert:
        r.status = DateiLesenErgebnis::Verweigert;
        return r;
    }
    // Never more than the long layout holds: what follows it is not looked at.
    const QByteArray bytes = f.read(qint64(langeSatzLaenge));
    r.laenge = bytes.size();
    if (f.error() != QFileDevice::NoError) {
        // errno is taken right after the failed read, before other calls can change it.
        r.fehlernummer = errno;
        r.status = DateiLesenErgebnis::Fehler;
        r.fehlertext = f.errorString();
        return r;
    }
    auto d = kassenDatenDekodieren(std::string(bytes.constData(), size_t(bytes.size())));
    if (!d) {
        // Fewer than 1489 bytes fit neither layout, so decoding gives no record.
        r.status = DateiLesenErgebnis::ZuKurz;
        r.fehlertext = dateiendeFehler;
        return r;
    }
    r.status = DateiLesenErgebnis::Ok;
    r.daten = *d;
    return r;
}

FeldTexte felderAusDatensatz(const KassenDaten& d, bool& zuGross) {
    auto preisText = [&zuGross](int32_t hundertstel) {
        std::string t = preisZuText(hundertstel);
        // A text no longer than the zero price's fits the field; a longer one is replaced by the
        // zero text and sets zuGross.
        if (t.size() <= nullPreisText.size()) return t;
        zuGross = true;
        return nullPreisText;
    };
    FeldTexte f;
    f[1] = d.kopf;
    for (int k = 1; k <= KassenDaten::tasten; ++k) {
        f[size_t(preisFeld(k))] = preisText(d.preis[size_t(k - 1)]);
        f[size_t(bedPreisFeld(k))] = preisText(d.bedPreis[size_t(k - 1)]);
        for (int t = 1; t <= KassenDaten::textZeilen; ++t)
            f[size_t(textFeld(t, k))] = d.texte[size_t(t - 1)][size_t(k - 1)];
    }
    return f;
}

KassenDaten datensatzAusFeldern(const FeldTexte& f, int prozent) {
    KassenDaten d;
    d.kopf = f[1];
    // Narrowed to 16 bits, the width of the record's percentage word.
    d.bedProzent = uint16_t(prozent);
    for (int k = 1; k <= KassenDaten::tasten; ++k) {
        d.preis[size_t(k - 1)] = textZuPreis(f[size_t(preisFeld(k))]);
        d.bedPreis[size_t(k - 1)] = textZuPreis(f[size_t(bedPreisFeld(k))]);
        for (int t = 1; t <= KassenDaten::textZeilen; ++t)
            d.texte[size_t(t - 1)][size_t(k - 1)] = f[size_t(textFeld(t, k))];
    }
    return d;
}

QByteArray sicherungsName(const QByteArray& name) {
    const qsizetype punkt = name.lastIndexOf('.');
    // A dot counts only after the last '/': "DIR.X/DATEI" has none and becomes "DIR.X/DATEI.BAK",
    // while "A/B.KAS" becomes "A/B.BAK".
    const bool endung = punkt > name.lastIndexOf('/');
    return (endung ? name.left(punkt) : name) + ".BAK";
}

// Round-trips through the system's byte spelling so both overloads name the same file.
QString sicherungsName(const QString& name) { return QFile::decodeName(sicherungsName(QFile::encodeName(name))); }
