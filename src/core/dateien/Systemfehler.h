#pragma once
#include <QString>

// The system's reason for an errno in German, one wording for each cause, as a phrase without a
// full stop ("Keine Berechtigung"); the system's own text for the rarer causes; "" for 0.
QString systemfehlerText(int fehlernummer);
// The same as a sentence: the German wording ends with a full stop, the system's own text stays.
QString systemfehlerSatz(int fehlernummer);
