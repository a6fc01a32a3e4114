#pragma once
// The dialog that makes three stress axes perpendicular.
#include <string>

// axisTexts[1..3]: S1, S2, S3 in notation 11 ("pp/aaa"), element 0 unused, updated in place (a TensorTexts
// array passes tensorTexts.data()). Axes perpendicular within one degree: returns 0 at once, no dialog.
// Otherwise shows the order box over the screen (saved to "pictureO.pic", restored afterwards) and returns 13
// (Enter: the texts replaced by the orthogonal set) or 27 (Esc: texts unchanged).
int orthogonaliseAxes(std::string* axisTexts);

// The order box alone: draws it, lets the user move the marker, returns the chosen order 1-6 on Enter or 0 on
// Esc. The caller saves and restores the screen.
int chooseOrthogonalisationOrder();
