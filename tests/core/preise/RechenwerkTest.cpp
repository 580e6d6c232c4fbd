#include <gtest/gtest.h>
#include <QThread>
#include <string>
#include "core/preise/Preis.h"

namespace {

// 0,25 less 6 % is 0,235 exactly on paper: the 80-bit unit gives 0,23, one at double precision
// 0,24. Windows starts threads of its C runtime's _beginthreadex (every QThread) at double
// precision, so the price code must set the unit itself.
std::string bedPreis() { return bedPreisText(preisEingabeLesen("    0,25").betrag, 6); }

TEST(Rechenwerk, BedPreisMitVollerGenauigkeitImHauptthread) { EXPECT_EQ(bedPreis(), "    0,23"); }

TEST(Rechenwerk, BedPreisMitVollerGenauigkeitInEinemQThread) {
    std::string ergebnis;
    QThread* faden = QThread::create([&] { ergebnis = bedPreis(); });
    faden->start();
    ASSERT_TRUE(faden->wait());
    delete faden;
    EXPECT_EQ(ergebnis, "    0,23");
}

}  // namespace
