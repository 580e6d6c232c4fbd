#include "kasse/Verknuepfung.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <optional>
#include "core/dateien/Systemfehler.h"

namespace {

std::optional<std::string> linkZiel(const std::string& pfad) {
    std::string ziel(4096, '\0');
    const ssize_t n = ::readlink(pfad.c_str(), ziel.data(), ziel.size());
    if (n < 0 || size_t(n) >= ziel.size()) return std::nullopt;
    ziel.resize(size_t(n));
    return ziel;
}

// For a link, ENOENT means its folder is missing: the device it leads to need not exist.
std::string linkFehler(int fehler) {
    return fehler == ENOENT ? "der Ordner fehlt" : systemfehlerText(fehler).toStdString();
}

}  // namespace

Verknuepfung::~Verknuepfung() {
    if (!m_pfad.empty() && linkZiel(m_pfad) == m_ziel) ::unlink(m_pfad.c_str());
}

bool Verknuepfung::anlegen(const std::string& link, const std::string& geraet, std::string& fehler) {
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        fehler = link + " ist schon vorhanden und kein symbolischer Link; es bleibt unverändert.";
        return false;
    }
    // Made beside it and renamed over it, so the name never leads nowhere in between.
    const std::string neu = link + ".neu-" + std::to_string(::getpid());
    if (::symlink(geraet.c_str(), neu.c_str()) != 0 || ::rename(neu.c_str(), link.c_str()) != 0) {
        fehler = "Link " + link + " kann nicht angelegt werden: " + linkFehler(errno) + ".";
        ::unlink(neu.c_str());
        return false;
    }
    m_pfad = link;
    m_ziel = geraet;
    return true;
}
