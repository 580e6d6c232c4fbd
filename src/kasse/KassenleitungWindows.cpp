#include <thread>
#include <utility>
#include "core/uebertragung/LeitungstreiberWindows.h"
#include "kasse/Kassenleitung.h"

namespace {

using std::chrono::milliseconds;
using Uhr = Kassenleitung::Uhr;

constexpr milliseconds nachsehen{5};     // how often abgeholt() looks again
constexpr milliseconds ohneFrist{1000};  // a wait without a limit, in pieces of this
constexpr milliseconds leseGrenze{100};  // characters are queued when lesen() is called
constexpr std::chrono::seconds schreibGrenze{1};

milliseconds bis(Uhr::time_point frist) {
    return std::max(milliseconds(0), std::chrono::ceil<milliseconds>(frist - Uhr::now()));
}

}  // namespace

Kassenleitung::Kassenleitung(std::unique_ptr<LeitungstreiberWindows> treiber, std::string pfad)
    : m_treiber(std::move(treiber)), m_geraet(std::move(pfad)) {}

Kassenleitung::Kassenleitung(Kassenleitung&& andere) noexcept = default;
Kassenleitung& Kassenleitung::operator=(Kassenleitung&& andere) noexcept = default;
Kassenleitung::~Kassenleitung() = default;  // the driver closes its port

void Kassenleitung::schliessen() {
    if (m_treiber) m_treiber->schliessen();
}

std::optional<Kassenleitung> Kassenleitung::geraet(const std::string& pfad, std::string& fehler) {
    auto treiber = std::make_unique<LeitungstreiberWindows>();
    Oeffnungsfehler oeffnung;
    if (!treiber->oeffnen(pfad, oeffnung)) {
        fehler = ursachentext(pfad, oeffnung);
        return std::nullopt;
    }
    treiber->einstellen(leitungZurKasse(Flusskontrolle::Keine));
    treiber->dtrSetzen(true);  // as a switched-on register, and as Linux raises it on opening
    treiber->verwerfen();      // nothing from before the register was there
    return Kassenleitung(std::move(treiber), pfad);
}

std::optional<Kassenleitung> Kassenleitung::oeffnen(const std::string& anschluss, std::string& fehler) {
    return geraet(anschluss, fehler);
}

// A wait may end early (a wake-up): only a passed limit is Ruhe.
Kassenleitung::Lage Kassenleitung::abwarten(std::optional<Uhr::time_point> frist, int, int& fehler) {
    fehler = 0;
    for (;;) {
        switch (m_treiber->eingangAbwarten(frist ? bis(*frist) : ohneFrist)) {
        case Eingangslage::Zeichen:
            return Lage::Zeichen;
        case Eingangslage::Getrennt:
            return Lage::Verloren;
        case Eingangslage::Ruhe:
            if (frist && Uhr::now() >= *frist) return Lage::Ruhe;
            break;
        }
    }
}

// A device that has gone shows in the next abwarten().
int64_t Kassenleitung::lesen(uint8_t* puffer, size_t anzahl, int& fehler) {
    fehler = 0;
    return m_treiber->lesen(puffer, uint32_t(std::min<size_t>(anzahl, UINT32_MAX)), leseGrenze);
}

bool Kassenleitung::schreiben(const std::vector<uint8_t>& bytes) {
    return m_treiber->schreiben(bytes.data(), uint32_t(bytes.size()), schreibGrenze);
}

Kassenleitung::Abholung Kassenleitung::abgeholt(milliseconds grenze, int) const {
    const auto ende = Uhr::now() + grenze;
    while (m_treiber->ausgehend() > 0) {
        if (Uhr::now() >= ende) return Abholung::Liegengeblieben;
        std::this_thread::sleep_for(std::min(nachsehen, bis(ende)));
    }
    return Abholung::Abgeholt;
}
