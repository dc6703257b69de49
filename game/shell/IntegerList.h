// The integer lists of the level files: both level files keep lists as one string of
// comma-separated integers ("0,60,615,3,0"). Both boards read them with these two
// functions (their members of the same names call them), so the two modes read a list
// alike.
#pragma once

#include <string>
#include <vector>

namespace shell {

// Cuts text at every separator: each piece before a separator is kept even when empty,
// the rest after the last separator only when it is not empty. parts is emptied first.
void SeperateStringArr(const std::string& text, std::vector<std::string>& parts, char separator);

// Appends the atoi value of every comma-separated piece (an empty piece gives 0, "12abc"
// gives 12). values is not cleared.
void TransferStringToIntArr(const std::string& text, std::vector<int>& values);

// Reads a list as TransferStringToIntArr does (blanks before a number, text after it and
// empty pieces are taken as the game always has), into values (cleared first), but refuses
// a number beyond 32 bits (atoi would wrap it) and a list of more than maxItems numbers
// (before reading any of it), with the reason.
bool ParseIntegerList(const std::string& text, size_t maxItems, std::vector<int>& values, std::string& why);

}  // namespace shell
