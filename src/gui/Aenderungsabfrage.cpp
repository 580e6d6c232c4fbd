#include "gui/Aenderungsabfrage.h"
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

Aenderungsabfrage::Aenderungsabfrage(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Daten Verändert"));
    // A title bar without buttons: the user answers with one of the three.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(320, 156);

    Warnzeile = new QLabel(QStringLiteral("Die eingegebenen Daten wurden verändert !"), this);
    Warnzeile->setGeometry(8, 8, 304, 24);
    Warnzeile->setAlignment(Qt::AlignCenter);
    QPalette rot = Warnzeile->palette();
    rot.setColor(QPalette::WindowText, Qt::red);
    Warnzeile->setPalette(rot);

    LoeschenKnopf = new QPushButton(QStringLiteral("Daten löschen"), this);
    ErhaltenKnopf = new QPushButton(QStringLiteral("Daten erhalten"), this);
    SpeichernKnopf = new QPushButton(QStringLiteral("Daten speichern"), this);
    int oben = 40;
    for (QPushButton* b : {LoeschenKnopf, ErhaltenKnopf, SpeichernKnopf}) {
        b->setGeometry(8, oben, 304, 32);
        oben += 36;
    }
    setTabOrder(LoeschenKnopf, SpeichernKnopf);
    setTabOrder(SpeichernKnopf, ErhaltenKnopf);

    connect(LoeschenKnopf, &QPushButton::clicked, this, [this] { DatenLoeschen(); });
    connect(SpeichernKnopf, &QPushButton::clicked, this, [this] { DatenSpeichern(); });
    connect(ErhaltenKnopf, &QPushButton::clicked, this, [this] { DatenErhalten(); });
}

Aenderungsabfrage::Antwort Aenderungsabfrage::Fragen(std::function<bool()> speichernMit) {
    speichern = std::move(speichernMit);
    antwort = Antwort::DatenErhalten;
    // Enter right away discards: the focus starts on "Daten löschen" every time.
    LoeschenKnopf->setFocus(Qt::OtherFocusReason);
    exec();
    speichern = nullptr;
    return antwort;
}

void Aenderungsabfrage::DatenLoeschen() {
    antwort = Antwort::DatenLoeschen;
    done(Accepted);
}

void Aenderungsabfrage::DatenSpeichern() {
    // A failed save leaves the prompt open for another choice; a cancelled one keeps the data.
    if (speichern && !speichern()) return;
    antwort = Antwort::DatenGespeichert;
    done(Accepted);
}

void Aenderungsabfrage::DatenErhalten() {
    antwort = Antwort::DatenErhalten;
    done(Rejected);
}

// Escape is no answer.
void Aenderungsabfrage::reject() {}

// Closed by the window system all the same: the data stay marked as changed.
void Aenderungsabfrage::closeEvent(QCloseEvent* e) { e->accept(); }
