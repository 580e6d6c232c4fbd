#include <QString>
  #  include <QWidget>
