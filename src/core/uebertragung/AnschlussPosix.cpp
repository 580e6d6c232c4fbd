/*
 * Implements the serial-device side for POSIX systems: exclusive opening, stable by-id names,
 * finding who holds a device's flock, and German messages for failures. geraetOeffnen records in
 * Oeffnungsfehler which step failed and its errno. ursachentext turns that into text, adding
 * abhilfe's remedy for a missing permission and belegt's holder for a busy device, the holder
 * found by matching /proc/locks against the device's inode. anschlussPruefen chains opening and
 * message, and releases the device again when it opened.
 */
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
#include <fstream>
#include <sstream>
#include "core/dateien/Systemfehler.h"
#include "core/uebertragung/Anschluss.h"

namespace {

// stat follows symbolic links, so a by-id link and its target compare equal by device and inode.
bool gleichesGeraet(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string abhilfe(const std::string& pfad) {
    struct stat st {};
    // No remedy is offered when stat fails or the device belongs to root's group.
    if (::stat(pfad.c_str(), &st) != 0 || st.st_gid == 0) return {};
    // Only when the group may both read and write would joining it give access.
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return {};
    const group* g = ::getgrgid(st.st_gid);
    const passwd* p = ::getpwuid(::getuid());
    if (!g || !p) return {};
    // The leading newline makes the remedy the second line that ursachentext promises.
    return std::string("\nAbhilfe: sudo usermod -aG ") + g->gr_name + " " + p->pw_name + ", danach neu anmelden.";
}

std::string belegt(const std::string& pfad) {
    std::string text = "Anschluss " + pfad + " wird von einem anderen Programm benutzt";
    if (auto inhaber = sperrinhaberSuchen(pfad))
        text += " (PID " + std::to_string(inhaber->pid) + ", " + inhaber->name + ")";
    return text + ".";
}

std::string sonstiges(const std::string& pfad, int fehler) {
    return "Anschluss " + pfad + " kann nicht geöffnet werden (" + systemfehlerText(fehler).toStdString() + ").";
}

}  // namespace

int geraetOeffnen(const std::string& pfad, Oeffnungsfehler& fehler) {
    fehler = {};
    // O_NONBLOCK keeps open from waiting on modem lines, O_NOCTTY keeps the device from becoming
    // the controlling terminal, and O_CLOEXEC keeps the descriptor out of child processes.
    const int f = ::open(pfad.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) {
        fehler = {Oeffnungsfehler::Oeffnen, errno};
        return -1;
    }
    // This turns away regular files and other non-terminals; errno here is what isatty set.
    if (!::isatty(f)) {
        fehler = {Oeffnungsfehler::KeinTerminal, errno};
        ::close(f);
        return -1;
    }
    // With LOCK_NB a second holder makes flock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        fehler = {Oeffnungsfehler::Gesperrt, errno};
        ::close(f);
        return -1;
    }
    ::ioctl(f, TIOCEXCL);
    return f;
}

// COM1 is /dev/ttyS0.
std::string standardGeraet(int comNummer) { return "/dev/ttyS" + std::to_string(comNummer - 1); }

std::string stabilerName(const std::string& pfad, const std::string& verzeichnis) {
    struct stat ziel {};
    if (::stat(pfad.c_str(), &ziel) != 0) return pfad;
    DIR* d = ::opendir(verzeichnis.c_str());
    if (!d) return pfad;
    std::string gefunden = pfad;
    while (const dirent* e = ::readdir(d)) {
        // Hidden entries, . and .. among them, are skipped; the first entry that leads to the same
        // device wins.
        if (e->d_name[0] == '.') continue;
        const std::string name = verzeichnis + "/" + e->d_name;
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && gleichesGeraet(st, ziel)) {
            gefunden = name;
            break;
        }
    }
    ::closedir(d);
    return gefunden;
}

// /proc/locks names a lock's file by the device of its file system and its inode:
// "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"; waiters carry "->" after the number and
// hold nothing.
std::optional<Sperrinhaber> sperrinhaberSuchen(const std::string& pfad) {
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) return std::nullopt;
    std::ifstream sperren("/proc/locks");
    for (std::string zeile; std::getline(sperren, zeile);) {
        std::istringstream w(zeile);
        std::string nummer, art, beratend, modus, geraetInode;
        long pid = 0;
        w >> nummer >> art;
        // A waiter's line carries "->" in the second field and holds no lock.
        if (art == "->") continue;
        w >> beratend >> modus >> pid >> geraetInode;
        unsigned haupt = 0, neben = 0;
        unsigned long long inode = 0;
        // Major and minor are hex and the inode decimal: "00:05:87" gives 0, 5 and 87. A short
        // line fails the stream and is skipped.
        if (!w || std::sscanf(geraetInode.c_str(), "%x:%x:%llu", &haupt, &neben, &inode) != 3) continue;
        if (haupt != ::major(st.st_dev) || neben != ::minor(st.st_dev) || inode != st.st_ino) continue;
        if (pid <= 0) continue;  // an open-file-description lock names no process
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        // The process may have ended since /proc/locks was read; then the search moves on to the
        // next line.
        if (!std::getline(comm, name) || name.empty()) continue;
        return Sperrinhaber{int(pid), name};
    }
    return std::nullopt;
}

std::string ursachentext(const std::string& pfad, const Oeffnungsfehler& f) {
    switch (f.stufe) {
    case Oeffnungsfehler::Keiner:
        return {};
    case Oeffnungsfehler::KeinTerminal:
        return pfad + " ist kein serieller Anschluss.";
    case Oeffnungsfehler::Gesperrt:
        // Only EWOULDBLOCK means another holder; any other flock error is reported with its system
        // text.
        return f.fehler == EWOULDBLOCK ? belegt(pfad) : sonstiges(pfad, f.fehler);
    case Oeffnungsfehler::Oeffnen:
        break;
    }
    switch (f.fehler) {
    case ENOENT:
        return "Anschluss " + pfad + " nicht gefunden.";
    case EACCES:
    case EPERM:
        return "Keine Berechtigung für " + pfad + "." + abhilfe(pfad);
    case EBUSY:
        return belegt(pfad);  // another opener set TIOCEXCL
    case EISDIR:
        return pfad + " ist kein serieller Anschluss.";
    default:
        return sonstiges(pfad, f.fehler);
    }
}

std::string anschlussPruefen(const std::string& pfad) {
    Oeffnungsfehler fehler;
    const int f = geraetOeffnen(pfad, fehler);
    if (f < 0) {
        // The transfer engine keeps its port after a transfer, for the register's confirmation,
        // and gives it up before its next opening: held by this program, it is ready for it.
        const auto inhaber = fehler.stufe == Oeffnungsfehler::Gesperrt ? sperrinhaberSuchen(pfad) : std::nullopt;
        // A lock held by this very process is the transfer engine's own, which gives the port up
        // before it next opens it.
        if (inhaber && inhaber->pid == ::getpid()) return "Anschluss bereit.";
        return ursachentext(pfad, fehler);
    }
    ::ioctl(f, TIOCNXCL);
    ::close(f);
    return "Anschluss bereit.";
}
