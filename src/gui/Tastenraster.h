#pragma once
#include <QGroupBox>
#include <array>
#include "core/daten/Rasterschritt.h"
#include "core/dokument/Kassendokument.h"
#include "core/einstellungen/EinstellungenDatei.h"

class QFrame;
class QLabel;
class QLineEdit;
class QScrollBar;

// The key grid "Tasten": the 225 fields of the data being edited (the header field among them,
// which the editor creates and places itself), the key numbers, the column headers and the two scroll bars.
// It shows the document and writes every edit through to it; it lays out the rows and columns
// for the one-text and five-text layouts and finds the navigation step that lets the user type
// through all keys with Tab.
class Tastenraster : public QGroupBox {
    Q_OBJECT
public:
    // `kopf`: the header field, which the editor places above the grid; it heads the Tab order.
    // `dokument`, `einstellungen`: kept by the owner for the whole run.
    Tastenraster(QWidget* parent, QLineEdit* kopf, Kassendokument& dokument, const TEinstellungen& einstellungen);

    QLineEdit* Edit(int n) const { return edits[size_t(n)]; }  // 1..225
    QLabel* TastenNummer(int k) const { return nummern[size_t(k)]; }
    int FeldNummer(const QObject* o) const;  // 1..225 or 0

    QFrame *PreisKopf, *BedPreisKopf, *Text1Kopf, *Text3Kopf, *Text5Kopf;  // headers: price, Bed., text 1, 3, 5
    QLabel *Text2Kopf, *Text4Kopf;  // headers: text 2, text 4
    QLabel* Text1KopfText;          // caption of the text 1 header
    QLabel* RabattAnzeige;          // percentage label in the Bed. price header
    QScrollBar *ZeilenLeiste, *SpaltenLeiste;

    // The grid moved since a field was entered.
    bool Gescrollt = false;
    // Grid position before the last navigation scroll (0: none since the last entry).
    int positionVorSchritt = 0;
    // While rows move, a focus field that gets hidden stays focused.
    bool LayoutLaeuft() const { return layoutLaeuft; }

    void PositionSetzen(int p);  // vertical grid position (15..the key count)
    void ZeilenGerollt();
    void SpaltenGerollt();
    void TastenzeileZeigen(int k, int top);
    void TastenzeileVerbergen(int k);
    // The grid's part of the two layouts; the editor moves its buttons and size.
    void EinTextAnsicht();
    void FuenfTextAnsicht();
    // With a percentage Tab skips the Bed. prices, but the mouse can still reach them.
    void BedPreiseImTabweg(bool imTabweg);
    void ProzentLabelSetzen(int prozent);
    void VorgabeModusLayout();  // hides the prices
    // The navigation step for a text field that loses the focus, and the header's rule: they
    // scroll as needed and return the field that should get the focus instead of Tab's choice.
    QLineEdit* Navigationsschritt(QLineEdit* feld);
    QLineEdit* KopfNavigation();

    void ZeilenFaerben20();  // row colours of the 20-key register
    void ZeileFaerben(int k, bool silber);
    bool ZeileSilber(int k) const;

protected:
    // The wheel over the grid, its fields and headers moves the rows as over the scroll bar.
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Rasterstand stand() const;
    QLineEdit* schrittAusfuehren(const Rasterschritt& schritt);
    Kassendokument& dokument;
    const TEinstellungen& einstellungen;
    std::array<QLineEdit*, 226> edits{};
    std::array<QLabel*, 33> nummern{};
    bool layoutLaeuft = false;
};
