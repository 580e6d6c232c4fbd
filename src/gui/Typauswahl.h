#pragma once
#include <QString>
#include <QWidget>

class QLabel;

// The type-selection window, the program's main window: two register pictures to click.
// Object names of its parts: "kassenbild20", "kassenbild32" (the 20-key and 32-key register),
// "aufforderung" (the line below them).
class Typauswahl : public QWidget {
    Q_OBJECT
public:
    Typauswahl();

signals:
    // Once, when the window first appears.
    void ersteAnzeige();
    void kassentypGewaehlt(int tasten);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* kassenKnopf(int tasten, int links, const QString& hinweis);
    void waehlen(QObject* bild);
    QLabel *m_bild20, *m_bild32;
    bool m_gezeigt = false;
};
