#include "gui/Anwendung.h"
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

void AnwendungEinrichten() {
    auto* uebersetzung = new QTranslator(qApp);
    // Without the translations package the dialogs stay English; the program still works.
    if (uebersetzung->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(uebersetzung);
    else
        delete uebersetzung;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/bonomat.svg")));
}
