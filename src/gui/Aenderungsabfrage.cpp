#include "gui/Aenderungsabfrage.h"
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

Aenderungsabfrage::Aenderungsabfrage(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Daten Verändert"));
    // A title bar without buttons: the user answers with one of the three.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(320, 156);

    auto* warnzeile = new QLabel(QStringLiteral("Die eingegebenen Daten wurden verändert !"), this);
    warnzeile->setObjectName(QStringLiteral("warnzeile"));
    warnzeile->setGeometry(8, 8, 304, 24);
    warnzeile->setAlignment(Qt::AlignCenter);
    QPalette rot = warnzeile->palette();
    rot.setColor(QPalette::WindowText, Qt::red);
    warnzeile->setPalette(rot);

    m_loeschenKnopf = knopf("loeschenKnopf", QStringLiteral("Daten löschen"), 40);
    QPushButton* erhaltenKnopf = knopf("erhaltenKnopf", QStringLiteral("Daten erhalten"), 76);
    QPushButton* speichernKnopf = knopf("speichernKnopf", QStringLiteral("Daten speichern"), 112);
    setTabOrder(m_loeschenKnopf, speichernKnopf);
    setTabOrder(speichernKnopf, erhaltenKnopf);

    connect(m_loeschenKnopf, &QPushButton::clicked, this, [this] { antworten(Antwort::DatenLoeschen); });
    connect(speichernKnopf, &QPushButton::clicked, this, [this] { datenSpeichern(); });
    connect(erhaltenKnopf, &QPushButton::clicked, this, [this] { antworten(Antwort::DatenErhalten); });
}

QPushButton* Aenderungsabfrage::knopf(const char* name, const QString& text, int oben) {
    auto* k = new QPushButton(text, this);
    k->setObjectName(QLatin1String(name));
    k->setGeometry(8, oben, 304, 32);
    return k;
}

Aenderungsabfrage::Antwort Aenderungsabfrage::fragen(std::function<bool()> speichern) {
    m_speichern = std::move(speichern);
    m_antwort = Antwort::DatenErhalten;
    // Enter right away discards: the focus starts on "Daten löschen" every time.
    m_loeschenKnopf->setFocus(Qt::OtherFocusReason);
    exec();
    m_speichern = nullptr;
    return m_antwort;
}

void Aenderungsabfrage::antworten(Antwort antwort) {
    m_antwort = antwort;
    // Only keeping the data counts as a rejection.
    done(antwort == Antwort::DatenErhalten ? Rejected : Accepted);
}

void Aenderungsabfrage::datenSpeichern() {
    // A failed save leaves the prompt open for another choice; a cancelled one keeps the data.
    if (m_speichern && !m_speichern()) return;
    antworten(Antwort::DatenGespeichert);
}

// Escape is no answer.
void Aenderungsabfrage::reject() {}

// Closed by the window system all the same: the data stay marked as changed.
void Aenderungsabfrage::closeEvent(QCloseEvent* e) { e->accept(); }
