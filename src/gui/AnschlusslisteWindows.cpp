/*
 * Enumerates the present devices of the Ports class with SetupAPI. It reads each device's friendly
 * name from its registry property and its port name from the device key. Only COM names with a
 * positive number are kept, sorted by that number, and the port name stands in where a device has
 * no friendly name.
 */
#include "gui/Anschlussliste.h"
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <setupapi.h>
#include <algorithm>

namespace {

// GUID_DEVCLASS_PORTS of devguid.h, which defines it only after initguid.h.
constexpr GUID portklasse = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// The number of "COM<n>", 0 for any other name.
int comNummer(const QString& portname) {
    // "COM10" gives 10 and "com3" gives 3, while "LPT1", "COMX" and "COM0" give 0 and are dropped.
    if (!portname.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive)) return 0;
    bool zahl = false;
    const int n = portname.mid(3).toInt(&zahl);
    return zahl ? n : 0;
}

QString anzeigename(HDEVINFO geraete, SP_DEVINFO_DATA& geraet) {
    wchar_t name[256] = {};
    // One wchar_t is held back, so the zeroed buffer stays terminated even when the name fills it.
    if (!::SetupDiGetDeviceRegistryPropertyW(geraete, &geraet, SPDRP_FRIENDLYNAME, nullptr,
                                             reinterpret_cast<BYTE*>(name), sizeof name - sizeof(wchar_t), nullptr))
        return {};
    return QString::fromWCharArray(name);
}

QString portname(HDEVINFO geraete, SP_DEVINFO_DATA& geraet) {
    // The device's registry key holds the PortName value; failure returns INVALID_HANDLE_VALUE.
    const HKEY schluessel = ::SetupDiOpenDevRegKey(geraete, &geraet, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (schluessel == INVALID_HANDLE_VALUE) return {};
    wchar_t name[64] = {};
    DWORD groesse = sizeof name - sizeof(wchar_t);
    DWORD art = 0;
    // Only a string value counts; any other type or a failed read gives an empty name.
    const bool gelesen = ::RegQueryValueExW(schluessel, L"PortName", nullptr, &art, reinterpret_cast<BYTE*>(name),
                                            &groesse) == ERROR_SUCCESS &&
                         art == REG_SZ;
    ::RegCloseKey(schluessel);
    return gelesen ? QString::fromWCharArray(name) : QString();
}

}  // namespace

std::vector<Portgeraet> portgeraeteAufzaehlen() {
    std::vector<Portgeraet> liste;
    const HDEVINFO geraete = ::SetupDiGetClassDevsW(&portklasse, nullptr, nullptr, DIGCF_PRESENT);
    if (geraete == INVALID_HANDLE_VALUE) return liste;
    SP_DEVINFO_DATA geraet{};
    geraet.cbSize = sizeof geraet;
    // The loop ends at the first index SetupDiEnumDeviceInfo cannot fill, which is past the last
    // device.
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(geraete, i, &geraet); ++i)
        liste.push_back({anzeigename(geraete, geraet), portname(geraete, geraet)});
    ::SetupDiDestroyDeviceInfoList(geraete);
    return liste;
}

std::vector<Anschlusseintrag> anschlussListe(const std::vector<Portgeraet>& geraete) {
    std::vector<Portgeraet> com;
    std::copy_if(geraete.begin(), geraete.end(), std::back_inserter(com),
                 [](const Portgeraet& g) { return comNummer(g.portname) > 0; });
    // Comparing numbers, not text, puts COM2 before COM10; stable_sort keeps devices with the same
    // number in enumeration order.
    std::stable_sort(com.begin(), com.end(), [](const Portgeraet& a, const Portgeraet& b) {
        return comNummer(a.portname) < comNummer(b.portname);
    });
    std::vector<Anschlusseintrag> liste;
    for (const Portgeraet& g : com) liste.push_back({g.portname, g.anzeigename.isEmpty() ? g.portname : g.anzeigename});
    return liste;
}

std::vector<Anschlusseintrag> anschlussListe() { return anschlussListe(portgeraeteAufzaehlen()); }
