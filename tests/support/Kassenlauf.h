#pragma once
#include <QTest>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>
#include "kasse/Kassenbetrieb.h"

// The simulated register run in a thread of its own, with everything it reported.
class Lauf {
public:
    explicit Lauf(const Kassenvorgaben& v, int haltFd = -1) {
        m_ergebnis = std::async(std::launch::async, [this, v, haltFd] {
            Kassenausgabe aus;
            aus.bereit = [this](const std::string& zeile, const std::string& geraet) {
                bereitZeile = zeile;
                m_bereit.set_value(geraet);
            };
            aus.hinweis = [this](const std::string& h) {
                std::lock_guard<std::mutex> l(m_m);
                m_hinweise.push_back(h);
            };
            aus.block = [this](const Kassenempfang::Block& b) { bloecke.push_back(b); };
            return kasseBetreiben(v, aus, haltFd);
        });
    }

    // The device, once the register is ready; empty when it ended before that.
    std::string geraet() {
        auto f = m_bereit.get_future();
        while (f.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            if (m_ergebnis.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return {};
        return f.get();
    }
    bool beendet(int ms) {
        return QTest::qWaitFor(
            [&] { return m_ergebnis.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, ms);
    }
    Kassenlauf ende() { return m_ergebnis.get(); }
    std::vector<std::string> hinweise() {
        std::lock_guard<std::mutex> l(m_m);
        return m_hinweise;
    }

    std::string bereitZeile;
    std::vector<Kassenempfang::Block> bloecke;  // read only after the end

private:
    std::promise<std::string> m_bereit;
    std::mutex m_m;
    std::vector<std::string> m_hinweise;
    std::future<Kassenlauf> m_ergebnis;  // last: the thread ends before the members it uses go
};
