#pragma once
// The plane and slip-line files handed to the external statistics and stereonet programs: one line per
// orientation, "D" (dip, dip direction) or "L" (plunge, azimuth) in whole degrees, the datum's weight from
// column 10, the title on line 1 and the additional information on line 2 from column 20.
#include <string>
#include <vector>

// The proposed export name: the data file name with its last three characters replaced by the extension
// letters ("SITE.DAT" and "FPL" give "SITE.FPL"); a name of 4 characters or fewer is proposed unchanged.
std::string exportProposedName(const std::string& dataFileName, const std::string& letters);

// The lines of an export file (without line ends). kind 'P': every datum's plane (kind letter "D"); kind 'S':
// the line of every datum whose plunge or azimuth is not 0 (kind letter "L"). Arrays are indexed 1..count
// (element 0 unused); each orientation keeps its own datum's weight. No orientation gives no lines.
std::vector<std::string> exportLines(char kind, const std::string& title, const std::string& information,
                                     const std::vector<float>& planeDips,
                                     const std::vector<float>& planeDipDirections,
                                     const std::vector<float>& linePlunges,
                                     const std::vector<float>& lineAzimuths,
                                     const std::vector<float>& weights, int count);

// Writes the lines (CR LF) through a temporary file renamed over path; returns the error code (0 success).
// On failure path is left as it was.
[[nodiscard]] int writeExportFile(const std::string& path, const std::vector<std::string>& lines);
