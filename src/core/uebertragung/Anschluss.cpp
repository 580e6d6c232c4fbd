#include "core/uebertragung/Anschluss.h"
#include <QDir>
#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include "core/dateien/Programmdatei.h"
#include "core/dateien/Systemfehler.h"
#include "core/umgebung/Programmverzeichnis.h"

namespace {

std::string ComSchluessel(int comNummer) { return "COM" + std::to_string(comNummer); }

// The chosen devices as the file holds them; an unreadable file holds none.
std::map<std::string, std::string> WahlLesen() {
    std::map<std::string, std::string> wahl;
    const auto inhalt = ProgrammdateiLesen(QFile::decodeName(QByteArray::fromStdString(WahlDateiPfad())));
    if (!inhalt) return wahl;
    std::istringstream zeilen(inhalt->toStdString());
    for (std::string zeile; std::getline(zeilen, zeile);) {
        const size_t gleich = zeile.find('=');
        if (gleich == std::string::npos || gleich + 1 == zeile.size()) continue;
        wahl[zeile.substr(0, gleich)] = zeile.substr(gleich + 1);
    }
    return wahl;
}

bool GleichesGeraet(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string Abhilfe(const std::string& pfad) {
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0 || st.st_gid == 0) return {};
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return {};
    const group* g = ::getgrgid(st.st_gid);
    const passwd* p = ::getpwuid(::getuid());
    if (!g || !p) return {};
    return std::string("\nAbhilfe: sudo usermod -aG ") + g->gr_name + " " + p->pw_name + ", danach neu anmelden.";
}

std::string Belegt(const std::string& pfad) {
    std::string text = "Anschluss " + pfad + " wird von einem anderen Programm benutzt";
    if (auto inhaber = SperrinhaberSuchen(pfad))
        text += " (PID " + std::to_string(inhaber->pid) + ", " + inhaber->name + ")";
    return text + ".";
}

std::string Sonstiges(const std::string& pfad, int fehler) {
    return "Anschluss " + pfad + " kann nicht geöffnet werden (" + systemfehlerText(fehler).toStdString() + ").";
}

}  // namespace

int GeraetOeffnen(const std::string& pfad, Oeffnungsfehler& fehler) {
    fehler = {};
    const int f = ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) {
        fehler = {Oeffnungsfehler::Oeffnen, errno};
        return -1;
    }
    if (!::isatty(f)) {
        fehler = {Oeffnungsfehler::KeinTerminal, errno};
        ::close(f);
        return -1;
    }
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        fehler = {Oeffnungsfehler::Gesperrt, errno};
        ::close(f);
        return -1;
    }
    ::ioctl(f, TIOCEXCL);
    return f;
}

std::string WahlDateiPfad() {
    return QFile::encodeName(QDir(ProgrammVerzeichnis()).filePath(QStringLiteral("Anschluesse.txt"))).toStdString();
}

std::string GewaehltesGeraet(int comNummer) {
    const auto wahl = WahlLesen();
    const auto it = wahl.find(ComSchluessel(comNummer));
    return it == wahl.end() ? std::string() : it->second;
}

std::string GenanntesGeraet(int comNummer) {
    if (const char* p = std::getenv(("BONOMAT_COM" + std::to_string(comNummer)).c_str()); p && *p) return {};
    return GewaehltesGeraet(comNummer);
}

std::string GeraetePfad(int comNummer) {
    if (const char* p = std::getenv(("BONOMAT_COM" + std::to_string(comNummer)).c_str()); p && *p) return p;
    if (std::string gewaehlt = GewaehltesGeraet(comNummer); !gewaehlt.empty()) return gewaehlt;
    return "/dev/ttyS" + std::to_string(comNummer - 1);
}

std::string StabilerName(const std::string& pfad, const std::string& verzeichnis) {
    struct stat ziel {};
    if (::stat(pfad.c_str(), &ziel) != 0) return pfad;
    DIR* d = ::opendir(verzeichnis.c_str());
    if (!d) return pfad;
    std::string gefunden = pfad;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string name = verzeichnis + "/" + e->d_name;
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && GleichesGeraet(st, ziel)) {
            gefunden = name;
            break;
        }
    }
    ::closedir(d);
    return gefunden;
}

std::string GeraetWaehlen(int comNummer, const std::string& pfad, const std::string& stabileNamen) {
    auto wahl = WahlLesen();
    if (pfad.empty())
        wahl.erase(ComSchluessel(comNummer));
    else
        wahl[ComSchluessel(comNummer)] = StabilerName(pfad, stabileNamen);
    std::string inhalt;
    for (const auto& [com, geraet] : wahl) inhalt += com + "=" + geraet + "\n";
    const QString datei = QFile::decodeName(QByteArray::fromStdString(WahlDateiPfad()));
    return ProgrammdateiFehler(datei, ProgrammdateiSchreiben(datei, QByteArray::fromStdString(inhalt))).toStdString();
}

// /proc/locks names a lock's file by the device of its file system and its inode:
// "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"; waiters carry "->" after the number and
// hold nothing.
std::optional<Sperrinhaber> SperrinhaberSuchen(const std::string& pfad) {
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) return std::nullopt;
    std::ifstream sperren("/proc/locks");
    for (std::string zeile; std::getline(sperren, zeile);) {
        std::istringstream w(zeile);
        std::string nummer, art, beratend, modus, geraetInode;
        long pid = 0;
        w >> nummer >> art;
        if (art == "->") continue;
        w >> beratend >> modus >> pid >> geraetInode;
        unsigned haupt = 0, neben = 0;
        unsigned long long inode = 0;
        if (!w || std::sscanf(geraetInode.c_str(), "%x:%x:%llu", &haupt, &neben, &inode) != 3) continue;
        if (haupt != ::major(st.st_dev) || neben != ::minor(st.st_dev) || inode != st.st_ino) continue;
        if (pid <= 0) continue;  // an open-file-description lock names no process
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (!std::getline(comm, name) || name.empty()) continue;
        return Sperrinhaber{int(pid), name};
    }
    return std::nullopt;
}

std::string Ursachentext(const std::string& pfad, const Oeffnungsfehler& f) {
    switch (f.stufe) {
        case Oeffnungsfehler::Keiner: return {};
        case Oeffnungsfehler::KeinTerminal: return pfad + " ist kein serieller Anschluss.";
        case Oeffnungsfehler::Gesperrt:
            return f.fehler == EWOULDBLOCK ? Belegt(pfad) : Sonstiges(pfad, f.fehler);
        case Oeffnungsfehler::Oeffnen: break;
    }
    switch (f.fehler) {
        case ENOENT: return "Anschluss " + pfad + " nicht gefunden.";
        case EACCES:
        case EPERM: return "Keine Berechtigung für " + pfad + "." + Abhilfe(pfad);
        case EBUSY: return Belegt(pfad);  // another opener set TIOCEXCL
        case EISDIR: return pfad + " ist kein serieller Anschluss.";
        default: return Sonstiges(pfad, f.fehler);
    }
}

std::string AnschlussPruefen(const std::string& pfad) {
    Oeffnungsfehler fehler;
    const int f = GeraetOeffnen(pfad, fehler);
    if (f < 0) {
        // The transfer engine keeps its port after a transfer, for the register's confirmation,
        // and gives it up before its next opening: held by this program, it is ready for it.
        const auto inhaber = fehler.stufe == Oeffnungsfehler::Gesperrt ? SperrinhaberSuchen(pfad) : std::nullopt;
        if (inhaber && inhaber->pid == ::getpid()) return "Anschluss bereit.";
        return Ursachentext(pfad, fehler);
    }
    ::ioctl(f, TIOCNXCL);
    ::close(f);
    return "Anschluss bereit.";
}
