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
//
// Object names of its parts: "kopf" (the header field), and for key k "taste<k>Preis",
// "taste<k>BedPreis", "taste<k>Text<t>" (t = 1..5) and "taste<k>Nummer"; the column headers
// "preisKopf", "bedPreisKopf", "text1Kopf" .. "text5Kopf", the percentage "rabattAnzeige", the
// scroll bars "zeilenLeiste" (rows) and "spaltenLeiste" (text columns).
class Tastenraster : public QGroupBox {
    Q_OBJECT
public:
    // `kopf`: the header field, which the editor places above the grid; it heads the Tab order.
    // `dokument`, `einstellungen`: kept by the owner for the whole run.
    Tastenraster(QWidget* parent, QLineEdit* kopf, Kassendokument& dokument, const Einstellungswerte& einstellungen);

    QLineEdit* feld(int n) const { return m_felder[size_t(n)]; }  // 1..225
    int feldNummer(const QObject* o) const;                       // 1..225 or 0

    // Rows for a register of this type: laid out afresh, coloured as on that register, and
    // scrolled within 15..its key count.
    void kassentypEinrichten(Kassentyp typ);
    void positionSetzen(int p);  // vertical grid position (15..key count)
    // Whether the grid moved since scrollenVergessen; the navigation step then leaves it alone.
    bool gescrollt() const { return m_gescrollt; }
    // The editor calls it when a field is entered or left.
    void scrollenVergessen() { m_gescrollt = false; }
    // A field gets the focus: a press on a field that the leaving field's step has just hidden
    // brings the grid back to where it stood, so that the click lands where the user pointed.
    void fokusErhalten(const QLineEdit* feld);
    // While rows move, a focus field that gets hidden stays focused.
    bool layoutLaeuft() const { return m_layoutLaeuft; }

    // The grid's part of the two layouts; the editor moves its buttons and size.
    void einTextAnsicht();
    void fuenfTextAnsicht();
    // With a percentage Tab skips the Bed. prices, but the mouse can still reach them.
    void bedPreiseImTabweg(bool imTabweg);
    void prozentAnzeigen(int prozent);
    void vorgabeModusLayout();  // hides the prices
    // The navigation step for a text field that loses the focus, and the header's rule: they
    // scroll as needed and return the field that should get the focus instead of Tab's choice.
    QLineEdit* navigationsschritt(const QLineEdit* feld);
    QLineEdit* kopfNavigation();

    bool zeileSilber(int k) const;

protected:
    // The wheel over the grid, its fields and headers moves the rows as over the scroll bar.
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void kopfleisteBauen();
    void leistenBauen();
    std::array<QWidget*, 4> textKoepfe() const;  // headers of texts 2..5
    void zeilenGerollt();
    void spaltenGerollt();
    void tastenzeileZeigen(int k, int top);
    void tastenzeileVerbergen(int k);
    void zeilenSchattieren();  // alternate row colours, as on the small register
    void zeileFaerben(int k, bool silber);
    Rasterstand stand() const;
    QLineEdit* schrittAusfuehren(const Rasterschritt& schritt);

    Kassendokument& m_dokument;
    const Einstellungswerte& m_einstellungen;
    std::array<QLineEdit*, 226> m_felder{};
    std::array<QLabel*, 33> m_nummern{};
    QFrame *m_preisKopf = nullptr, *m_bedPreisKopf = nullptr, *m_text1Kopf = nullptr, *m_text3Kopf = nullptr,
           *m_text5Kopf = nullptr;
    QLabel *m_text2Kopf = nullptr, *m_text4Kopf = nullptr;
    QLabel* m_text1KopfText = nullptr;  // caption of the text 1 header
    QLabel* m_rabattAnzeige = nullptr;  // percentage label in the Bed. price header
    QScrollBar *m_zeilenLeiste = nullptr, *m_spaltenLeiste = nullptr;
    bool m_gescrollt = false;
    // Grid position before the last navigation scroll (0: none since the last entry).
    int m_positionVorSchritt = 0;
    bool m_layoutLaeuft = false;
};
