#pragma once
// The "Set default values" dialog and its orientation-mode sub-dialog.

// With firstStart the dialog starts from the first-start values instead of the settings file. Ends by writing
// the settings file; a failed write shows the error dialog and the program goes on.
void settingsDialog(bool firstStart);
// which 1 edits the input mode, 2 the output mode; mode (two digits) is changed in place.
void orientationModeDialog(int row, int column, float& mode, int which);
