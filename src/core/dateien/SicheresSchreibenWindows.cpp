#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include "core/dateien/SicheresSchreiben.h"
#include "core/dateien/WindowsDatei.h"

// Windows replaces the target by name, as Qt's QSaveFile does there: no owner or mode to carry
// over, and a symbolic link is replaced rather than followed. A folder that takes no new file
// gets no write in place: the target stays as it was and the error says why.

namespace {

constexpr DWORD alleTeilen = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Dateihandle lesendOeffnen(const std::wstring& name) {
    return handleUebernehmen(
        ::CreateFileW(name.c_str(), GENERIC_READ, alleTeilen, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A new file beside `endgueltig` that takes its place only once it is completely written and on
// disk; until then, or when dropped, it is removed again.
class Zwischendatei {
public:
    explicit Zwischendatei(const std::wstring& endgueltig) : m_endgueltig(endgueltig) {
        for (int versuch = 0; versuch < 100 && !m_h; ++versuch) {
            m_name = endgueltig + L'.' + QString::number(QRandomGenerator::global()->generate(), 36).toStdWString();
            m_h = handleUebernehmen(
                ::CreateFileW(m_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!m_h) fehler = ::GetLastError();
            if (!m_h && fehler != ERROR_FILE_EXISTS) break;
        }
    }
    ~Zwischendatei() {
        if (!m_h) return;
        m_h.reset();
        ::DeleteFileW(m_name.c_str());
    }
    Zwischendatei(const Zwischendatei&) = delete;
    Zwischendatei& operator=(const Zwischendatei&) = delete;

    bool offen() const { return bool(m_h); }
    // Appends `daten`; on failure `fehler` says why.
    bool schreiben(const char* daten, size_t laenge) {
        while (laenge > 0) {
            DWORD n = 0;
            if (!::WriteFile(m_h.get(), daten, DWORD(std::min<size_t>(laenge, 1 << 20)), &n, nullptr) || n == 0) {
                fehler = n == 0 && ::GetLastError() == ERROR_SUCCESS ? ERROR_HANDLE_DISK_FULL : ::GetLastError();
                return false;
            }
            daten += n;
            laenge -= n;
        }
        return true;
    }
    // Puts the file in the place of `endgueltig`; false with `fehler` when that failed.
    bool einsetzen() {
        if (!::FlushFileBuffers(m_h.get())) {
            fehler = ::GetLastError();
            return false;
        }
        HANDLE h = m_h.release();
        ::CloseHandle(h);
        if (::MoveFileExW(m_name.c_str(), m_endgueltig.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        fehler = ::GetLastError();
        ::DeleteFileW(m_name.c_str());
        return false;
    }

    DWORD fehler = 0;

private:
    std::wstring m_endgueltig, m_name;
    Dateihandle m_h;
};

// The copy of the open file `quelle` that becomes the backup `sicherung` once the new content is
// in place; empty with the reason when it cannot be made.
std::unique_ptr<Zwischendatei> kopieVorbereiten(HANDLE quelle, const std::wstring& sicherung, DWORD& fehler) {
    auto kopie = std::make_unique<Zwischendatei>(sicherung);
    fehler = kopie->fehler;
    if (!kopie->offen()) return nullptr;
    char puffer[1 << 16];
    DWORD n = 0;
    while (::ReadFile(quelle, puffer, sizeof puffer, &n, nullptr) && n > 0)
        if (!kopie->schreiben(puffer, n)) {
            fehler = kopie->fehler;
            return nullptr;
        }
    if (n == 0) return kopie;
    fehler = ::GetLastError();
    return nullptr;
}

// Windows refuses to put a file in a folder's place as "access denied": name the real cause. A
// cause without an errno of its own is still a failed backup.
int sicherungsFehlernummer(DWORD code, const std::wstring& name) {
    const DWORD attribute = ::GetFileAttributesW(name.c_str());
    if (attribute != INVALID_FILE_ATTRIBUTES && (attribute & FILE_ATTRIBUTE_DIRECTORY)) return EISDIR;
    const int nummer = errnoAusWindows(code);
    return nummer ? nummer : EIO;
}

}  // namespace

SchreibErgebnis dateiSicherSchreiben(const QString& ziel, const QByteArray& inhalt, const QString& sicherung) {
    const std::wstring zielName = breiterName(ziel);
    const DWORD attribute = ::GetFileAttributesW(zielName.c_str());
    const bool zielDa = attribute != INVALID_FILE_ATTRIBUTES;
    if (zielDa && (attribute & FILE_ATTRIBUTE_DIRECTORY)) return keineNormaleDateiErgebnis(ziel, true);
    Dateihandle alt;
    if (zielDa) {
        alt = lesendOeffnen(zielName);
        if (!alt) return windowsFehler(SchreibErgebnis::NichtErstellt, ::GetLastError());
        // A device would be replaced by a plain file, or written into for ever.
        if (!istNormaleDatei(alt.get())) return keineNormaleDateiErgebnis(ziel, false);
        // An existing file that may not be written is never replaced.
        if (attribute & FILE_ATTRIBUTE_READONLY)
            return windowsFehler(SchreibErgebnis::NichtErstellt, ERROR_ACCESS_DENIED);
    }

    // The backup waits as a temporary file until the new content is in place, so that a failed
    // write leaves an older backup alone. A backup name that is the target itself gets none.
    const std::wstring sicherungsName = breiterName(sicherung);
    std::unique_ptr<Zwischendatei> bak;
    DWORD bakFehler = 0;
    if (!sicherung.isEmpty() && alt && !dieselbeDatei(alt.get(), sicherungsName))
        bak = kopieVorbereiten(alt.get(), sicherungsName, bakFehler);
    alt.reset();

    Zwischendatei neu(zielName);
    if (!neu.offen()) return windowsFehler(SchreibErgebnis::NichtErstellt, neu.fehler);
    if (!neu.schreiben(inhalt.constData(), size_t(inhalt.size())) || !neu.einsetzen())
        return windowsFehler(SchreibErgebnis::SchreibFehler, neu.fehler);  // an unused backup copy goes with it
    // The new content is safe; a lost backup loses no data, but the user is told.
    if (bak && !bak->einsetzen()) bakFehler = bak->fehler;
    SchreibErgebnis r;
    if (bakFehler != 0) r.sicherungFehlernummer = sicherungsFehlernummer(bakFehler, sicherungsName);
    return r;
}

SchreibErgebnis dateiSicherSchreiben(const QByteArray& ziel, const QByteArray& inhalt, const QByteArray& sicherung) {
    return dateiSicherSchreiben(QFile::decodeName(ziel), inhalt, QFile::decodeName(sicherung));
}
