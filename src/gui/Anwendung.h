#pragma once

// What the whole program shares before its first window: Qt's own dialogs in German whatever
// the locale (the program is German), and the program's icon on every window.
void anwendungEinrichten();
