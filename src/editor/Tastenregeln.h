#pragma once
#include <string>

// Key rules of the editor's fields on Windows-1252 bytes. The editor window applies the
// outcome to its field; the rules themselves know no window.

// What a character typed into a price field does.
struct PreisTaste {
    enum Art {
        Einfuegen,  // insert `text` (one character) like a typed one
        Ersetzen,   // the field's whole text becomes `text`
        Enter,      // run the exit rule at once; nothing is inserted
        Verwerfen   // nothing happens
    };
    Art art = Verwerfen;
    std::string text;
};
PreisTaste Edit2KeyPress(const std::string& feldText, unsigned char zeichen);

// Upper case as the Windows-1252 set defines it: small letters map to their capitals ("ß" has
// none), everything else stays.
unsigned char AnsiGross(unsigned char zeichen);

// What a character typed into a text or header field does: `einfuegen` goes in at the caret
// (replacing the selection), already cut to `platz`, the room the field's limit leaves once
// the selection is gone. Umlauts and "ß" become two letters.
struct TextTaste {
    bool enter = false;  // run the exit rule at once; nothing is inserted
    std::string einfuegen;
};
TextTaste Edit68KeyPress(unsigned char zeichen, int platz);
