#pragma once
// Ways to make file operations fail although the tests run as root, for whom permission bits
// do not count.
#ifdef _WIN32
#include <windows.h>
#include <QDir>
#include <QString>
#include <string>

// While it lives, the file carries the read-only attribute: its content cannot be written.
class Unveraenderlich {
public:
    explicit Unveraenderlich(const QString& pfad) : m_name(QDir::toNativeSeparators(pfad).toStdWString()) {
        m_alt = ::GetFileAttributesW(m_name.c_str());
        ok = m_alt != INVALID_FILE_ATTRIBUTES && ::SetFileAttributesW(m_name.c_str(), m_alt | FILE_ATTRIBUTE_READONLY);
    }
    ~Unveraenderlich() {
        if (ok) ::SetFileAttributesW(m_name.c_str(), m_alt);
    }
    Unveraenderlich(const Unveraenderlich&) = delete;
    Unveraenderlich& operator=(const Unveraenderlich&) = delete;
    bool ok = false;

private:
    std::wstring m_name;
    DWORD m_alt = INVALID_FILE_ATTRIBUTES;
};

// While it lives, the file is held open without sharing, as another program may hold it: no
// one else can open it, to read or to write.
class OhneFreigabe {
public:
    explicit OhneFreigabe(const QString& pfad)
        : m_handle(::CreateFileW(QDir::toNativeSeparators(pfad).toStdWString().c_str(), GENERIC_READ, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OhneFreigabe() {
        if (ok()) ::CloseHandle(m_handle);
    }
    OhneFreigabe(const OhneFreigabe&) = delete;
    OhneFreigabe& operator=(const OhneFreigabe&) = delete;
    bool ok() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};
#else
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QString>
#include <csignal>
#include <functional>

// While it lives, no file may grow beyond `bytes`: the kernel refuses such writes with EFBIG
// (the process must ignore SIGXFSZ).
class GroessenGrenze {
public:
    explicit GroessenGrenze(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_alt);
        rlimit neu = m_alt;
        neu.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &neu);
    }
    ~GroessenGrenze() { setrlimit(RLIMIT_FSIZE, &m_alt); }
    GroessenGrenze(const GroessenGrenze&) = delete;
    GroessenGrenze& operator=(const GroessenGrenze&) = delete;

private:
    rlimit m_alt{};
};

// While it lives, the file or folder carries the immutable attribute: its content cannot be
// written, and a folder takes no new, renamed or removed entry, not even from root.
class Unveraenderlich {
public:
    explicit Unveraenderlich(const QString& pfad) : m_pfad(pfad) { ok = setzen(true); }
    ~Unveraenderlich() {
        if (ok) setzen(false);
    }
    Unveraenderlich(const Unveraenderlich&) = delete;
    Unveraenderlich& operator=(const Unveraenderlich&) = delete;
    bool ok = false;  // false where the file system or the process cannot set it

private:
    bool setzen(bool an) {
        const int fd = ::open(QFile::encodeName(m_pfad).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool erfolg = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (erfolg) {
            flags = an ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            erfolg = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return erfolg;
    }
    QString m_pfad;
};

inline constexpr uid_t nobody = 65534;

// Runs `schritt` in a child process that has dropped to an unprivileged user, for whom
// permission bits count; returns what it returned.
inline int alsNobody(const std::function<int()>& schritt) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
        ::_exit(schritt());
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}
#endif
