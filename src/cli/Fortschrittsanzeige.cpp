#include "cli/Fortschrittsanzeige.h"
#include <algorithm>
#include "core/uebertragung/Uebertragung.h"

Fortschrittsanzeige::Fortschrittsanzeige(std::FILE* z, bool t, int k, int v)
    : ziel(z), terminal(t), tastenzahl(k), verzoegerung(v) {}

void Fortschrittsanzeige::Schreiben(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), ziel);
    std::fflush(ziel);
}

void Fortschrittsanzeige::Zeilenende() {
    if (!balkenOffen) return;
    Schreiben(QStringLiteral("\n"));
    balkenOffen = false;
    letzterBalken.clear();
}

void Fortschrittsanzeige::Phase(const QString& text) {
    Zeilenende();
    Schreiben(text + QLatin1Char('\n'));
}

void Fortschrittsanzeige::Stand(int position, int maximum) {
    if (!terminal) return;
    const QString balken = Balken(position, maximum, tastenzahl, verzoegerung);
    if (balken == letzterBalken) return;
    letzterBalken = balken;
    // Clearing to the line's end: the time left may get shorter by a digit.
    Schreiben(QLatin1Char('\r') + balken + QStringLiteral("\x1b[K"));
    balkenOffen = true;
}

QString Fortschrittsanzeige::Balken(int position, int maximum, int tastenzahl, int verzoegerung, int breite) {
    // Position 2 is the start of the data phase; the bar counts the bytes from there.
    const int gesamt = std::max(1, maximum - 2);
    const int fertig = std::clamp(position - 2, 0, gesamt);
    const int prozent = int(int64_t(fertig) * 100 / gesamt);
    const int voll = int(int64_t(fertig) * breite / gesamt);
    return QStringLiteral("[%1%2] %3 %  %4")
        .arg(QString(voll, QLatin1Char('#')), QString(breite - voll, QLatin1Char('-')))
        .arg(prozent, 3)
        .arg(RestzeitText(Restsekunden(position, maximum, tastenzahl, verzoegerung)));
}
