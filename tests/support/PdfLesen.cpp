/*
 * Runs poppler's pdftotext and pdfinfo on a file and parses what they print. A tool that fails to
 * start, runs out of time or exits with a nonzero code gives an empty string. On Windows the tools
 * are run as Linux programs through wine's start.exe. There the file name is first turned into its
 * Unix path, and the output comes back through files that a shell writes. pdfInfo picks one field
 * out with a multiline regex, and pdfWoerter pulls each word and its box out of the -bbox HTML.
 */
#include "support/PdfLesen.h"
#include <QProcess>
#include <QRegularExpression>
#ifdef _WIN32
#include <windows.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#endif

namespace {

#ifdef _WIN32
// The tools are Linux programs: under wine they see the file by its Unix name.
QString werkzeugPfad(const QString& datei) {
    using Umwandlung = char*(__cdecl*)(const wchar_t*);
    // When kernel32 exports no wine_get_unix_file_name, umwandeln is null and the path comes back
    // empty.
    const auto umwandeln = reinterpret_cast<Umwandlung>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unixName = umwandeln ? umwandeln(reinterpret_cast<const wchar_t*>(datei.utf16())) : nullptr;
    if (!unixName) return {};
    const QString pfad = QString::fromUtf8(unixName);
    HeapFree(GetProcessHeap(), 0, unixName);
    return pfad;
}

// start.exe /unix neither waits for a Linux program nor hands back its output or exit code: a shell
// writes both to files, the exit code last, and this waits for that file.
QString ausfuehren(const QString& programm, const QStringList& argumente) {
    QTemporaryDir ordner;
    const QString ergebnis = ordner.filePath("ergebnis");
    // $1 is the result path. The output goes to .txt, and the exit code is written to .neu and
    // then renamed to .code, so the wait below never sees a half-written code.
    const QString skript = R"(e=$1; shift; "$@" >"$e.txt"; echo $? >"$e.neu"; mv "$e.neu" "$e.code")";
    if (!QProcess::startDetached("start.exe", QStringList{"/unix", "/bin/sh", "-c", skript, "sh",
                                                          werkzeugPfad(ergebnis), "/usr/bin/" + programm} +
                                                  argumente))
        return {};
    QFile code(ergebnis + ".code"), ausgabe(ergebnis + ".txt");
    // Polls every 50 ms for up to 30 s; if the code file never appears, the open below fails and
    // the result is empty.
    for (QDeadlineTimer frist(30000); !code.exists() && !frist.hasExpired();) QThread::msleep(50);
    if (!code.open(QIODevice::ReadOnly) || code.readAll().trimmed() != "0" || !ausgabe.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(ausgabe.readAll());
}
#else
QString werkzeugPfad(const QString& datei) { return datei; }

QString ausfuehren(const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.start(programm, argumente);
    // A timeout, a program that did not start or a nonzero exit code all give an empty result.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
#endif

}  // namespace

QString pdfText(const QString& datei) { return ausfuehren("pdftotext", {"-layout", werkzeugPfad(datei), "-"}); }

QString pdfInfo(const QString& datei, const QString& feld) {
    // MultilineOption makes ^ and $ match at each line, so a line "Pages:   1" yields "1"; a
    // missing field leaves captured(1) empty.
    const QRegularExpression re("^" + feld + ":\\s*(.*)$", QRegularExpression::MultilineOption);
    return re.match(ausfuehren("pdfinfo", {werkzeugPfad(datei)})).captured(1).trimmed();
}

QList<Wort> pdfWoerter(const QString& datei) {
    const QString html = ausfuehren("pdftotext", {"-bbox", werkzeugPfad(datei), "-"});
    // Example: <word xMin="72.0" yMin="90.5" xMax="110.2" yMax="102.0">BROT</word> gives the text
    // BROT with the box 72.0, 90.5, 110.2, 102.0.
    const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<Wort> woerter;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        woerter.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                           m.captured(4).toDouble()});
    }
    return woerter;
}
