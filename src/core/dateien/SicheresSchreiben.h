#pragma once
#include <QByteArray>
#include <QString>

// Whole-file writes that never leave a half-written file: the content goes to a temporary file
// beside the target, which takes the target's place only once it is completely written and
// flushed to disk.
struct SchreibErgebnis {
    enum Status { Ok, NichtErstellt, SchreibFehler } status = Ok;
    QString fehlertext;    // the system's error text when not Ok
    int fehlernummer = 0;  // the system's error number when not Ok (0: no such cause)
    // When Ok: why the backup asked for was not made (0: made, or nothing to keep).
    int sicherungFehlernummer = 0;
};

// Replaces the file `ziel` with `inhalt`. A symbolic link is followed and keeps pointing where it
// did; an existing file keeps its permissions and, where allowed, its owner. A folder that takes
// no new file gets the target written in place, if the target itself can be written; a failure
// there leaves the old content and length as they were. An existing target that is no regular
// file (a device, a pipe, a folder) is refused.
// With `sicherung`, the previous content of `ziel` ends up in that file (an older one is
// replaced), but only together with a successful write: after a failure `ziel` and `sicherung`
// are as they were. A backup that cannot be made does not stop the write.
// The names are taken byte for byte as the system spells them, bytes that are no text included.
SchreibErgebnis dateiSicherSchreiben(const QByteArray& ziel, const QByteArray& inhalt,
                                     const QByteArray& sicherung = {});
SchreibErgebnis dateiSicherSchreiben(const QString& ziel, const QByteArray& inhalt, const QString& sicherung = {});

// The text that refuses a name that is no regular file.
QString keineNormaleDatei(const QString& name);
// The notice that a write went through without its backup: "Keine Sicherung X.BAK angelegt: <Grund>".
QString keineSicherung(const QString& sicherung, int fehlernummer);
