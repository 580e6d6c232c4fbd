#pragma once
#include <QString>

// The register type, the 20- or the 32-key TARVIK, and what differs between them outside the
// wire format (core/uebertragung/Sendeformat.h derives that from it).
class Kassentyp {
public:
    static constexpr Kassentyp zwanzigTasten() { return Kassentyp(20); }
    static constexpr Kassentyp zweiunddreissigTasten() { return Kassentyp(32); }
    // A key count as documents and command lines hold it: 32 is the large register, any other
    // count the small one.
    static constexpr Kassentyp ausTastenzahl(int tasten) { return Kassentyp(tasten == 32 ? 32 : 20); }

    constexpr int tastenZahl() const { return m_tasten; }
    // The default data the start-up loads from the program's folder.
    QString vorgabeDateiName() const {
        return istKlein() ? QStringLiteral("VORGABE.KAS") : QStringLiteral("VORGAB32.KAS");
    }
    // The editor's caption for the type.
    QString titel() const { return QStringLiteral("TARVIK %1 - Tasten - Bonomat").arg(m_tasten); }
    // The type's folder below the data directory, where the file dialogs start.
    QString ordnerName() const { return QStringLiteral("Kasse_%1").arg(m_tasten); }
    // The small register's printout is laid across the page, on a grid of its own.
    constexpr bool druckQuer() const { return istKlein(); }
    // The small register's key grid shades rows as its keyboard groups its keys.
    constexpr bool zeilenSchattiert() const { return istKlein(); }

    friend constexpr bool operator==(Kassentyp, Kassentyp) = default;

private:
    constexpr explicit Kassentyp(int tasten) : m_tasten(tasten) {}
    constexpr bool istKlein() const { return m_tasten == 20; }
    int m_tasten;
};
