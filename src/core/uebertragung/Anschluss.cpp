/*
 * Decides which device a COM number means: an environment variable first, then the user's choice
 * in a small text file, then the platform default. Nothing is cached: each query reads the file
 * afresh, and each choice reads it, changes one entry and rewrites it whole. Entries are lines
 * "COM<n>=<device>", held in a std::map keyed by that text.
 */
#include "core/uebertragung/Anschluss.h"
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <map>
#include <sstream>
#include "core/dateien/Programmdatei.h"

namespace {

std::string comSchluessel(int comNummer) { return "COM" + std::to_string(comNummer); }

// The chosen devices as the file holds them; an unreadable file holds none.
std::map<std::string, std::string> wahlLesen(const std::string& wahlDatei) {
    std::map<std::string, std::string> wahl;
    // An empty file name means no choices are kept.
    if (wahlDatei.empty()) return wahl;
    const auto inhalt = programmdateiLesen(QFile::decodeName(QByteArray::fromStdString(wahlDatei)));
    if (!inhalt) return wahl;
    std::istringstream zeilen(inhalt->toStdString());
    for (std::string zeile; std::getline(zeilen, zeile);) {
        const size_t gleich = zeile.find('=');
        // Lines without '=' or with an empty value are skipped, so an empty device never counts as
        // a choice; a later line for the same COM overrides an earlier one.
        if (gleich == std::string::npos || gleich + 1 == zeile.size()) continue;
        wahl[zeile.substr(0, gleich)] = zeile.substr(gleich + 1);
    }
    return wahl;
}

}  // namespace

std::string wahlDateiPfad(const QString& programmverzeichnis) {
    return QFile::encodeName(QDir(programmverzeichnis).filePath(QStringLiteral("Anschluesse.txt"))).toStdString();
}

std::string gewaehltesGeraet(int comNummer, const std::string& wahlDatei) {
    const auto wahl = wahlLesen(wahlDatei);
    const auto it = wahl.find(comSchluessel(comNummer));
    return it == wahl.end() ? std::string() : it->second;
}

std::string genanntesGeraet(int comNummer, const std::string& wahlDatei) {
    // A set variable means COM n leads elsewhere, so the chosen device is not the one named.
    if (const char* p = std::getenv(("BONOMAT_COM" + std::to_string(comNummer)).c_str()); p && *p) return {};
    return gewaehltesGeraet(comNummer, wahlDatei);
}

std::string geraetePfad(int comNummer, const std::string& wahlDatei) {
    if (const char* p = std::getenv(("BONOMAT_COM" + std::to_string(comNummer)).c_str()); p && *p) return p;
    if (std::string gewaehlt = gewaehltesGeraet(comNummer, wahlDatei); !gewaehlt.empty()) return gewaehlt;
    return standardGeraet(comNummer);
}

std::string geraetWaehlen(int comNummer, const std::string& pfad, const std::string& wahlDatei,
                          const std::string& stabileNamen) {
    // The other COM numbers' entries are read in first so the rewrite keeps them.
    auto wahl = wahlLesen(wahlDatei);
    if (pfad.empty())
        wahl.erase(comSchluessel(comNummer));
    else
        wahl[comSchluessel(comNummer)] = stabilerName(pfad, stabileNamen);
    std::string inhalt;
    // The map orders keys as text, so the file lists COM1, COM10, COM2 in that order.
    for (const auto& [com, geraet] : wahl) inhalt += com + "=" + geraet + "\n";
    const QString datei = QFile::decodeName(QByteArray::fromStdString(wahlDatei));
    return programmdateiFehler(datei, programmdateiSchreiben(datei, QByteArray::fromStdString(inhalt))).toStdString();
}
