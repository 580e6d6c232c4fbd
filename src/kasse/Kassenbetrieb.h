#pragma once
#include <functional>
#include <string>
#include "kasse/Kassenempfang.h"

// A register to try the transfer with, without one: it waits on its line for one transmission
// and reports what it took.

struct Kassenvorgaben {
    Kassenempfang::Vorgaben kasse;  // type, delay, tolerance, answer and confirmation
    std::string link;               // also a symbolic link here to the device; empty: none (Linux only)
    std::string anschluss;          // this serial device instead of a new pseudo-terminal; Windows needs one
};

// What the register tells while it runs; every member may stay empty. Called on the caller's
// thread, from inside kasseBetreiben().
struct Kassenausgabe {
    // The line is ready: "Kasse bereit: /dev/pts/N" and the device the program opens.
    std::function<void(const std::string& zeile, const std::string& geraet)> bereit;
    // Something worth a line on the error output that does not end the run (a type byte of
    // another register type, stray bytes).
    std::function<void(const std::string& text)> hinweis;
    // A complete block, whether its checks held or not, before the confirmation goes out.
    std::function<void(const Kassenempfang::Block& block)> block;
};

// How a run ended; the values are the command line's exit codes.
enum class Kassenende : int {
    Programmiert = 0,     // one block taken and all its checks held
    Dateifehler = 2,      // the link cannot be made
    Anschlussfehler = 3,  // the line cannot be opened, or was lost
    Fehlerhaft = 4,       // a block failed a check or was given up
    Angehalten = 130,     // haltFd became readable
};

struct Kassenlauf {
    Kassenende ende = Kassenende::Programmiert;
    std::string grund;  // one German sentence; empty for Programmiert
};

// Opens the line (a new pseudo-terminal, or `anschluss`), makes the link, reports ready, then
// takes one transmission: answers the type byte, takes and checks the block, hands it over and
// sends the confirmation, waiting (up to 2 s) until the program has it. Removes the link and
// closes the line before it returns. When `haltFd` (>= 0) becomes readable, it returns at once
// with Angehalten; it does not read from it (Windows has none: -1). A link is made only where nothing is or a
// symbolic link is; anything else there is left alone.
Kassenlauf kasseBetreiben(const Kassenvorgaben& vorgaben, const Kassenausgabe& ausgabe, int haltFd);
