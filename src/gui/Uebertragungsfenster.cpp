#include "gui/Uebertragungsfenster.h"
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include "core/uebertragung/Anschluss.h"
#include "gui/Dialoge.h"

namespace {

QLabel* Zeile(QWidget* eltern, int y, int pixel) {
    auto* l = new QLabel(eltern);
    l->setGeometry(16, y, 448, pixel + 10);
    QFont f = l->font();
    f.setPixelSize(pixel);
    l->setFont(f);
    return l;
}

}  // namespace

Uebertragungsfenster::Uebertragungsfenster(QWidget* parent, Dialoge& dialoge) : QDialog(parent), dialoge(dialoge) {
    setWindowTitle(QStringLiteral("Datenübertragung"));
    // No close box or system menu: "Abbrechen"/"Beenden" closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(480, 266);

    Statuszeile = Zeile(this, 16, 16);
    Anleitung1 = Zeile(this, 44, 16);
    Anleitung2 = Zeile(this, 72, 16);
    Anleitung2->setText(QStringLiteral("Summentaste drücken."));
    Anleitung3 = Zeile(this, 100, 16);
    Anleitung3->setText(QStringLiteral("Im Display steht: -empfangsbereit-"));
    Warnzeile = Zeile(this, 128, 13);
    Warnzeile->setStyleSheet(QStringLiteral("color: red"));
    Ursachenzeile = new QLabel(this);
    Ursachenzeile->setGeometry(16, 150, 448, 32);
    Ursachenzeile->setWordWrap(true);
    Ursachenzeile->setStyleSheet(QStringLiteral("color: red"));
    Ursachenzeile->hide();

    Fortschritt = new QProgressBar(this);
    Fortschritt->setGeometry(16, 188, 368, 20);
    Fortschritt->setRange(0, 100);
    Fortschritt->setValue(0);
    Fortschritt->setFormat(QStringLiteral("%p %"));
    Restzeit = new QLabel(this);
    Restzeit->setGeometry(392, 188, 72, 20);
    Restzeit->hide();

    SendenKnopf = new QPushButton(this);
    SendenKnopf->setGeometry(136, 222, 100, 28);
    AbbrechenKnopf = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbbrechenKnopf->setGeometry(248, 222, 100, 28);
    connect(SendenKnopf, &QPushButton::clicked, this, [this] { versuchen(); });
    connect(AbbrechenKnopf, &QPushButton::clicked, this, &QDialog::reject);

    kern = new Uebertragung(this);
    connect(kern, &Uebertragung::phaseGeaendert, this, [this](Uebertragung::Phase p) { phaseZeigen(p); });
    connect(kern, &Uebertragung::maximumGeaendert, this, [this](int m) {
        Fortschritt->setMaximum(m);
        restzeitZeigen();
    });
    connect(kern, &Uebertragung::positionGeaendert, this, [this](int p) {
        Fortschritt->setValue(p);
        restzeitZeigen();
    });
    connect(kern, &Uebertragung::anschlussGeprueft, this, [this](const QString& ursache) {
        Ursachenzeile->setText(ursache);
        Ursachenzeile->setVisible(!ursache.isEmpty());
    });
    connect(kern, &Uebertragung::protokollNichtGeschrieben, this, [this](const QString& meldung) {
        if (std::exchange(m_protokollfehlerGemeldet, true)) return;
        this->dialoge.Meldung(this, meldung);
    });
    connect(kern, &Uebertragung::kasseBestaetigt, this, [this] {
        Warnzeile->setText(QStringLiteral("Kasse programmiert !!!"));
        Warnzeile->show();
        SendenKnopf->show();  // disabled, with the caption of the last attempt
    });
}

Uebertragung::Vorgaben Uebertragungsfenster::vorgaben() const { return {auftrag.comNummer, auftrag.verzoegerung}; }

void Uebertragungsfenster::EinstellungenSetzen(int comNummer, int verzoegerung) {
    auftrag.comNummer = comNummer;
    auftrag.verzoegerung = verzoegerung;
    kern->einstellungenSetzen(vorgaben());
}

void Uebertragungsfenster::ModalZeigen(const Sendeauftrag& neu) {
    auftrag = neu;
    m_protokollfehlerGemeldet = false;
    aktivieren();
    exec();
}

void Uebertragungsfenster::aktivieren() {
    kern->aktivieren(auftrag.keyCount, auftrag.vorgabeModus, vorgaben(), auftrag.datei);
}

void Uebertragungsfenster::done(int ergebnis) {
    kern->abbrechen();  // after a complete transfer there is nothing to stop
    QDialog::done(ergebnis);
}

// From the ticks still to come and the delay in force.
void Uebertragungsfenster::restzeitZeigen() {
    Restzeit->setText(RestzeitText(
        Restsekunden(Fortschritt->value(), Fortschritt->maximum(), auftrag.keyCount, auftrag.verzoegerung)));
}

void Uebertragungsfenster::versuchen() { kern->versuchen(auftrag.felder); }

void Uebertragungsfenster::kabelHinweis() {
    const QString geraet = QString::fromStdString(GenanntesGeraet(auftrag.comNummer));
    Statuszeile->setText(geraet.isEmpty()
                             ? QStringLiteral("Verbindungskabel an Kasse und COM %1 anschließen.").arg(auftrag.comNummer)
                             : QStringLiteral("Verbindungskabel an Kasse und COM %1 (%2) anschließen.")
                                   .arg(auftrag.comNummer)
                                   .arg(geraet));
}

// An attempt that failed: the instructions again, the reason in red, and "Wiederholen".
void Uebertragungsfenster::fehlschlagZeigen(const QString& grund) {
    anleitungZeigen();
    Warnzeile->setText(grund);
    Warnzeile->show();
    SendenKnopf->setText(QStringLiteral("Wiederholen"));
    SendenKnopf->setEnabled(true);
    AbbrechenKnopf->setFocus();
    dialoge.Piep();
}

void Uebertragungsfenster::anleitungZeigen() {
    kabelHinweis();
    Anleitung1->show();
    Anleitung2->show();
    Anleitung3->show();
}

void Uebertragungsfenster::phaseZeigen(Uebertragung::Phase phase) {
    using P = Uebertragung::Phase;
    switch (phase) {
        case P::Bereit:
            anleitungZeigen();
            Anleitung1->setText(QStringLiteral("Kasse auf Datenübertragung stellen und grüne"));
            Warnzeile->hide();
            Ursachenzeile->hide();  // until the port's new opening reports
            SendenKnopf->setText(QStringLiteral("Senden"));
            SendenKnopf->setEnabled(true);
            SendenKnopf->show();
            SendenKnopf->setFocus();
            AbbrechenKnopf->setText(QStringLiteral("Abbrechen"));
            Restzeit->hide();
            break;
        case P::Zusammenstellen:
            SendenKnopf->setEnabled(false);
            Statuszeile->setText(QStringLiteral("Datensatz zusammenstellen"));
            Anleitung1->hide();
            Anleitung2->hide();
            Anleitung3->hide();
            Warnzeile->hide();
            Ursachenzeile->hide();
            break;
        case P::Verbinden:
            Statuszeile->setText(QStringLiteral("Verbindung zur Kasse aufnehmen"));
            break;
        case P::AntwortAbwarten:
            break;
        case P::KeineAntwort:
            fehlschlagZeigen(QStringLiteral("Kasse hat nicht geantwortet"));
            break;
        case P::Senden:
            Statuszeile->setText(QStringLiteral("Daten werden übertragen"));
            Restzeit->show();
            break;
        case P::Fertig:
            SendenKnopf->hide();
            AbbrechenKnopf->setText(QStringLiteral("Beenden"));
            AbbrechenKnopf->setFocus();
            Statuszeile->setText(QStringLiteral("Daten übertragen und"));
            Anleitung1->setText(QStringLiteral("Kasse programmiert !"));
            Anleitung1->show();
            Warnzeile->hide();
            Restzeit->hide();
            break;
        case P::Abgebrochen:
            Restzeit->hide();
            break;
        case P::VerbindungVerloren:
            Restzeit->hide();
            fehlschlagZeigen(QStringLiteral("Übertragung abgebrochen: Verbindung zur Kasse verloren."));
            break;
    }
}
