#pragma once
#include <string>

// Key rules of the editor's fields on Windows-1252 bytes. The editor window applies the
// outcome to its field; the rules themselves know no window.

// What a character typed into a price field does.
struct PreisTaste {
    enum Art {
        Einfuegen,     // `zeichen` goes in like a typed character
        TextErsetzen,  // the field's whole text becomes `text`
        Enter,         // the exit rule runs at once; nothing goes in
        Verwerfen      // nothing happens
    };
    Art art = Verwerfen;
    unsigned char zeichen = 0;
    std::string text;
};
PreisTaste preisZeichen(const std::string& feldText, unsigned char zeichen);

// Upper case as the Windows-1252 set defines it: small letters map to their capitals ("ß" has
// none), everything else stays.
unsigned char ansiGross(unsigned char zeichen);

// What goes into a text or header field for a typed character: the character in upper case,
// or two letters for an umlaut or "ß"; nothing for Enter, whose exit rule the caller runs. The
// field's limit applies to both letters of a pair, as inserting them into the field cuts them.
std::string textZeichen(unsigned char zeichen);
