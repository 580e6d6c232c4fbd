#pragma once
#include <QDialog>

// The info window: the program's name and release, closed with "Ok".
// Object names of its parts: "versionszeile" ("Bonomat Rel.: " and the version), "kassenbild"
// (small register picture), "okKnopf".
class Infofenster : public QDialog {
public:
    explicit Infofenster(QWidget* parent);

    void modalZeigen();
};
