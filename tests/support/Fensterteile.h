#pragma once
// How window tests reach a window's parts: the windows keep their widgets private and give each
// one an object name; the accessors per window (next to this header) find them by that name.
#include <QObject>
#include <QString>
#include <QtGlobal>

// A missing part stops the test program at once, so that a renamed widget cannot let a check
// pass on a null pointer.
template <typename T>
T* fensterteil(const QObject& fenster, const QString& name) {
    T* teil = fenster.findChild<T*>(name);
    if (!teil)
        qFatal("%s has no part \"%s\" of the expected type",
               qPrintable(fenster.objectName().isEmpty() ? QString::fromLatin1(fenster.metaObject()->className())
                                                         : fenster.objectName()),
               qPrintable(name));
    return teil;
}
