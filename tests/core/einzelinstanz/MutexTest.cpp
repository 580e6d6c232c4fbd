#include <gtest/gtest.h>
#include <windows.h>
#include <QTemporaryDir>
#include "core/einzelinstanz/Einzelinstanz.h"

namespace {

// A copy of the program elsewhere: it creates the named mutex as sperren() does.
HANDLE andereKopie(const QString& name) {
    return ::CreateMutexW(nullptr, TRUE, reinterpret_cast<const wchar_t*>(name.utf16()));
}

}  // namespace

TEST(Einzelinstanz, NameHaengtNurAmVerzeichnisNichtAnDerSchreibweise) {
    EXPECT_EQ(Einzelinstanz::mutexName("C:/Programme/Bonomat"), Einzelinstanz::mutexName("c:\\programme\\BONOMAT\\"));
    EXPECT_NE(Einzelinstanz::mutexName("C:/Programme/Bonomat"), Einzelinstanz::mutexName("C:/Programme/Bonomat2"));
    EXPECT_TRUE(Einzelinstanz::mutexName("C:/x").startsWith("Local\\Bonomat-"));
    EXPECT_EQ(Einzelinstanz::mutexName("C:/x").size(), QString("Local\\Bonomat-").size() + 16);
}

// One process plays both copies: the system answers a second CreateMutexW by name in the same way
// whether it comes from this process or another.
TEST(Einzelinstanz, ZweiteKopieImSelbenVerzeichnisBelegt) {
    QTemporaryDir belegt, frei;
    const HANDLE erste = andereKopie(Einzelinstanz::mutexName(belegt.path()));
    ASSERT_NE(erste, nullptr);
    EXPECT_EQ(Einzelinstanz::sperren(belegt.path()), Einzelinstanz::Ergebnis::Belegt);
    EXPECT_EQ(Einzelinstanz::sperren(frei.path()), Einzelinstanz::Ergebnis::Gesperrt);
    // Now held here: a later copy in that directory is the one refused.
    const HANDLE spaetere = andereKopie(Einzelinstanz::mutexName(frei.path()));
    EXPECT_EQ(::GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // The installer's plain name exists while a copy runs.
    const HANDLE fuerInstallation = ::OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\Bonomat");
    EXPECT_NE(fuerInstallation, nullptr);
    for (const HANDLE h : {erste, spaetere, fuerInstallation}) ::CloseHandle(h);
}
