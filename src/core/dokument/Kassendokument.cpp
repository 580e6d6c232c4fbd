#include "core/dokument/Kassendokument.h"
#include <QFile>
#include <algorithm>
#include "core/daten/Kassentyp.h"
#include "core/preise/Preis.h"

void Kassendokument::FeldSetzen(int n, const std::string& cp1252) {
    std::string& feld = felder[size_t(n)];
    if (feld == cp1252) return;
    feld = cp1252;
    emit feldGeaendert(n);
}

void Kassendokument::FelderSetzen(const FeldTexte& texte) {
    for (int n = 1; n <= 225; ++n) FeldSetzen(n, texte[size_t(n)]);
}

void Kassendokument::PreiseNullen() {
    for (int k = 1; k <= TKassenDaten::Tasten; ++k) {
        FeldSetzen(PreisFeld(k), NullPreisText);
        FeldSetzen(BedPreisFeld(k), NullPreisText);
    }
}

void Kassendokument::Leeren() {
    FeldSetzen(1, std::string(20, ' '));
    PreiseNullen();
    for (int t = 1; t <= TKassenDaten::TextZeilen; ++t)
        for (int k = 1; k <= TKassenDaten::Tasten; ++k) FeldSetzen(TextFeld(t, k), std::string(12, ' '));
    DatenGeaendert = false;
}

void Kassendokument::VorgabetexteEinsetzen() {
    FeldSetzen(1, VorgabeDaten.Kopf);
    PreiseNullen();
    for (int t = 1; t <= TKassenDaten::TextZeilen; ++t)
        for (int k = 1; k <= TKassenDaten::Tasten; ++k)
            FeldSetzen(TextFeld(t, k), VorgabeDaten.Texte[size_t(t - 1)][size_t(k - 1)]);
    DatenGeaendert = false;
}

QString Kassendokument::VorgabeDateiName(int keyCount) {
    return Kassentyp::ausTastenzahl(keyCount).vorgabeDateiName();
}

DateiLesenErgebnis Kassendokument::VorgabeDatenLesen() {
    // Read-only is enough: an administrator's write-protected default file still counts.
    const DateiLesenErgebnis r = DatensatzLesen(VorgabeDateiName(KeyCount));
    if (r.status == DateiLesenErgebnis::Ok) VorgabeDaten = r.daten;
    // A pipe or device in its place, or a file it may not open, is as good as none.
    if (r.status == DateiLesenErgebnis::NichtDa || r.status == DateiLesenErgebnis::KeineDatei ||
        r.status == DateiLesenErgebnis::Verweigert)
        VorgabeDaten = EingebauteVorgabe(KeyCount);
    return r;
}

Kassendokument::Ladung Kassendokument::Laden(const QByteArray& name) {
    const DateiLesenErgebnis r = DatensatzLesen(name);
    Ladung l;
    l.status = r.status;
    l.fehlertext = r.fehlertext;
    l.fehlernummer = r.fehlernummer;
    l.laenge = r.laenge;
    if (l.Abgelehnt()) return l;
    if (r.status == DateiLesenErgebnis::NichtDa) {
        Leeren();  // a missing file is no error: it starts out empty
        return l;
    }
    FelderSetzen(FelderAusDatensatz(r.daten, l.zuGross));
    l.prozent = std::min<int>(r.daten.BedProzent, 100);
    return l;
}

SchreibErgebnis Kassendokument::Speichern(const QString& ziel, const QString& sicherung, int prozent) {
    return Speichern(QFile::encodeName(ziel), QFile::encodeName(sicherung), prozent);
}

SchreibErgebnis Kassendokument::Speichern(const QByteArray& ziel, const QByteArray& sicherung, int prozent) {
    const std::string bytes = KassenDatenKodieren(DatensatzAusFeldern(felder, prozent));
    const SchreibErgebnis r = DateiSicherSchreiben(ziel, QByteArray::fromStdString(bytes), sicherung);
    // Nothing was replaced on failure, so the state stays as it was.
    if (r.status == SchreibErgebnis::Ok) DatenGeaendert = false;
    return r;
}
