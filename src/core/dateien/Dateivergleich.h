#pragma once
#include <QByteArray>
#include <QString>

// Whether two names spell the same file name as the system compares them: byte for byte on
// Linux, without regard to case or separators on Windows.
bool gleicherDateiname(const QString& a, const QString& b);
// Whether two existing names lead to one and the same file (links and other spellings
// included); false when either cannot be looked at.
bool dieselbeDatei(const QByteArray& a, const QByteArray& b);
