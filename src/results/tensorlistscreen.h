#pragma once
// The tensor list as the programs offer it: the latest entry, or a menu of the entries of one kind.
#include <string>

// Reads the list. kind: "LAST", "PREVIOUS", "ALL", "DIEDER", "SHEAR" or "LABEL". choice returns the chosen
// tensor text (for "LAST" and "PREVIOUS" with the closing ">"), "PREVIOUS" or "NEXT" when the user pages, or
// empty (missing list: error 101 is shown; Esc; no entry). position is the paging position (0 at the first
// call); the caller calls again with the same kind and the returned choice until it is neither "PREVIOUS" nor
// "NEXT". initialCount returns the initial number of data of the chosen entry.
void readTensorList(const std::string& directory, const std::string& fileName, const std::string& kind,
                    std::string& choice, int& position, int& initialCount);
