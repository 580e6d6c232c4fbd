/*
 * Declares the key rules for the price field and the text field.
 */
#pragma once
#include <cstdint>
#include <string>
// interim
struct PreisTaste { enum Art { Einfuegen, TextErsetzen, Enter, Verwerfen } art; unsigned char zeichen; std::string text; };
PreisTaste Edit2KeyPress(const std::string& feldText, unsigned char c);
std::string Edit68KeyPress(unsigned char c);
