// Loading register data files into the editor's fields.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include "app/Dialoge.h"
#include "app/Formulare.h"
#include "app/TForm2.h"
#include "data/Datendatei.h"
#include "editor/Preis.h"
#include "settings/TForm4.h"

void TForm2::TitelMitDatei(const QString& name) {
    QString gross;
    // Only ASCII a to z are upper-cased, 'a' (97) minus 32 giving 'A' (65); umlauts and all other
    // characters stay as they are.
    for (QChar c : name) gross.append(c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c);
    setWindowTitle(TypTitel() + QStringLiteral("  [") + gross + QStringLiteral("]"));
}

bool TForm2::LoadDaten(const QString& name) {
    const DateiLesenErgebnis r = DatensatzLesen(name);
    // On these errors the fields and the title stay as they were, and the caller learns of it from
    // false.
    if (r.status == DateiLesenErgebnis::ZuKurz || r.status == DateiLesenErgebnis::Fehler) {
        Dialoge::Meldung(this, r.fehlertext);
        return false;
    }
    if (r.status == DateiLesenErgebnis::NichtDa) {
        // A missing file gives an empty form: a 20-blank header, zeroed prices, and 12 blanks in
        // each of fields 66 to 225, which are 160 fields; it then counts as unchanged.
        FeldSetzen(1, std::string(20, ' '));
        PreiseNullen();
        for (int n = 66; n <= 225; ++n) FeldSetzen(n, std::string(12, ' '));
        DatenGeaendert = false;
    } else {
        const TKassenDaten& d = r.daten;
        FeldSetzen(1, d.Kopf);
        // Taken from the field after FeldSetzen, so it holds the header as the field shows it.
        EingangsText = Edit(1)->text();
        if (Form4->Werte.ProzentAusDatei) {
            // The percentage is capped at 100, so a stored 150 shows as 100.
            const int p = std::min<int>(d.BedProzent, 100);
            Form4->ProzentsatzSetzen(p);
            ProzentLabelSetzen(p);
        }
        for (int k = 1; k <= 32; ++k) {
            FeldSetzen(PreisFeld(k), PreisZuText(d.Preis[size_t(k - 1)]));
            FeldSetzen(BedPreisFeld(k), PreisZuText(d.BedPreis[size_t(k - 1)]));
        }
        for (int t = 1; t <= 5; ++t)
            for (int k = 1; k <= 32; ++k) FeldSetzen(TextFeld(t, k), d.Texte[size_t(t - 1)][size_t(k - 1)]);
    }
    // The title is also set for a missing file, so the chosen name shows before anything is saved.
    TitelMitDatei(name);
    return true;
}
