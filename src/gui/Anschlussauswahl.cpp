/*
 * Fills the list from device entries and keeps each path in the item's UserRole data. Selecting an
 * item copies that path into the field; selecting or editing clears the last answer of "Prüfen".
 * "Prüfen" trims the field and hands its file-system bytes to anschlussPruefen. waehlen refills
 * the list, puts `aktuell` in the field and runs the dialog modally, returning the trimmed field
 * after Ok.
 */
#include "gui/Anschlussauswahl.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include "core/uebertragung/Anschluss.h"

namespace {

// The file-system encoding of the name, which is what anschlussPruefen receives.
std::string pfadBytes(const QString& pfad) { return QFile::encodeName(pfad).toStdString(); }

}  // namespace

Anschlussauswahl::Anschlussauswahl(QWidget* parent) : QDialog(parent) {
    // Besides the title, only a close button; closing rejects, so waehlen returns nothing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(520, 300);

    m_liste = new QListWidget(this);
    m_liste->setObjectName(QStringLiteral("geraeteListe"));
    m_liste->setGeometry(12, 12, 496, 160);
    auto* pfadBeschriftung = new QLabel(QStringLiteral("Gerät :"), this);
    pfadBeschriftung->setGeometry(12, 184, 56, 24);
    m_pfadFeld = new QLineEdit(this);
    m_pfadFeld->setObjectName(QStringLiteral("pfadFeld"));
    m_pfadFeld->setGeometry(72, 184, 340, 24);
    m_befund = new QLabel(this);
    m_befund->setObjectName(QStringLiteral("befund"));
    m_befund->setGeometry(12, 214, 496, 36);
    m_befund->setWordWrap(true);
    knoepfeBauen();

    // Selection, not the current item: focus alone makes an item current, and must not
    // replace what the field holds.
    connect(m_liste, &QListWidget::itemSelectionChanged, this, [this] {
        const auto gewaehlt = m_liste->selectedItems();
        // A selection that becomes empty leaves the field as it is.
        if (gewaehlt.isEmpty()) return;
        m_pfadFeld->setText(gewaehlt.first()->data(Qt::UserRole).toString());
        m_befund->clear();
    });
    connect(m_pfadFeld, &QLineEdit::textEdited, m_befund, &QLabel::clear);
}

void Anschlussauswahl::knoepfeBauen() {
    auto knopf = [this](const char* name, const QString& text, const QRect& platz) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QLatin1String(name));
        k->setGeometry(platz);
        return k;
    };
    connect(knopf("pruefenKnopf", QStringLiteral("Prüfen"), QRect(420, 184, 88, 24)), &QPushButton::clicked, this,
            [this] { pruefen(); });
    connect(knopf("abbrechenKnopf", QStringLiteral("Abbrechen"), QRect(12, 262, 89, 25)), &QPushButton::clicked, this,
            &QDialog::reject);
    QPushButton* ok = knopf("okKnopf", QStringLiteral("Ok"), QRect(419, 262, 89, 25));
    // Being the default button, Ok also answers Enter in the path field.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void Anschlussauswahl::listeFuellen(const std::vector<Anschlusseintrag>& eintraege) {
    m_liste->clear();
    for (const Anschlusseintrag& e : eintraege) {
        auto* eintrag = new QListWidgetItem(e.anzeige, m_liste);
        eintrag->setData(Qt::UserRole, e.pfad);
    }
}

void Anschlussauswahl::pruefen() {
    const QString pfad = m_pfadFeld->text().trimmed();
    // An empty field only clears the answer and checks nothing.
    m_befund->setText(pfad.isEmpty() ? QString() : QString::fromStdString(anschlussPruefen(pfadBytes(pfad))));
}

std::optional<QString> Anschlussauswahl::waehlen(int comNummer, const QString& aktuell) {
    setWindowTitle(QStringLiteral("Anschluss für COM %1").arg(comNummer));
    listeFuellen();
    {
        // No selection signal fires while the old selection is cleared, so the field is not
        // touched.
        const QSignalBlocker still(m_liste);
        m_liste->clearSelection();
    }
    m_pfadFeld->setText(aktuell);
    m_pfadFeld->setPlaceholderText(QString::fromStdString(standardGeraet(comNummer)));  // what an empty field means
    m_befund->clear();
    // Abbrechen, Escape and the close button all give nothing. Otherwise "  /dev/ttyS0 " comes
    // back as "/dev/ttyS0", and an empty field comes back as "".
    if (exec() != QDialog::Accepted) return std::nullopt;
    return m_pfadFeld->text().trimmed();
}
