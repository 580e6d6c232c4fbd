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
        return m_tasten == 32 ? QStringLiteral("VORGAB32.KAS") : QStringLiteral("VORGABE.KAS");
    }
    // The editor's caption for the type.
    QString titel() const { return QStringLiteral("TARVIK %1 - Tasten - Bonomat").arg(m_tasten); }

    friend constexpr bool operator==(Kassentyp, Kassentyp) = default;

private:
    constexpr explicit Kassentyp(int tasten) : m_tasten(tasten) {}
    int m_tasten;
};
