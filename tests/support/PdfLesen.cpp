#include "support/PdfLesen.h"
#include <QProcess>
#include <QRegularExpression>

namespace {

QString ausfuehren(const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString pdfText(const QString& datei) { return ausfuehren("pdftotext", {"-layout", datei, "-"}); }

QString pdfInfo(const QString& datei, const QString& feld) {
    const QRegularExpression re("^" + feld + ":\\s*(.*)$", QRegularExpression::MultilineOption);
    return re.match(ausfuehren("pdfinfo", {datei})).captured(1).trimmed();
}

QList<Wort> pdfWoerter(const QString& datei) {
    const QString html = ausfuehren("pdftotext", {"-bbox", datei, "-"});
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
