/*
 * Holds the editor's document: the field texts, register type, default data, current file and
 * modified flag, with a signal for each change. Field changes go through feldSetzen, which signals
 * only when a text differs and leaves the modified flag alone. leeren, vorgabetexteEinsetzen and a
 * successful save clear that flag. laden and speichern convert between the fields and a data file
 * through Datendatei and the record codec.
 */
#include "core/dokument/Kassendokument.h"
#include <QFile>
#include <algorithm>
#include "core/preise/Preis.h"

void Kassendokument::typSetzen(Kassentyp typ) {
    // Unlike the other setters, it emits even when the type is unchanged.
    m_typ = typ;
    emit typGeaendert(typ);
}

void Kassendokument::vorgabeModusSetzen(bool an) {
    if (m_vorgabeModus == an) return;
    m_vorgabeModus = an;
    emit vorgabeModusGeaendert(an);
}

void Kassendokument::geaendertSetzen(bool geaendert) {
    if (m_geaendert == geaendert) return;
    m_geaendert = geaendert;
    emit aenderungsstandGeaendert(geaendert);
}

void Kassendokument::aktuelleDateiSetzen(const QString& datei) {
    if (m_aktuelleDatei == datei) return;
    m_aktuelleDatei = datei;
    emit aktuelleDateiGeaendert(datei);
}

void Kassendokument::feldSetzen(int n, const std::string& cp1252) {
    std::string& feld = m_felder[size_t(n)];
    // Equal text sends no signal, so refilling every field notifies only the fields that differ.
    if (feld == cp1252) return;
    feld = cp1252;
    emit feldGeaendert(n);
}

void Kassendokument::felderSetzen(const FeldTexte& texte) {
    // Index 0 of FeldTexte is unused, so the loop starts at 1.
    for (int n = 1; n <= 225; ++n) feldSetzen(n, texte[size_t(n)]);
}

void Kassendokument::preiseNullen() {
    for (int k = 1; k <= KassenDaten::tasten; ++k) {
        feldSetzen(preisFeld(k), nullPreisText);
        feldSetzen(bedPreisFeld(k), nullPreisText);
    }
}

void Kassendokument::leeren() {
    feldSetzen(1, std::string(20, ' '));
    preiseNullen();
    for (int t = 1; t <= KassenDaten::textZeilen; ++t)
        for (int k = 1; k <= KassenDaten::tasten; ++k) feldSetzen(textFeld(t, k), std::string(12, ' '));
    geaendertSetzen(false);
}

void Kassendokument::vorgabetexteEinsetzen() {
    // The texts come from m_vorgabeDaten as vorgabeDatenLesen last stored them; prices are zeroed,
    // not taken from the default file.
    feldSetzen(1, m_vorgabeDaten.kopf);
    preiseNullen();
    for (int t = 1; t <= KassenDaten::textZeilen; ++t)
        for (int k = 1; k <= KassenDaten::tasten; ++k)
            feldSetzen(textFeld(t, k), m_vorgabeDaten.texte[size_t(t - 1)][size_t(k - 1)]);
    geaendertSetzen(false);
}

DateiLesenErgebnis Kassendokument::vorgabeDatenLesen() {
    // Read-only is enough: an administrator's write-protected default file still counts.
    const DateiLesenErgebnis r = datensatzLesen(m_typ.vorgabeDateiName());
    if (r.status == DateiLesenErgebnis::Ok) m_vorgabeDaten = r.daten;
    // A pipe or device in its place, or a file it may not open, is as good as none.
    if (r.status == DateiLesenErgebnis::NichtDa || r.status == DateiLesenErgebnis::KeineDatei ||
        r.status == DateiLesenErgebnis::Verweigert)
        m_vorgabeDaten = eingebauteVorgabe(m_typ);
    return r;
}

Kassendokument::Ladung Kassendokument::laden(const QByteArray& name) {
    const DateiLesenErgebnis r = datensatzLesen(name);
    Ladung l;
    l.status = r.status;
    l.fehlertext = r.fehlertext;
    l.fehlernummer = r.fehlernummer;
    l.laenge = r.laenge;
    // When the Ladung counts as abgelehnt, the fields stay untouched and only the result goes
    // back.
    if (l.abgelehnt()) return l;
    if (r.status == DateiLesenErgebnis::NichtDa) {
        leeren();  // a missing file is no error: it starts out empty
        return l;
    }
    felderSetzen(felderAusDatensatz(r.daten, l.zuGross));
    // The stored percentage is capped: 150 becomes 100.
    l.prozent = std::min<int>(r.daten.bedProzent, 100);
    return l;
}

SchreibErgebnis Kassendokument::speichern(const QString& ziel, const QString& sicherung, int prozent) {
    return speichern(QFile::encodeName(ziel), QFile::encodeName(sicherung), prozent);
}

SchreibErgebnis Kassendokument::speichern(const QByteArray& ziel, const QByteArray& sicherung, int prozent) {
    // The percentage comes from the caller, not the fields; the encoder cuts texts longer than
    // their capacity.
    const std::string bytes = kassenDatenKodieren(datensatzAusFeldern(m_felder, prozent));
    const SchreibErgebnis r = dateiSicherSchreiben(ziel, QByteArray::fromStdString(bytes), sicherung);
    // Nothing was replaced on failure, so the state stays as it was.
    if (r.status == SchreibErgebnis::Ok) geaendertSetzen(false);
    return r;
}
