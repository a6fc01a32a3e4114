#pragma once
// The two key waits of the common functions.
#include <string>

// Waits for a key, upper-cased; Enter gives "DEF", Esc "X"; extended keys come back as their two characters.
std::string waitForKey();
// Empty key2..key4 become "X" in the caller's variables. Waits until the key (upper-cased; Enter =
// defaultKey, Esc = "X") equals one of the four or "X"; other keys are ignored.
std::string waitForChoice(std::string& defaultKey, std::string& key2, std::string& key3, std::string& key4);
