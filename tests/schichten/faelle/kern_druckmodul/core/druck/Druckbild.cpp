#include <qprinter.h>
