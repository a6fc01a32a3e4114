#pragma once
// The data file of one outcrop: 20 header lines, then one fixed-column line per datum. The file is years of
// field work, so the rewriters keep every byte nobody edited: lines keep their own line ends (CR LF or LF),
// lines past the 500 the program works on are carried along, and the file is only ever replaced by renaming a
// complete temporary file over it.
#include <array>
#include <functional>
#include <string>
#include <vector>

constexpr int headerLineCount = 20;
constexpr int maxDataLines = 500;
constexpr int pageLineCount = 48;

// The 16 header fields, index 1-16 (element 0 unused): 1 projectCode, 2 outcropCode, 3 areaName, 4 geologist,
// 5 fieldDate, 6 encodingDate, 7 magneticDeclination, 8 latitude, 9 longitude, 10 outcropQuality,
// 11 stratigraphy, 12 lithology, 13 structure, 14 movementAge, 15 dataOrigin, 16 inputMode.
struct DataFileHeader {
    std::array<std::string, 17> field;
    std::string& operator[](int i) { return field[i]; }
    const std::string& operator[](int i) const { return field[i]; }
};

// The raw lines of one page of the screen, elements 0-50: page k holds data lines 48k+1 .. 48k+48 in elements
// 1-48; element 0 receives line 48k and is neither shown nor saved.
struct DataPage {
    std::vector<std::string> lines = std::vector<std::string>(51);
    std::string& operator[](int i) { return lines[i]; }
    const std::string& operator[](int i) const { return lines[i]; }
};

// A data file as its lines, each with its own line end ("\r\n", "\n", or "" for a last line without one).
struct DataFile {
    std::vector<std::string> lines; // lines[0] is line 1 of the file
    std::vector<std::string> ends;
    // Data lines in the file, all of them (also beyond 500).
    int dataLineCount() const;
    // Data line w (1-based); "" past the end.
    const std::string& dataLine(int w) const;
};

// --- fixed-column helpers ----------------------------------------------------------------------------------
// Columns c1..c2 (1-based) of a line, blank-padded when the line is shorter.
std::string columns(const std::string& line, int c1, int c2);
// One column as a character; blank past the end of the line.
char columnChar(const std::string& line, int c);
// The line with column c set to ch, padded with blanks when it is shorter. Unchanged when the column already
// holds ch (a short line reads as blanks), so a rule that changes nothing changes no byte.
std::string withColumn(const std::string& line, int c, char ch);
// A compiled orientation field (Ori.1c, columns 37-43, or Ori.2c, 45-51): a field beginning with "X" is
// missing (0 and 0); otherwise the fixed-width rule: after trimming trailing blanks the first number from
// characters 1-2 when the field has at least 2 characters, the second from characters 4 on when exactly 3 of
// them; a part that does not fit reads 0.
void readCompiledField(const std::string& field, float& first, float& second);

// --- the file as lines -------------------------------------------------------------------------------------
void parseDataFile(const std::string& bytes, DataFile& file);
// True when line 1 starts with "Geological fracture Datafile :".
bool isDataFileLine(const std::string& line1);
// The data file of bytes: 0, or errNotDataFile (102) when they are not a data file (line 1 not a data file's,
// or lines ended by CR alone). Nothing but the bytes is read.
int dataFileFromBytes(const std::string& bytes, DataFile& file);
// Reads path (resolved ignoring case). 0, or the error code: 53, 76, 64, ... of the file system, 102 as for
// dataFileFromBytes. An empty file reads as 0 lines (no data: the caller shows errEmptyDataFile).
int readDataFile(const std::string& path, DataFile& file);
// Header fields from lines 3-16 (a value "X" is empty).
void headerFromFile(const DataFile& file, DataFileHeader& header);
// Page pageNumber from the first `count` data lines.
void pageFromFile(const DataFile& file, int count, int pageNumber, DataPage& page);
// The data lines the program works on: at most 500.
int loadedLineCount(const DataFile& file);

// Header line (1-20) as the program writes it.
std::string headerLine(int lineNumber, const DataFileHeader& header, const std::string& fileName);
// The bytes of the saved file: the header from the fields (a header line whose fields did not change keeps
// its bytes), every data line of `old` with the page lines in place of theirs. Data lines beyond `count` are
// copied unchanged. Empty field 15 becomes "Original data" in the caller's header.
std::string dataFileBytes(const DataFile& old, const std::string& fileName, DataFileHeader& header,
                          const DataPage& page, int count, int pageNumber);

// --- writing -----------------------------------------------------------------------------------------------
// The temporary file a rewrite goes through: the name with its extension replaced by ".TMP" (SITE.DAT gives
// SITE.TMP), never the file itself (SITE.TMP gives SITE.TMP.TMP).
std::string temporaryName(const std::string& path);
// Writes bytes to temporaryName(path), flushes them to disk, and only then renames the temporary over path.
// On failure path is untouched and the temporary removed. beforeRename lets a test stop in between.
int replaceFileContents(const std::string& path, const std::string& bytes,
                        const std::function<void()>& beforeRename = {});
