#pragma once
#include <QString>
#include <QWidget>

class QLabel;

// The type-selection window, the program's main window: two register pictures to click.
class Typauswahl : public QWidget {
    Q_OBJECT
public:
    Typauswahl();

    QLabel *Bild20, *Bild32;  // 20-key and 32-key register
    QLabel* Aufforderung;

signals:
    // Once, when the window first appears.
    void ersteAnzeige();
    void kassentypGewaehlt(int tasten);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* KassenKnopf(int tasten, int links, const QString& hinweis);
    void Waehlen(QObject* bild);
    bool gezeigt = false;
};
