#include "gui/Anschlussauswahl.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QStringList>
#include "core/uebertragung/Anschluss.h"

namespace {

std::string Bytes(const QString& pfad) { return QFile::encodeName(pfad).toStdString(); }
QString Text(const std::string& pfad) { return QFile::decodeName(QByteArray::fromStdString(pfad)); }

// "Hersteller Produkt, Seriennummer S (ttyUSB0)", each part only where known.
QString Beschreibung(const QSerialPortInfo& info) {
    QStringList teile;
    if (!info.manufacturer().isEmpty()) teile << info.manufacturer();
    if (!info.description().isEmpty() && info.description() != info.manufacturer()) teile << info.description();
    QString text = teile.join(QLatin1Char(' '));
    if (!info.serialNumber().isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Seriennummer ") + info.serialNumber();
    return text.isEmpty() ? info.portName() : text + QStringLiteral(" (") + info.portName() + QLatin1Char(')');
}

}  // namespace

Anschlussauswahl::Anschlussauswahl(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(520, 300);

    Liste = new QListWidget(this);
    Liste->setGeometry(12, 12, 496, 160);
    auto* pfadBeschriftung = new QLabel(QStringLiteral("Gerät :"), this);
    pfadBeschriftung->setGeometry(12, 184, 56, 24);
    PfadFeld = new QLineEdit(this);
    PfadFeld->setGeometry(72, 184, 340, 24);
    PruefenKnopf = new QPushButton(QStringLiteral("Prüfen"), this);
    PruefenKnopf->setGeometry(420, 184, 88, 24);
    Befund = new QLabel(this);
    Befund->setGeometry(12, 214, 496, 36);
    Befund->setWordWrap(true);
    AbbrechenKnopf = new QPushButton(QStringLiteral("Abbrechen"), this);
    AbbrechenKnopf->setGeometry(12, 262, 89, 25);
    OkKnopf = new QPushButton(QStringLiteral("Ok"), this);
    OkKnopf->setGeometry(419, 262, 89, 25);
    OkKnopf->setDefault(true);

    // Selection, not the current item: focus alone makes an item current, and must not
    // replace what the field holds.
    connect(Liste, &QListWidget::itemSelectionChanged, this, [this] {
        const auto gewaehlt = Liste->selectedItems();
        if (gewaehlt.isEmpty()) return;
        PfadFeld->setText(gewaehlt.first()->data(Qt::UserRole).toString());
        Befund->clear();
    });
    connect(PfadFeld, &QLineEdit::textEdited, Befund, &QLabel::clear);
    connect(PruefenKnopf, &QPushButton::clicked, this, [this] { Pruefen(); });
    connect(AbbrechenKnopf, &QPushButton::clicked, this, &QDialog::reject);
    connect(OkKnopf, &QPushButton::clicked, this, &QDialog::accept);
}

void Anschlussauswahl::ListeFuellen() {
    Liste->clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // The stable name finds an adapter again on another USB socket.
        const QString pfad = Text(StabilerName(Bytes(info.systemLocation())));
        auto* eintrag = new QListWidgetItem(pfad + QStringLiteral(" – ") + Beschreibung(info), Liste);
        eintrag->setData(Qt::UserRole, pfad);
    }
}

void Anschlussauswahl::Pruefen() {
    const QString pfad = PfadFeld->text().trimmed();
    Befund->setText(pfad.isEmpty() ? QString() : QString::fromStdString(AnschlussPruefen(Bytes(pfad))));
}

std::optional<QString> Anschlussauswahl::Waehlen(int comNummer, const QString& aktuell) {
    setWindowTitle(QStringLiteral("Anschluss für COM %1").arg(comNummer));
    ListeFuellen();
    {
        const QSignalBlocker still(Liste);
        Liste->clearSelection();
    }
    PfadFeld->setText(aktuell);
    PfadFeld->setPlaceholderText(QStringLiteral("/dev/ttyS%1").arg(comNummer - 1));  // what an empty field means
    Befund->clear();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return PfadFeld->text().trimmed();
}
