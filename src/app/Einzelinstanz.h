#pragma once
#include <QString>

// One running copy per user session: an exclusive lock on a file in the user's runtime
// directory. The kernel drops the lock when the process ends, however it ends, so a crashed
// copy never blocks the next start.
namespace Einzelinstanz {
// True when this process now holds the lock (kept until the process ends).
bool Sperren();
QString SperrDatei();
}  // namespace Einzelinstanz
