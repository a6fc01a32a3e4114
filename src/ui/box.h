#pragma once
// Boxes kept as tables of rows: a screen holds a box as its rows of text and draws it in one call, then
// prints its values into it.
#include <string>
#include <vector>

// The rows (UTF-8) one below the other from (top, column), in the current colours.
void printBox(int top, int column, const std::vector<std::string>& rows);
// A dialog with its shadow: the rows, which carry the two shadow columns on their right, then a row of
// blocks under them two columns in, as wide as the top row.
void printShadowedBox(int top, int column, const std::vector<std::string>& rows);

// Rows of a box whose texts are made while it is shown, inner columns between its sides and a blank outside
// each side. A rule: left corner, the title, fill up to the inner width, right corner ("╔═ Title ═══╗").
std::string boxRule(const char* left, const char* fill, const char* right, const std::string& title,
                    size_t inner);
// A row: the text padded with blanks to the inner width; a longer text pushes the right side out.
std::string boxRow(const std::string& text, size_t inner);
