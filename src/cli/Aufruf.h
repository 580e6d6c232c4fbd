#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// The command line of bonomat-cli: a command word, then its arguments and options in any order.
// Options take "--name WERT", "--name=WERT" or, for the short ones, "-o WERT"; "--" ends them.

// The exit codes scripts rely on.
enum Ausgang : int {
    Erfolg = 0,
    Aufruffehler = 1,
    Dateifehler = 2,
    Anschlussfehler = 3,
    Kassenfehler = 4,  // the register did not answer or did not take the data
    Unterbrochen = 130,
};

struct OptionBeschreibung {
    QString name;  // "--pdf"
    QString kurz;  // "-o", or empty
    bool mitWert = false;
};

struct Aufruf {
    QString befehl;                       // empty when only options were given
    std::vector<QByteArray> argumente;    // as the system spells them (file names stay exact)
    std::map<QString, QByteArray> werte;  // options with a value, by their long name, as spelled
    std::map<QString, bool> schalter;     // options without one
    bool hilfe = false;
    bool version = false;

    bool gesetzt(const QString& name) const { return schalter.count(name) || werte.count(name); }
    std::optional<QString> wert(const QString& name) const;
    // A value that names a file: its bytes exactly as given, whatever the locale makes of them.
    std::optional<QByteArray> dateiname(const QString& name) const;
};

// The options each command knows; an unknown command gives an empty list.
std::vector<OptionBeschreibung> befehlsOptionen(const QString& befehl);
bool bekannterBefehl(const QString& befehl);

// Reads argv. On a usage error: the message (without program name), and nothing else is valid.
struct AufrufErgebnis {
    Aufruf aufruf;
    QString fehler;
};
AufrufErgebnis aufrufLesen(int argc, char** argv);

// A whole number from min to max, or the usage error naming the option.
std::optional<int> zahlOption(const Aufruf& a, const QString& name, int vorgabe, int min, int max, QString& fehler);

QString allgemeineHilfe();
QString befehlsHilfe(const QString& befehl);
