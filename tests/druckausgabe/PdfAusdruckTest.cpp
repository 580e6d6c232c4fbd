// The printout without widgets: a QGuiApplication on the offscreen platform, as the
// command-line program has it.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <optional>
#include "core/daten/Cp1252.h"
#include "core/druck/Druckbild.h"
#include "druckausgabe/PdfAusdruck.h"
#include "druckausgabe/Seitendruck.h"
#include "support/PdfLesen.h"
#ifndef _WIN32
#include "support/Schreibsperren.h"
#endif
#include "support/TestUmgebung.h"

namespace {

// Every price and text tells its key and row; texts use all 12 characters, so that a text
// running into the next column would show as one word.
FeldTexte beispielfelder() {
    FeldTexte f;
    f[1] = "KOPFZEILE";
    for (int k = 1; k <= 32; ++k) {
        f[size_t(preisFeld(k))] = QString("%1,%2").arg(3 * k).arg(k, 2, 10, QChar('0')).rightJustified(8).toStdString();
        f[size_t(bedPreisFeld(k))] =
            QString("%1,%2").arg(3 * k + 1).arg(k, 2, 10, QChar('0')).rightJustified(8).toStdString();
        for (int t = 1; t <= 5; ++t)
            f[size_t(textFeld(t, k))] = QString("TEXT%1-TAST%2").arg(t).arg(k, 2, 10, QChar('0')).toStdString();
    }
    f[size_t(textFeld(2, 7))] = "K\xC4SE \x80";  // "KÄSE €"
    return f;
}

// The words a field shows on the page.
QStringList woerterVon(const std::string& feld) { return cp1252ZuText(feld).split(' ', Qt::SkipEmptyParts); }

// Width and height of the page in points, from pdfinfo's "595.276 x 841.89 pts (A4)".
QSizeF seitengroesse(const QString& datei) {
    const QStringList teile = pdfInfo(datei, "Page size").split(' ');
    return teile.size() > 2 ? QSizeF(teile[0].toDouble(), teile[2].toDouble()) : QSizeF();
}

QStringList eintraege(const QString& ordner) {
    return QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

class PdfAusdruckTest : public QObject {
    Q_OBJECT
private slots:
    void courierFaelltAufLiberationMonoZurueck() {
        for (const char* name : {"Courier", "Courier New"}) {
            const QFont f = druckSchrift(DruckText{0, 0, name, 11, true, {}});
            QCOMPARE(QFontInfo(f).family(), QStringLiteral("Liberation Mono"));
            QVERIFY(QFontInfo(f).fixedPitch());
            QVERIFY(QFontInfo(f).bold());
            QCOMPARE(QFontInfo(f).pointSize(), 11);
        }
    }

    void einSeitigesPdf_data() {
        QTest::addColumn<int>("tastenzahl");
        QTest::addColumn<bool>("fuenfTexte");
        QTest::addRow("20 Tasten, 5 Texte") << 20 << true;
        QTest::addRow("20 Tasten, 1 Text") << 20 << false;
        QTest::addRow("32 Tasten, 5 Texte") << 32 << true;
        QTest::addRow("32 Tasten, 1 Text") << 32 << false;
    }
    void einSeitigesPdf() {
        QFETCH(int, tastenzahl);
        QFETCH(bool, fuenfTexte);
        TestUmgebung umgebung;
        const QString datei = umgebung.pfad("ausdruck.pdf");
        const FeldTexte felder = beispielfelder();
        QCOMPARE(pdfSchreiben(datei, felder, tastenzahl, fuenfTexte), QString());

        QCOMPARE(pdfInfo(datei, "Pages"), QStringLiteral("1"));
        QCOMPARE(pdfInfo(datei, "Title"), QStringLiteral("Quandel f. TARVIK"));
        QVERIFY(pdfInfo(datei, "Page size").endsWith("(A4)"));
        const QSizeF seite = seitengroesse(datei);
        QVERIFY(!seite.isEmpty());
        QCOMPARE(seite.width() > seite.height(), tastenzahl == 20);

        const QString text = pdfText(datei);
        const QStringList zeilen = text.split('\n');
        QVERIFY(std::any_of(zeilen.begin(), zeilen.end(), [](const QString& z) {
            return z.trimmed() == QStringLiteral("Datenausdruck Bonomat TARVIK Rel.: 3.31");
        }));
        const QStringList alle = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        const QSet<QString> woerter(alle.begin(), alle.end());

        QSet<int> tasten;
        for (auto it = QRegularExpression("Taste +(\\d+)").globalMatch(text); it.hasNext();)
            tasten.insert(it.next().captured(1).toInt());
        QSet<int> alleTasten;
        for (int k = 1; k <= tastenzahl; ++k) alleTasten.insert(k);
        QCOMPARE(tasten, alleTasten);

        const int texte = fuenfTexte ? 5 : 1;
        for (int k = 1; k <= 32; ++k) {
            for (const int n : tastenFelder(k)) {
                const bool gedruckt = k <= tastenzahl && (!istTextFeld(n) || n <= textFeld(texte, k));
                for (const QString& w : woerterVon(felder[size_t(n)]))
                    QVERIFY2(woerter.contains(w) == gedruckt, qPrintable(QString("Taste %1: %2").arg(k).arg(w)));
            }
        }
        for (const char* zeile : {"Preis", "Bed.Pr.", "Text1"}) QVERIFY2(woerter.contains(zeile), zeile);
        for (const char* zeile : {"Text2", "Text3", "Text4", "Text5"})
            QVERIFY2(woerter.contains(zeile) == fuenfTexte, zeile);
        QVERIFY(!woerter.contains("KOPFZEILE"));  // the header line is not part of the table
    }

    // Any paged device is turned to the register type's page, whatever it was set to before,
    // and named through the given function.
    void seiteAufJedemGeraet_data() {
        QTest::addColumn<int>("tastenzahl");
        QTest::addColumn<int>("vorher");
        QTest::addRow("20 Tasten auf Hochformat") << 20 << int(QPageLayout::Portrait);
        QTest::addRow("32 Tasten auf Querformat") << 32 << int(QPageLayout::Landscape);
    }
    void seiteAufJedemGeraet() {
        QFETCH(int, tastenzahl);
        QFETCH(int, vorher);
        TestUmgebung umgebung;
        const QString datei = umgebung.pfad("geraet.pdf");
        QStringList namen;
        {
            QPdfWriter schreiber(datei);
            schreiber.setPageSize(QPageSize(QPageSize::A5));
            schreiber.setPageOrientation(QPageLayout::Orientation(vorher));
            const auto benennen = [&](const QString& name) {
                namen.push_back(name);
                schreiber.setTitle(name);
            };
            QVERIFY(seiteMalen(schreiber, benennen, beispielfelder(), tastenzahl, false));
        }
        QCOMPARE(namen, QStringList{" Quandel f. TARVIK "});
        QCOMPARE(pdfInfo(datei, "Pages"), QStringLiteral("1"));
        QVERIFY(pdfInfo(datei, "Page size").endsWith("(A5)"));
        const QSizeF seite = seitengroesse(datei);
        QCOMPARE(seite.width() > seite.height(), tastenzahl == 20);
        QVERIFY(pdfText(datei).contains(QString("Taste %1").arg(tastenzahl)));
    }

#ifdef _WIN32
    // A file that cannot be written gives a sentence with the full name and the cause, and
    // leaves no file behind. Windows has no other user and no file size limit to try.
    void nichtGeschrieben() {
        TestUmgebung umgebung;
        const QString ordner = umgebung.arbeit();
        QVERIFY(QDir(ordner).mkdir("ordner.pdf"));
        const struct {
            const char* ziel;
            QString grund;
        } faelle[] = {{"ordner.pdf", "Das ist ein Ordner."}, { "fehlt/neu.pdf", "Datei oder Ordner nicht gefunden." }};
        for (const auto& f : faelle) {
            const QString ziel = ordner + "/" + f.ziel;
            QCOMPARE(schreiben(f.ziel),
                     QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden: %2").arg(ziel, f.grund));
        }
        QCOMPARE(eintraege(ordner), QStringList{"ordner.pdf"});
    }
#else
    // A file that cannot be written gives a sentence with the full name and the cause, and
    // leaves no half file: an existing one keeps its content, a new one is not there, and no
    // temporary file is left behind.
    void nichtGeschrieben() {
        if (::geteuid() != 0) QSKIP("needs root to set up files for another user");
        TestUmgebung umgebung;
        const QString ordner = umgebung.arbeit();
        ::chmod(QFile::encodeName(ordner).constData(), 0755);
        // "gesperrt" takes no file from nobody; "frei" is nobody's own.
        QVERIFY(QDir(ordner).mkdir("gesperrt") && QDir(ordner).mkdir("frei") && QDir(ordner).mkdir("ordner.pdf"));
        QCOMPARE(::chown(QFile::encodeName(ordner + "/frei").constData(), nobody, nobody), 0);
        dateiSchreiben(ordner + "/gesperrt/alt.pdf", "alt");
        dateiSchreiben(ordner + "/frei/alt.pdf", "alt");
        QCOMPARE(::chown(QFile::encodeName(ordner + "/frei/alt.pdf").constData(), nobody, nobody), 0);
        QVERIFY(::mkfifo(QFile::encodeName(ordner + "/rohr.pdf").constData(), 0644) == 0);

        struct Fall {
            const char* ziel;
            bool alsNobody;
            rlim_t grenze;  // file size limit, 0: none
            QString grund;
            const char* inhaltDanach;  // nullptr: not there as a file
        };
        const Fall faelle[] = {
            {"gesperrt/neu.pdf", true, 0, "Keine Berechtigung.", nullptr},
            {"gesperrt/alt.pdf", true, 0, "Keine Berechtigung.", "alt"},
            {"frei/alt.pdf", true, 1000, QString::fromUtf8("Die Datei ist zu groß."), "alt"},
            {"ordner.pdf", false, 0, "Das ist ein Ordner.", nullptr},
            {"rohr.pdf", false, 0, ordner + "/rohr.pdf ist keine normale Datei.", nullptr},
        };
        const QStringList vorher = eintraege(ordner), vorherGesperrt = eintraege(ordner + "/gesperrt"),
                          vorherFrei = eintraege(ordner + "/frei");
        for (const Fall& f : faelle) {
            // Named relative to the working directory, as on a command line; the sentence
            // names the full path.
            QCOMPARE(QDir::currentPath(), ordner);
            const QString ziel = ordner + "/" + f.ziel;
            const QString meldung = f.alsNobody ? alsNobodyMelden(f.ziel, f.grenze) : schreiben(f.ziel);
            QCOMPARE(meldung,
                     QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden: %2").arg(ziel, f.grund));
            const QFileInfo danach(ziel);
            if (f.inhaltDanach) {
                QCOMPARE(dateiLesen(ziel), std::string(f.inhaltDanach));
            } else {
                QVERIFY2(!danach.exists() || !danach.isFile(), f.ziel);
            }
        }
        QCOMPARE(eintraege(ordner), vorher);
        QCOMPARE(eintraege(ordner + "/gesperrt"), vorherGesperrt);
        QCOMPARE(eintraege(ordner + "/frei"), vorherFrei);
        // The same file for its owner, as a check that the cases fail for the cause named.
        QCOMPARE(alsNobodyMelden(ordner + "/frei/alt.pdf", 0), QString());
        QCOMPARE(pdfInfo(ordner + "/frei/alt.pdf", "Pages"), QStringLiteral("1"));
    }
#endif

private:
    static QString schreiben(const QString& ziel) { return pdfSchreiben(ziel, beispielfelder(), 20, true); }
#ifndef _WIN32
    // PdfSchreiben's answer for an unprivileged user, under a file size limit if `grenze`.
    static QString alsNobodyMelden(const QString& ziel, rlim_t grenze) {
        int rohr[2];
        if (::pipe(rohr) != 0) return QStringLiteral("pipe");
        const int status = alsNobody([&] {
            std::optional<GroessenGrenze> g;
            if (grenze) g.emplace(grenze);
            const QByteArray text = schreiben(ziel).toUtf8();
            return ::write(rohr[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
        });
        ::close(rohr[1]);
        QByteArray text;
        char b[512];
        for (ssize_t n; (n = ::read(rohr[0], b, sizeof b)) > 0;) text.append(b, n);
        ::close(rohr[0]);
        return status == 0 ? QString::fromUtf8(text) : QStringLiteral("Kindprozess: %1").arg(status);
    }
#endif
};

QTEST_MAIN(PdfAusdruckTest)
#include "PdfAusdruckTest.moc"
