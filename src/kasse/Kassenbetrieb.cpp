/*
 * Runs one reception as a register on a serial line: it opens the line, creates the link outside
 * Windows, reports readiness and then loops, waiting for characters, the receiver's deadline or
 * the halt descriptor. Read bytes go to Kassenempfang, a wait that ends without characters checks
 * its timers, and each result's notes, first complete block and reply go out through the
 * Kassenausgabe callbacks and the line. The run ends at the first block: faulty, or programmed
 * after an optional wait for the confirmation to be collected.
 */
#include "kasse/Kassenbetrieb.h"
#include <QScopeGuard>
#include <optional>
#include "core/dateien/Systemfehler.h"
#include "kasse/Kassenleitung.h"
#ifndef _WIN32
#include "kasse/Verknuepfung.h"
#endif

namespace {

// Long enough for a program that polls its port now and then to read the confirmation.
constexpr std::chrono::milliseconds abholGrenze{2000};

// With a nonzero system error its text follows in parentheses; zero ends the message with just a
// full stop.
Kassenlauf verloren(const std::string& pfad, int fehler) {
    return {Kassenende::Anschlussfehler,
            "Verbindung über " + pfad + " verloren" +
                (fehler ? " (" + systemfehlerText(fehler).toStdString() + ")." : std::string("."))};
}

}  // namespace

Kassenlauf kasseBetreiben(const Kassenvorgaben& vorgaben, const Kassenausgabe& ausgabe, int haltFd) {
    std::string fehler;
    std::optional<Kassenleitung> leitung = Kassenleitung::oeffnen(vorgaben.anschluss, fehler);
    // A port that cannot be opened returns before any callback runs.
    if (!leitung) return {Kassenende::Anschlussfehler, fehler};
#ifndef _WIN32
    Verknuepfung link;
    if (!vorgaben.link.empty() && !link.anlegen(vorgaben.link, leitung->pfad(), fehler))
        return {Kassenende::Dateifehler, fehler};
#endif
    if (ausgabe.bereit) ausgabe.bereit("Kasse bereit: " + leitung->pfad(), leitung->pfad());

    Kassenempfang kasse(vorgaben.kasse);
    // However the run ends, stray bytes not yet summed up are told before it returns.
    const auto rest = qScopeGuard([&] {
        if (ausgabe.hinweis)
            for (const std::string& h : kasse.abschliessen().hinweise) ausgabe.hinweis(h);
    });
    uint8_t puffer[4096];
    for (;;) {
        int systemfehler = 0;
        const Kassenleitung::Lage lage = leitung->abwarten(kasse.frist(), haltFd, systemfehler);
        // One instant taken after waking serves both reception and the time check.
        const auto zeit = Kassenleitung::Uhr::now();
        if (lage == Kassenleitung::Lage::Verloren) return verloren(leitung->pfad(), systemfehler);
        if (lage == Kassenleitung::Lage::Halt) return {Kassenende::Angehalten, "Angehalten."};

        Kassenempfang::Ergebnis e;
        if (lage == Kassenleitung::Lage::Zeichen) {
            const int64_t n = leitung->lesen(puffer, sizeof puffer, systemfehler);
            if (n < 0) return verloren(leitung->pfad(), systemfehler);
            // Reading zero bytes leaves the result empty: no notes, no block, and the loop waits
            // again.
            if (n > 0) e = kasse.empfangen(puffer, size_t(n), zeit);
        } else {
            e = kasse.zeitPruefen(zeit);
        }

        if (ausgabe.hinweis)
            for (const std::string& h : e.hinweise) ausgabe.hinweis(h);
        // Only the first block of a result counts; the run ends with it.
        const Kassenempfang::Block* block = e.bloecke.empty() ? nullptr : &e.bloecke.front();
        if (block && block->vollstaendig && ausgabe.block) ausgabe.block(*block);
        // The reply goes out before the block is judged, so the register also gets its answer to a
        // faulty block.
        if (!e.senden.empty() && !leitung->schreiben(e.senden))
            return {Kassenende::Anschlussfehler, "Antwort an " + leitung->pfad() + " kann nicht gesendet werden."};
        if (!block) continue;
        if (!block->ok()) return {Kassenende::Fehlerhaft, block->grund};
        if (kasse.vorgaben().bestaetigung == 0) return {Kassenende::Programmiert, {}};
        // Waits up to two seconds for the confirmation to be read; if it is left unread that is
        // only noted, and the run still counts as programmed.
        const Kassenleitung::Abholung abholung = leitung->abgeholt(abholGrenze, haltFd);
        if (abholung == Kassenleitung::Abholung::Angehalten) return {Kassenende::Angehalten, "Angehalten."};
        if (abholung == Kassenleitung::Abholung::Liegengeblieben && ausgabe.hinweis)
            ausgabe.hinweis("Die Bestätigung wurde nicht abgeholt.");
        return {Kassenende::Programmiert, {}};
    }
}
