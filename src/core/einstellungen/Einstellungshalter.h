#pragma once
#include <QObject>
#include <QString>
#include "core/einstellungen/EinstellungenDatei.h"

// The one owner of the settings in force for a run. Windows borrow it: they read the value,
// and the settings window edits a copy that it hands back here.
class Einstellungshalter : public QObject {
    Q_OBJECT
public:
    // `programmVerzeichnis`: where Orvex.INI lies, as the program found it.
    explicit Einstellungshalter(QString programmVerzeichnis);

    const Einstellungsstand& stand() const { return m_stand; }
    // The values alone; the reference stays valid for the holder's life.
    const Einstellungswerte& werte() const { return m_stand.werte; }
    const QString& programmVerzeichnis() const { return m_programmVerzeichnis; }

    // The settings handed back as a whole (the settings window's copy): announced by `geaendert`.
    void setzen(const Einstellungsstand& stand);
    // The changes below are not announced: start-up applies the settings once it is done, and
    // the editor shows a percentage it set itself.
    // Re-reads the file (the defaults where it is absent).
    void neuLesen();
    // A percentage set by the editor (from a data file, or zero), held to 0..100.
    void prozentsatzSetzen(int prozent);
    // The data directory of a data-file start, for this run.
    void datenPfadSetzen(const QString& pfad);

signals:
    void geaendert(const Einstellungsstand& stand);

private:
    QString m_programmVerzeichnis;
    Einstellungsstand m_stand;
};
