#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include "core/daten/Datendatei.h"
#include "core/daten/FeldTexte.h"
#include "core/daten/KassenDaten.h"
#include "core/dateien/SicheresSchreiben.h"

// The register data being edited: the header and, per key, the price text, the Bed. price text
// and the five texts, exactly as the editor's fields show them (Windows-1252); the register type,
// the mode, the current file and whether the data changed since the last load or save. The key
// grid shows the field texts and writes every edit through; listeners hear of changes by signals.
class Kassendokument : public QObject {
    Q_OBJECT
public:
    uint8_t KeyCount = 0;  // 20 or 32 once a type is chosen
    bool VorgabeModus = false;
    bool DatenGeaendert = false;
    QString AktuelleDatei;
    TKassenDaten VorgabeDaten;  // the default data of the type

    const FeldTexte& Felder() const { return felder; }
    const std::string& Feld(int n) const { return felder[size_t(n)]; }
    void FeldSetzen(int n, const std::string& cp1252);
    void FelderSetzen(const FeldTexte& texte);

    // Header and texts blank, prices zero; counts as unchanged.
    void Leeren();
    // Every price and Bed. price "    0,00".
    void PreiseNullen();
    // The default data of the type with zero prices; counts as unchanged.
    void VorgabetexteEinsetzen();

    // The default data file of a type, in the working directory.
    static QString VorgabeDateiName(int keyCount);
    // Reads VorgabeDaten from the type's default data file; a missing one (or one that is no
    // regular file or cannot be opened) gives the built-in texts. The result of the read, for its error text.
    DateiLesenErgebnis VorgabeDatenLesen();

    // What a load brings besides the fields.
    struct Ladung {
        DateiLesenErgebnis::Status status = DateiLesenErgebnis::Fehler;
        QString fehlertext;      // when the load was refused: the fields are as they were
        int fehlernummer = 0;    // the system's error number of a failed open or read
        bool zuGross = false;    // prices that did not fit their fields became zero
        int prozent = 0;         // the file's percentage, held to 0..100
        qint64 laenge = 0;       // bytes read, at most the long layout's
        bool Abgelehnt() const {
            return status == DateiLesenErgebnis::ZuKurz || status == DateiLesenErgebnis::Fehler ||
                   status == DateiLesenErgebnis::KeineDatei || status == DateiLesenErgebnis::Verweigert;
        }
    };
    // Puts a data file into the fields; a missing file clears them, one that is there but cannot
    // be opened is refused. `name` as the system spells it.
    Ladung Laden(const QByteArray& name);
    // Writes the fields with the percentage to `ziel`, the previous content to `sicherung` when
    // given; clears the changed flag when written.
    SchreibErgebnis Speichern(const QByteArray& ziel, const QByteArray& sicherung, int prozent);
    SchreibErgebnis Speichern(const QString& ziel, const QString& sicherung, int prozent);

signals:
    void feldGeaendert(int n);

private:
    FeldTexte felder;
};
