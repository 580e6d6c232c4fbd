/*
 * Reads a register data file once and sorts the outcome into four statuses: missing, read error,
 * too short to decode, or decoded data.
 */
#include "data/Datendatei.h"
#include <QFile>

DateiLesenErgebnis DatensatzLesen(const QString& pfad) {
    DateiLesenErgebnis r;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        // Missing or not openable: the caller falls back to its defaults without a word.
        r.status = DateiLesenErgebnis::NichtDa;
        return r;
    }
    // At most LangeSatzLaenge bytes are read; the rest of a longer file is ignored.
    const QByteArray bytes = f.read(qint64(LangeSatzLaenge));
    if (f.error() != QFileDevice::NoError) {
        r.status = DateiLesenErgebnis::Fehler;
        r.fehlertext = f.errorString();
        return r;
    }
    auto d = KassenDatenDekodieren(std::string(bytes.constData(), size_t(bytes.size())));
    // An empty result means the bytes do not decode, and it is reported as reading past the end of
    // the file.
    if (!d) {
        r.status = DateiLesenErgebnis::ZuKurz;
        r.fehlertext = DateiendeFehler;
        return r;
    }
    r.status = DateiLesenErgebnis::Ok;
    r.daten = *d;
    return r;
}
