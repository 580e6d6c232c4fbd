#include <gtest/gtest.h>
#include "gui/Anschlussliste.h"

// SetupAPI's Ports class as a system might describe it: only COM ports are listed, by number,
// each shown by its friendly name where it has one.
TEST(AnschlusslisteWindows, NurComNachNummer) {
    const std::vector<Portgeraet> geraete = {
        {QStringLiteral("USB-SERIAL CH340 (COM10)"), QStringLiteral("COM10")},
        {QStringLiteral("Druckeranschluss (LPT1)"), QStringLiteral("LPT1")},
        {QStringLiteral("Kommunikationsanschluss (COM2)"), QStringLiteral("COM2")},
        {QString(), QStringLiteral("COM7")},
        {QStringLiteral("Ohne Namen"), QString()},
        {QStringLiteral("Bluetooth-Link"), QStringLiteral("COMX")},
        {QStringLiteral("Prolific USB-to-Serial (COM3)"), QStringLiteral("com3")},
    };
    struct Erwartet {
        const char* pfad;
        const char* anzeige;
    } erwartet[] = {
        {"COM2", "Kommunikationsanschluss (COM2)"},
        {"com3", "Prolific USB-to-Serial (COM3)"},
        {"COM7", "COM7"},
        {"COM10", "USB-SERIAL CH340 (COM10)"},
    };
    const std::vector<Anschlusseintrag> liste = anschlussListe(geraete);
    ASSERT_EQ(liste.size(), std::size(erwartet));
    for (size_t i = 0; i < liste.size(); ++i) {
        EXPECT_EQ(liste[i].pfad.toStdString(), erwartet[i].pfad) << i;
        EXPECT_EQ(liste[i].anzeige.toStdString(), erwartet[i].anzeige) << i;
    }
    EXPECT_TRUE(anschlussListe({}).empty());
}

// Whatever the system (or wine) has, the enumeration ends and lists COM ports only.
TEST(AnschlusslisteWindows, SystemAufzaehlung) {
    for (const Anschlusseintrag& e : anschlussListe())
        EXPECT_TRUE(e.pfad.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive)) << e.pfad.toStdString();
}
