#include "kasse/Kassenbetrieb.h"
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QScopeGuard>
#include <cerrno>
#include <optional>
#include "core/dateien/Systemfehler.h"
#include "kasse/Kassenleitung.h"

namespace {

using Uhr = std::chrono::steady_clock;

// Long enough for a program that polls its port now and then to read the confirmation.
constexpr std::chrono::milliseconds abholGrenze{2000};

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

// The symbolic link to the device for as long as the register runs. It replaces only a
// symbolic link (one left by an earlier run, say), and on the way out removes only itself.
class Verknuepfung {
public:
    Verknuepfung() = default;
    Verknuepfung(const Verknuepfung&) = delete;
    Verknuepfung& operator=(const Verknuepfung&) = delete;
    ~Verknuepfung() {
        if (!m_pfad.empty() && linkZiel(m_pfad) == m_ziel) ::unlink(m_pfad.c_str());
    }

    bool anlegen(const std::string& link, const std::string& geraet, std::string& fehler) {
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

private:
    std::string m_pfad;
    std::string m_ziel;
};

int wartezeit(std::optional<Uhr::time_point> frist) {
    if (!frist) return -1;
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*frist - Uhr::now()).count();
    return int(std::max<int64_t>(0, rest));
}

bool lesbar(int fd) {
    pollfd p{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

Kassenlauf verloren(const std::string& pfad, int fehler) {
    return {Kassenende::Anschlussfehler,
            "Verbindung über " + pfad + " verloren" +
                (fehler ? " (" + systemfehlerText(fehler).toStdString() + ")." : std::string("."))};
}

}  // namespace

Kassenlauf kasseBetreiben(const Kassenvorgaben& vorgaben, const Kassenausgabe& ausgabe, int haltFd) {
    std::string fehler;
    std::optional<Kassenleitung> leitung = vorgaben.anschluss.empty()
                                               ? Kassenleitung::pseudoTerminal(fehler)
                                               : Kassenleitung::geraet(vorgaben.anschluss, fehler);
    if (!leitung) return {Kassenende::Anschlussfehler, fehler};
    Verknuepfung link;
    if (!vorgaben.link.empty() && !link.anlegen(vorgaben.link, leitung->pfad(), fehler))
        return {Kassenende::Dateifehler, fehler};
    if (ausgabe.bereit) ausgabe.bereit("Kasse bereit: " + leitung->pfad(), leitung->pfad());

    Kassenempfang kasse(vorgaben.kasse);
    // However the run ends, stray bytes not yet summed up are told before it returns.
    const auto rest = qScopeGuard([&] {
        if (ausgabe.hinweis)
            for (const std::string& h : kasse.abschliessen().hinweise) ausgabe.hinweis(h);
    });
    uint8_t puffer[4096];
    for (;;) {
        pollfd p[2] = {{leitung->fd(), POLLIN, 0}, {haltFd, POLLIN, 0}};
        const int r = ::poll(p, haltFd >= 0 ? 2 : 1, wartezeit(kasse.frist()));
        const auto zeit = Uhr::now();
        if (r < 0) {
            if (errno == EINTR) continue;  // a signal; the halt descriptor says whether to stop
            return verloren(leitung->pfad(), errno);
        }
        if (haltFd >= 0 && (p[1].revents & POLLIN)) return {Kassenende::Angehalten, "Angehalten."};

        Kassenempfang::Ergebnis e;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(leitung->fd(), puffer, sizeof puffer);
            if (n == 0) return verloren(leitung->pfad(), 0);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return verloren(leitung->pfad(), errno);
            if (n > 0) e = kasse.empfangen(puffer, size_t(n), zeit);
        } else {
            e = kasse.zeitPruefen(zeit);
        }

        if (ausgabe.hinweis)
            for (const std::string& h : e.hinweise) ausgabe.hinweis(h);
        const Kassenempfang::Block* block = e.bloecke.empty() ? nullptr : &e.bloecke.front();
        if (block && block->vollstaendig && ausgabe.block) ausgabe.block(*block);
        if (!e.senden.empty() && !leitung->schreiben(e.senden))
            return {Kassenende::Anschlussfehler, "Antwort an " + leitung->pfad() + " kann nicht gesendet werden."};
        if (!block) continue;
        if (!block->ok()) return {Kassenende::Fehlerhaft, block->grund};
        if (kasse.vorgaben().bestaetigung != 0 && !leitung->abgeholt(abholGrenze, haltFd)) {
            if (lesbar(haltFd)) return {Kassenende::Angehalten, "Angehalten."};
            if (ausgabe.hinweis) ausgabe.hinweis("Die Bestätigung wurde nicht abgeholt.");
        }
        return {Kassenende::Programmiert, {}};
    }
}
