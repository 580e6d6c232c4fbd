/*
 * Tests printing of the key table: the editor's "Drucken" button, seiteDrucken onto a PDF
 * QPrinter, pdfSchreiben writing the same page without a printer, and datenDrucken through the
 * real system print dialog. The helpers build one full set of field texts, operate a modal print
 * dialog from a zero-delay timer, and make A4 high-resolution PDF printers. Every result is
 * checked by reading the written PDF back through the support helpers: its info fields, its text
 * and the boxes of its words.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include "core/druck/Druckbild.h"
#include "druckausgabe/PdfAusdruck.h"
#include "gui/Drucken.h"
#include "gui/Editorfenster.h"
#include "gui/Einstellungsfenster.h"
#include "gui/Typauswahl.h"
#include "support/Editorfensterteile.h"
#include "support/FensterUmgebung.h"
#include "support/PdfLesen.h"
#include "support/Verketten.h"

namespace {

// Fills every field for 32 keys with text that tells keys and lines apart. Key k gets price "
// k,50" (key 7: "    7,50"), Bed. price "    0,00", and texts "TtKk" (key 7, text 2: "T2K7"). The
// checks can then see which keys and which text lines reached the page. Field 1 holds the header
// line.
FeldTexte beispielfelder() {
    FeldTexte f;
    f[1] = "KOPFZEILE";
    for (int k = 1; k <= 32; ++k) {
        f[size_t(preisFeld(k))] = verketten("    ", std::to_string(k), ",50");
        f[size_t(bedPreisFeld(k))] = "    0,00";
        for (int t = 1; t <= 5; ++t)
            f[size_t(textFeld(t, k))] = verketten("T", std::to_string(t), "K", std::to_string(k));
    }
    // Key 3's first text carries characters beyond ASCII; the one-page test looks for them as
    // Unicode in the PDF text.
    f[size_t(textFeld(1, 3))] = "K\xC4SE \x80";  // "KÄSE €"
    return f;
}

// Works the print dialog once it is up; a failed check closes it, so the test cannot hang.
void dialogBedienen(std::function<void(QPrintDialog*)> bedienen) {
    // A zero-delay timer first fires once the event loop runs, which is inside the modal dialog's
    // own loop. The call that opens the dialog must therefore come after dialogBedienen.
    QTimer::singleShot(0, [bedienen] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        bedienen(dialog);
        // When a check in bedienen fails it returns early with the dialog still open; rejecting it
        // ends the dialog's loop so the printing call returns.
        if (dialog->isVisible()) dialog->reject();
    });
}

// Orientation is not set here; seiteDrucken chooses it, and the one-page test sees a landscape
// page for 20 keys. The caller owns the printer.
std::unique_ptr<QPrinter> pdfDrucker(const QString& datei) {
    auto d = std::make_unique<QPrinter>(QPrinter::HighResolution);
    d->setOutputFormat(QPrinter::PdfFormat);
    d->setOutputFileName(datei);
    d->setPageSize(QPageSize(QPageSize::A4));
    return d;
}

}  // namespace

// The system's print dialog, every other dialog answered by the test.
struct EchterDruckdialog : TestDialoge {
    // Only the print dialog is real; messages and other boxes still go to TestDialoge, so
    // meldungen can be checked.
    bool druckDialog(QPrinter& drucker, QWidget* parent) override {
        return SystemDialoge().druckDialog(drucker, parent);
    }
};

class DruckenTest : public QObject {
    Q_OBJECT
private slots:
    void init() {}

    // "Drucken" in the editor prints the fields as they stand, on the printer the dialog chose.
    void druckenImEditor() {
        FensterUmgebung umgebung;
        QVERIFY(editorZeigen(20));
        editorFeld(programm().editor(), preisFeld(20))->setText("   12,34");
        editorFeld(programm().editor(), textFeld(1, 11))->setText("WURST");
        const QString datei = umgebung.pfad("editor.pdf");
        // The test dialogs are told to accept the print dialog with datei as output, so the button
        // click prints without user action.
        testDialoge().druckAntwort(true, datei);
        QTest::mouseClick(druckenKnopf(programm().editor()), Qt::LeftButton);
        const QString text = pdfText(datei);
        QVERIFY(text.contains("Datenausdruck Bonomat TARVIK Rel.: 3.31"));
        QVERIFY(text.contains("12,34"));
        QVERIFY(text.contains("WURST"));
        QVERIFY(text.contains("Taste 20"));
        // The whole table, header line included, must fit on one page.
        QCOMPARE(pdfInfo(datei, "Pages"), QStringLiteral("1"));
        QVERIFY(testDialoge().meldungen.isEmpty());
    }

    // Both key counts against both text modes, since each pairing changes page orientation or
    // columns.
    void einSeitigesPdfMitAllenTexten_data() {
        QTest::addColumn<int>("tastenzahl");
        QTest::addColumn<bool>("fuenfTexte");
        QTest::addRow("20 Tasten, 5 Texte") << 20 << true;
        QTest::addRow("20 Tasten, 1 Text") << 20 << false;
        QTest::addRow("32 Tasten, 5 Texte") << 32 << true;
        QTest::addRow("32 Tasten, 1 Text") << 32 << false;
    }
    void einSeitigesPdfMitAllenTexten() {
        QFETCH(int, tastenzahl);
        QFETCH(bool, fuenfTexte);
        TestUmgebung umgebung;
        const QString datei = umgebung.pfad("druck.pdf");
        auto drucker = pdfDrucker(datei);
        // seiteDrucken reports whether the page was printed; false here would leave no file to
        // read.
        QVERIFY(seiteDrucken(*drucker, beispielfelder(), tastenzahl, fuenfTexte));

        QCOMPARE(pdfInfo(datei, "Pages"), QStringLiteral("1"));
        QCOMPARE(pdfInfo(datei, "Title"), QStringLiteral("Quandel f. TARVIK"));
        // The page size reads "width x height ...", so after splitting on blanks index 0 is the
        // width and index 2 the height.
        const QStringList seite = pdfInfo(datei, "Page size").split(' ');
        QVERIFY(seite.size() > 2);
        // Landscape (wider than high) exactly for 20 keys; the 32-key page is portrait.
        QCOMPARE(seite[0].toDouble() > seite[2].toDouble(), tastenzahl == 20);

        const QString text = pdfText(datei);
        QVERIFY(text.contains("Datenausdruck Bonomat TARVIK Rel.: 3.31"));
        QVERIFY(text.contains(QString("Taste %1").arg(tastenzahl)));
        // beispielfelder fills 32 keys, so a 20-key print must stop at "Taste 20" and show no
        // "Taste 21".
        QVERIFY(!text.contains(QString("Taste %1").arg(tastenzahl + 1)));
        QVERIFY(text.contains(QString::fromUtf8("KÄSE €")));
        QVERIFY(text.contains(QString("T1K%1").arg(tastenzahl)));
        QVERIFY(text.contains(QString("%1,50").arg(tastenzahl)));
        // The fifth text line and its "Text5" heading appear only in five-text mode.
        QCOMPARE(text.contains(QString("T5K%1").arg(tastenzahl)), fuenfTexte);
        QCOMPARE(text.contains("Text5"), fuenfTexte);
        QVERIFY(!text.contains("KOPFZEILE"));  // the header line is not part of the table
    }

    // Device positions must land where the layout puts them: text tops (not baselines) at the
    // layout's y, and the title centred with its measured width.
    void positionenAufDerSeite() {
        TestUmgebung umgebung;
        const QString datei = umgebung.pfad("druck.pdf");
        auto drucker = pdfDrucker(datei);
        QVERIFY(seiteDrucken(*drucker, beispielfelder(), 20, true));
        // The paint rectangle, in points, is the printable area inside the margins; PDF word boxes
        // use points too.
        const QRectF bereich = drucker->pageLayout().paintRect(QPageLayout::Point);
        // The layout spans 3969 units across and 2892 down the paint rectangle; x = 225 lands at
        // left + 225/3969 of the width.
        auto punktX = [&](double x) { return bereich.left() + x * bereich.width() / 3969; };
        auto punktY = [&](double y) { return bereich.top() + y * bereich.height() / 2892; };

        const QList<Wort> woerter = pdfWoerter(datei);
        auto wort = [&](const QString& text) {
            for (const Wort& w : woerter)
                if (w.text == text) return w;
            return Wort{};
        };
        struct Fall {
            const char* text;
            int x, y;
        };
        // Each case gives a word and its layout position; xMin and yMin are the word box's left
        // and top, allowing 1.5 pt across and 2 pt down.
        for (const Fall& f : {Fall{"Preis", 225, 960}, Fall{"T5K20", 3650, 1680}, Fall{"T1K11", 500, 1480}}) {
            const Wort w = wort(f.text);
            QVERIFY2(!w.text.isEmpty(), f.text);
            QVERIFY2(qAbs(w.xMin - punktX(f.x)) < 1.5, f.text);
            QVERIFY2(qAbs(w.yMin - punktY(f.y)) < 2.0, f.text);
        }
        const Wort anfang = wort("Datenausdruck"), ende = wort("3.31");
        QVERIFY(!anfang.text.isEmpty() && !ende.text.isEmpty());
        // The title runs from "Datenausdruck" to "3.31"; the midpoint of those two edges must sit
        // at half the layout width.
        QVERIFY(qAbs((anfang.xMin + ende.xMax) / 2 - punktX(3969 / 2.0)) < 2.0);
        QVERIFY(qAbs(anfang.yMin - punktY(520)) < 2.0);
    }

    // The PDF file written without a printer is the page a PDF printer prints: every word in
    // the same box, on a page of the same size, with the same title.
    void pdfDateiWieVomDrucker_data() {
        QTest::addColumn<int>("tastenzahl");
        QTest::addColumn<bool>("fuenfTexte");
        QTest::addRow("20 Tasten, 5 Texte") << 20 << true;
        QTest::addRow("20 Tasten, 1 Text") << 20 << false;
        QTest::addRow("32 Tasten, 5 Texte") << 32 << true;
        QTest::addRow("32 Tasten, 1 Text") << 32 << false;
    }
    void pdfDateiWieVomDrucker() {
        QFETCH(int, tastenzahl);
        QFETCH(bool, fuenfTexte);
        TestUmgebung umgebung;
        const QString gedruckt = umgebung.pfad("drucker.pdf"), geschrieben = umgebung.pfad("datei.pdf");
        QVERIFY(seiteDrucken(*pdfDrucker(gedruckt), beispielfelder(), tastenzahl, fuenfTexte));
        // pdfSchreiben returns an error text, empty on success.
        QCOMPARE(pdfSchreiben(geschrieben, beispielfelder(), tastenzahl, fuenfTexte), QString());

        for (const char* feld : {"Pages", "Page size", "Title"})
            QCOMPARE(pdfInfo(geschrieben, feld), pdfInfo(gedruckt, feld));
        const QList<Wort> vomDrucker = pdfWoerter(gedruckt), ausDatei = pdfWoerter(geschrieben);
        // More than four words per key ensures the comparison covers a filled table, not an empty
        // page.
        QVERIFY(vomDrucker.size() > 4 * tastenzahl);
        QCOMPARE(ausDatei.size(), vomDrucker.size());
        // Words must match in order and text, each box edge within 0.01 pt of the printer's.
        for (qsizetype i = 0; i < vomDrucker.size(); ++i) {
            const Wort &d = vomDrucker[i], &w = ausDatei[i];
            QCOMPARE(w.text, d.text);
            const double abstand =
                std::max({qAbs(w.xMin - d.xMin), qAbs(w.yMin - d.yMin), qAbs(w.xMax - d.xMax), qAbs(w.yMax - d.yMax)});
            QVERIFY2(abstand < 0.01, qPrintable(QString("%1 um %2 pt verschoben").arg(w.text).arg(abstand)));
        }
    }

    // "Drucken" through the standard print dialog, choosing its PDF file output.
    void ausDemDruckdialogInEinePdfDatei() {
        TestUmgebung umgebung;
        const QString datei = umgebung.pfad("aus dialog.pdf");
        bool dialogGesehen = false;
        auto bedienen = [&](QPrintDialog* dialog) {
            dialogGesehen = true;
            // Widgets of Qt's print dialog are found by object name; the printer list must offer
            // the PDF file entry.
            auto* drucker = dialog->findChild<QComboBox*>("printers");
            QVERIFY(drucker);
            const int pdf = drucker->findText("Print to File (PDF)");
            QVERIFY(pdf >= 0);
            drucker->setCurrentIndex(pdf);
            auto* name = dialog->findChild<QLineEdit*>("filename");
            QVERIFY(name && name->isEnabled());
            // Selecting first makes the typed path replace the file name the dialog suggests.
            name->selectAll();
            QTest::keyClicks(name, datei);
            auto* knoepfe = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(knoepfe);
            // Ok ends the dialog's loop accepted, and datenDrucken then prints to the chosen file.
            QTest::mouseClick(knoepfe->button(QDialogButtonBox::Ok), Qt::LeftButton);
        };
        dialogBedienen(bedienen);
        EchterDruckdialog dialoge;
        datenDrucken(dialoge, nullptr, beispielfelder(), 32, false);
        // Proves the timer ran inside the dialog; without it the file checks would mean nothing.
        QVERIFY(dialogGesehen);
        QVERIFY(QFileInfo::exists(datei));
        QCOMPARE(pdfInfo(datei, "Pages"), QStringLiteral("1"));
        QVERIFY(pdfText(datei).contains("Taste 32"));
        QVERIFY(dialoge.meldungen.isEmpty());
    }

    void abgebrochenerDialogDrucktNichts() {
        TestUmgebung umgebung;
        dialogBedienen([](QPrintDialog* dialog) {
            auto* knoepfe = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(knoepfe);
            QTest::mouseClick(knoepfe->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        EchterDruckdialog dialoge;
        datenDrucken(dialoge, nullptr, beispielfelder(), 20, true);
        // Cancelling must leave the work folder without any file, and with no message shown.
        QVERIFY(QDir(umgebung.arbeit()).entryList(QDir::Files).isEmpty());
        QVERIFY(dialoge.meldungen.isEmpty());
    }

    void unbeschreibbarePdfDateiScheitert() {
        TestUmgebung umgebung;
        // The printer cannot start the job: its output file lies in a folder that does not exist.
        const QString datei = umgebung.pfad("fehlt/druck.pdf");
        auto drucker = pdfDrucker(datei);
        // Qt warns when QPainter::begin fails; the expected warning must appear, or the test
        // fails.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!seiteDrucken(*drucker, beispielfelder(), 20, true));
        QVERIFY(!QFileInfo::exists(datei));
    }
};

QTEST_MAIN(DruckenTest)
#include "DruckenTest.moc"
