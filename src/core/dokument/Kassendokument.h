#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <string>
#include "core/dateien/SicheresSchreiben.h"
#include "core/daten/Datendatei.h"
#include "core/daten/FeldTexte.h"
#include "core/daten/KassenDaten.h"
#include "core/daten/Kassentyp.h"

// The register data being edited: the header and, per key, the price text, the Bed. price text
// and the five texts, exactly as the editor's fields show them (Windows-1252); the register type,
// the mode, the current file and whether the data changed since the last load or save. The key
// grid shows the field texts and writes every edit through; listeners hear of changes by signals.
class Kassendokument : public QObject {
    Q_OBJECT
public:
    Kassentyp typ() const { return m_typ; }
    // Every choice is announced, the same type again too: the start-up shows the type it chose.
    void typSetzen(Kassentyp typ);
    // Default-text mode: only the header and text 1 are edited and sent.
    bool vorgabeModus() const { return m_vorgabeModus; }
    void vorgabeModusSetzen(bool an);
    // Whether the data changed since the last load or save.
    bool geaendert() const { return m_geaendert; }
    void geaendertSetzen(bool geaendert);
    // The data file being edited, as the user chose it; empty before the first load or save.
    const QString& aktuelleDatei() const { return m_aktuelleDatei; }
    void aktuelleDateiSetzen(const QString& datei);
    // The default data of the type, as vorgabeDatenLesen left them.
    const KassenDaten& vorgabeDaten() const { return m_vorgabeDaten; }

    const FeldTexte& felder() const { return m_felder; }
    const std::string& feld(int n) const { return m_felder[size_t(n)]; }
    void feldSetzen(int n, const std::string& cp1252);
    void felderSetzen(const FeldTexte& texte);

    // Header and texts blank, prices zero; counts as unchanged.
    void leeren();
    // Every price and Bed. price "    0,00".
    void preiseNullen();
    // The default data of the type with zero prices; counts as unchanged.
    void vorgabetexteEinsetzen();

    // Reads the default data from the type's default data file in the working directory; a
    // missing one (or one that is no regular file or cannot be opened) gives the built-in texts.
    // The result of the read, for its error text.
    DateiLesenErgebnis vorgabeDatenLesen();

    // What a load brings besides the fields.
    struct Ladung {
        DateiLesenErgebnis::Status status = DateiLesenErgebnis::Fehler;
        QString fehlertext;    // when the load was refused: the fields are as they were
        int fehlernummer = 0;  // the system's error number of a failed open or read
        bool zuGross = false;  // prices that did not fit their fields became zero
        int prozent = 0;       // the file's percentage, held to 0..100
        qint64 laenge = 0;     // bytes read, at most the long layout's
        bool abgelehnt() const {
            return status == DateiLesenErgebnis::ZuKurz || status == DateiLesenErgebnis::Fehler ||
                   status == DateiLesenErgebnis::KeineDatei || status == DateiLesenErgebnis::Verweigert;
        }
    };
    // Puts a data file into the fields; a missing file clears them, one that is there but cannot
    // be opened is refused. `name` as the system spells it.
    Ladung laden(const QByteArray& name);
    // Writes the fields with the percentage to `ziel`, the previous content to `sicherung` when
    // given; clears the changed flag when written.
    SchreibErgebnis speichern(const QByteArray& ziel, const QByteArray& sicherung, int prozent);
    SchreibErgebnis speichern(const QString& ziel, const QString& sicherung, int prozent);

signals:
    void feldGeaendert(int n);
    void typGeaendert(Kassentyp typ);
    void vorgabeModusGeaendert(bool an);
    void aenderungsstandGeaendert(bool geaendert);
    void aktuelleDateiGeaendert(const QString& datei);

private:
    Kassentyp m_typ = Kassentyp::zwanzigTasten();  // until a type is chosen
    bool m_vorgabeModus = false;
    bool m_geaendert = false;
    QString m_aktuelleDatei;
    KassenDaten m_vorgabeDaten;
    FeldTexte m_felder;
};
