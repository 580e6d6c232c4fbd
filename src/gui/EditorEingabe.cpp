// What the editor's fields do with keys, clicks and focus: the entry rules of prices, texts
// and the header, and where the grid's navigation step joins them.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include "gui/Dialoge.h"
#include "gui/Editorfenster.h"
#include "core/daten/Cp1252.h"
#include "core/preise/Preis.h"
#include "core/preise/Tastenregeln.h"

namespace {
bool FensterWechsel(Qt::FocusReason r) {
    // Focus that leaves or returns with the whole window is no entry or exit of a field.
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}
}  // namespace

bool Editorfenster::eventFilter(QObject* o, QEvent* e) {
    const int n = FeldNummer(o);
    if (!n) return QDialog::eventFilter(o, e);
    QLineEdit* feld = Edit(n);
    switch (e->type()) {
    case QEvent::KeyPress:
        return TasteInFeld(feld, static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn: {
        // Returning to the window re-enters nothing, but the window's first focus is an entry.
        if (FensterWechsel(static_cast<QFocusEvent*>(e)->reason()) && feld == betretenesFeld) break;
        verlassenErledigt = nullptr;
        // A mouse press whose field the leaving field's scroll has just hidden: the grid goes
        // back to where it stood, so that the click lands where the user pointed.
        if (!feld->isVisible() && positionVorSchritt) PositionSetzen(positionVorSchritt);
        positionVorSchritt = 0;
        PreisfeldBetreten(feld);
        break;
    }
    case QEvent::FocusOut: {
        if (FensterWechsel(static_cast<QFocusEvent*>(e)->reason())) break;
        if (verlassenErledigt == feld) {
            verlassenErledigt = nullptr;
            break;
        }
        FeldVerlassen(feld);  // the focus goes where the mouse or the program sends it
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && feld->rect().contains(m->position().toPoint()) && feld->hasFocus()) {
            const bool r = QDialog::eventFilter(o, e);
            PreisfeldKlick(feld);
            return r;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

bool Editorfenster::focusNextPrevChild(bool next) {
    if (layoutLaeuft) return true;  // a hidden focus field stays focused while rows move
    QLineEdit* feld = Edit(FeldNummer(focusWidget()));
    if (!FeldNummer(focusWidget()) || !isVisible()) return QDialog::focusNextPrevChild(next);
    verlassenErledigt = feld;
    if (QLineEdit* ziel = FeldVerlassen(feld)) {
        ziel->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

QLineEdit* Editorfenster::FeldVerlassen(QLineEdit* feld) {
    const int n = FeldNummer(feld);
    if (IstPreisFeld(n)) {
        PreisfeldVerlassen(feld);
        return nullptr;
    }
    return n == 1 ? KopfVerlassen(feld) : TextfeldVerlassen(feld);
}

bool Editorfenster::TasteInFeld(QLineEdit* feld, QKeyEvent* e) {
    const int n = FeldNummer(feld);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (IstPreisFeld(n)) {
            PreisfeldVerlassen(feld);
        } else if (QLineEdit* ziel = TextfeldVerlassen(feld)) {
            verlassenErledigt = feld;
            ziel->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    const QString text = e->text();
    if (text.isEmpty() || text.front().unicode() < 32 || text.front().unicode() == 127 ||
        (e->modifiers() & Qt::ControlModifier))
        return false;  // editing and navigation keys, shortcuts: the field's own handling
    for (QChar c : text) {
        const int b = UnicodeZuCp1252(c.unicode());
        if (b < 0) continue;  // not in the register's character set
        if (IstPreisFeld(n)) {
            const PreisTaste w = PreisZeichen(FeldText(n), uint8_t(b));
            if (w.art == PreisTaste::Einfuegen)
                feld->insert(Cp1252ZuText(std::string(1, char(w.zeichen))));
            else if (w.art == PreisTaste::TextErsetzen)
                feld->setText(Cp1252ZuText(w.text));
        } else {
            feld->insert(Cp1252ZuText(TextZeichen(uint8_t(b))));
        }
    }
    return true;
}

void Editorfenster::PreisfeldBetreten(QLineEdit* feld) {
    betretenesFeld = feld;
    EingangsText = feld->text();
    Gescrollt = false;
}

void Editorfenster::PreisfeldKlick(QLineEdit* feld) {
    if (feld == Edit(PreisFeld(22))) {
        PreisfeldVerlassen(feld);
        return;
    }
    if (feld->text() == QString(12, QLatin1Char(' ')))
        feld->clear();
    else
        feld->selectAll();
}

void Editorfenster::PreisfeldVerlassen(QLineEdit* feld) {
    const int n = FeldNummer(feld);
    const PreisEingabe e = PreisEingabeLesen(FeldText(n));
    if (e.zuGross) dialoge.Piep();
    FeldSetzen(n, e.text);
    if (feld->text() != EingangsText) dokument.DatenGeaendert = true;
    if (n <= 33) {
        const std::string bed = BedPreisText(e.betrag, einstellungen.Prozentsatz);
        const int bedFeld = n + 32;
        const std::string alt = FeldText(bedFeld);
        if (alt != NullPreisText && alt != bed) dialoge.Piep();
        FeldSetzen(bedFeld, bed);
    }
    Gescrollt = false;
}

QLineEdit* Editorfenster::TextfeldVerlassen(QLineEdit* feld) {
    if (feld->text() != EingangsText) dokument.DatenGeaendert = true;
    QLineEdit* ziel = Navigationsschritt(feld);
    Gescrollt = false;
    return ziel;
}

QLineEdit* Editorfenster::KopfVerlassen(QLineEdit* feld) {
    if (feld->text() != EingangsText) dokument.DatenGeaendert = true;
    QLineEdit* ziel = KopfNavigation();
    Gescrollt = false;
    return ziel;
}

void Editorfenster::ProzentLabelSetzen(int prozent) {
    RabattAnzeige->setText(QString::number(prozent) + QStringLiteral("% Rabatt"));
}

void Editorfenster::PreiseNullen() {
    if (einstellungen.ProzentAusDatei) {
        emit prozentsatzGeaendert(0);
        ProzentLabelSetzen(0);
    }
    dokument.PreiseNullen();
}
