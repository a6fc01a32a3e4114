/*
 * Turns a table into a data file, and a data file back into a table, for command-line runs. Both
 * directions hold the complete output in memory before the write helper is called, and a refusal
 * goes to err with status 2. The import checks run from an unreadable table through bad rows to an
 * empty result, and the output is touched after the last of them.
 */
#include "shell/importcli.h"

#include "data/datafile.h"
#include "data/tableimport.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {
// Only '/' separates directories: "out/a.dat" gives "a.dat", and a path without a slash comes back
// whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
// Writes bytes to path unless it exists (and force is not given); the old file is replaced only by a complete
// new one.
int writeNew(const std::string& path, const std::string& bytes, bool force, std::ostream& err) {
    std::string target = resolveFileName(path);
    // The resolved name is both tested and written, while the messages show the name as it was
    // given.
    if (fileExists(target) && !force) {
        err << "kestra: " << path << " exists; use --force to replace it\n";
        return 2;
    }
    int code = replaceFileContents(target, bytes);
    if (code != 0) {
        err << "kestra: " << fileErrorText("cannot write", path, code) << "\n";
        return 2;
    }
    return 0;
}
} // namespace

int runImport(const ImportCommand& c, std::ostream& out, std::ostream& err) {
    ImportOptions o;
    o.fileName = baseName(c.output);
    o.area = c.area;
    o.encodingDate = todayText();
    o.kind = c.mechanisms ? ImportKind::mechanisms : ImportKind::faults;
    ImportResult r = importTableFile(c.table, o);
    if (r.fileError != 0) {
        err << "kestra: " << fileErrorText("cannot read", c.table, r.fileError) << "\n";
        return 2;
    }
    if (!r.error.empty()) {
        err << "kestra: " << c.table << ": " << r.error << "\n";
        return 2;
    }
    for (const ImportProblem& p : r.problems)
        err << c.table << ": " << problemText(p) << "\n";
    // The list can be shorter than the count: 25 bad rows with 20 listed add "5 more bad rows".
    if (r.badRows > static_cast<int>(r.problems.size()))
        err << c.table << ": " << r.badRows - static_cast<int>(r.problems.size()) << " more bad rows\n";
    if (r.badRows > 0 && !c.skipBad) {
        err << "kestra: " << r.badRows << " bad row(s); nothing written (--skip-bad leaves them out)\n";
        return 2;
    }
    // With skipBad, a table of nothing but bad rows can get this far.
    if (r.dataLines == 0) {
        err << "kestra: " << c.table << ": no data rows\n";
        return 2;
    }
    // Force does not lift this check, since it would let the output replace its own source.
    if (sameFile(c.table, c.output)) return err << "kestra: " << c.output << " is the input table\n", 2;
    if (int w = writeNew(c.output, r.bytes, c.force, err)) return w;
    out << c.output << ": " << r.dataLines << " data lines from " << r.rows << " rows";
    if (r.badRows > 0) out << " (" << r.badRows << " bad rows left out)";
    out << "\n";
    std::string beyond = beyondLoadedText(r.dataLines);
    if (!beyond.empty()) out << c.output << ": " << beyond << "\n";
    return 0;
}

int runExportCsv(const std::string& dataFile, const std::string& output, bool force, std::ostream& out,
                 std::ostream& err) {
    DataFile f;
    int code = readDataFile(dataFile, f);
    if (code == errNotDataFile) {
        err << "kestra: " << dataFile << " is not a data file\n";
        return 2;
    }
    if (code != 0) {
        err << "kestra: " << fileErrorText("cannot read", dataFile, code) << "\n";
        return 2;
    }
    if (sameFile(dataFile, output)) return err << "kestra: " << output << " is the data file\n", 2;
    if (int w = writeNew(output, exportTable(f), force, err)) return w;
    out << output << ": " << f.dataLineCount() << " rows\n";
    return 0;
}
