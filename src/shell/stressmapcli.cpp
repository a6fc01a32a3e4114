/*
 * Inverts a catalogue of focal mechanisms for one stress tensor per map cell and writes the result
 * as CSV, trade-off table, map figure and a text or JSON report. stressMap checks the options and
 * output names first, reads the catalogue into Positions, gives each event its cell from the grid
 * step or from a cells file, and calls invertStressGrid once; all outputs are derived from that
 * one result. The readers stop at the first bad line by throwing BadInput, which runStressMap
 * turns into one line and status 2. The report comes last, after the files it names have been
 * written.
 */
#include "shell/stressmapcli.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "data/csvtable.h"
#include "figures/canvas.h"
#include "figures/mapfigure.h"
#include "geometry/slipgeometry.h"
#include "inversion/stressgrid.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "results/regime.h"
#include "shell/batch.h"
#include "shell/confidencekeys.h"

namespace {

// Thrown out of the line callbacks as well; the unwinding passes the Source in use, whose
// destructor closes the file.
struct BadInput {
    std::string message;
};

// Cell indexes beyond this come from a position far outside any map (or a grid step far too small).
constexpr double maxCellIndex = 1e9;

// A position or grid step as written: up to 10 significant digits, no exponent for ordinary values.
std::string position(double x) {
    // Room enough: sign, ten digits, point and a three-digit exponent take 17 characters. The test
    // for 0 turns a negative zero into "0", and ten digits hide binary noise, so 0.1 + 0.2 prints
    // as 0.3.
    char b[32];
    std::snprintf(b, sizeof b, "%.10g", x == 0 ? 0.0 : x);
    return b;
}

// A number only when all of the text is one: sign, digits, a decimal point (or comma where allowed) and an
// exponent; no inf, nan or hexadecimal, whatever the locale.
bool decimalValue(std::string text, double& value, bool comma = false) {
    // The comma counts as a decimal sign only when there is no point: "12,5" becomes 12.5, while
    // "1,234.5" keeps its comma and is refused below. Only the first comma is replaced, so "1,2,3"
    // is refused too.
    if (comma && text.find('.') == std::string::npos) {
        const size_t at = text.find(',');
        if (at != std::string::npos) text[at] = '.';
    }
    // This set has no letter but e, which shuts out the "inf" and "nan" that from_chars would
    // accept.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    const char* end = text.data() + text.size();
    // from_chars takes no leading plus sign, so it is stepped over.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    auto r = std::from_chars(begin, end, value);
    // The end pointer must be reached, otherwise "12-3" would pass as 12. A value beyond double,
    // such as 1e999, comes back as an error code.
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

// Takes decimal digits with an optional sign. "3.0" is refused because the conversion stops at the
// point, and a number beyond long long is refused by the error code.
bool wholeValue(const std::string& text, long long& value) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The bytes of a regular file, given in pieces to `read`: the file is never held whole.
struct Source {
    // Owned by this object and closed in the destructor; -1 means none. A copy would close the
    // same descriptor twice, so a Source is passed by reference only.
    int fd = -1;
    bool failed = false;
    ~Source() {
        if (fd >= 0) ::close(fd);
    }
    // Returns 0 both at the end of the file and after an error, so each caller has to look at
    // failed once its loop is over. A call interrupted by a signal is repeated.
    size_t read(char* into, size_t room) {
        for (;;) {
            ssize_t n = ::read(fd, into, room);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno == EINTR) continue;
            errorCodeFromErrno(errno);
            failed = true;
            return 0;
        }
    }
};

void openSource(const std::string& path, Source& s) {
    // A failure comes back as the negative of an error code. The sign is turned for the message,
    // and fd returns to its "none" value before the throw.
    s.fd = openRegularFile(resolveFileName(path), O_RDONLY);
    if (s.fd < 0) {
        const int code = -s.fd;
        s.fd = -1;
        throw BadInput{fileErrorText("cannot read", path, code)};
    }
}

// Each line of the file (without its end) with its number; stops early when line returns false.
void forEachLine(const std::string& path, const std::function<void(const std::string&, int)>& line) {
    Source s;
    openSource(path, s);
    // Holds the unfinished last line between two blocks: the blocks "a\nb" and "c\n" yield the
    // lines "a" and "bc".
    std::string pending;
    char buffer[1 << 16];
    int number = 0;
    for (size_t n; (n = s.read(buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, n);
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            // Drops the carriage return of a CRLF end. The test end > start keeps an empty line
            // from looking at the character before its own start.
            size_t stop = end > start && pending[end - 1] == '\r' ? end - 1 : end;
            line(pending.substr(start, stop - start), ++number);
        }
        pending.erase(0, start);
        // After the erase only an unfinished line is left, so this limits the memory that a file
        // without line ends can take.
        if (pending.size() > maxCsvRowBytes)
            throw BadInput{path + ": line " + std::to_string(number + 1) + " is over 1 MB"};
    }
    // Comes before the last piece is handed on: after a read error that piece may be a cut line,
    // which must not be taken for a whole one.
    if (s.failed) throw BadInput{fileErrorText("cannot read", path, errDeviceIo)};
    if (!pending.empty()) line(pending, ++number);
}

// Splits at runs of white space, so no field is empty; the callers rely on this when they look at
// f[0][0] after testing only that there is a field.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::stringstream in(line);
    std::vector<std::string> cells;
    for (std::string cell; in >> cell;)
        cells.push_back(cell);
    return cells;
}

// One event: the plane strike / dip / rake as given (the catalogue's first, preferred plane).
GridEvent eventOf(double strike, double dip, double rake) {
    const StrikeDipRake q{strike, dip, rake};
    // The dip direction lies 90 degrees clockwise from the strike, so a strike of 0 dips towards
    // 90.
    const Vector3 n = upwardNormal(dip, strike + 90), u = hangingWallSlip(q);
    GridEvent e;
    e.normal[0] = n.x, e.normal[1] = n.y, e.normal[2] = n.z;
    e.slip[0] = u.x, e.slip[1] = u.y, e.slip[2] = u.z;
    return e;
}

std::string where(const std::string& path, int line) {
    return path + ": line " + std::to_string(line);
}

// The angles of a mechanism, checked as the import checks them.
void checkMechanism(const std::string& path, int line, double strike, double dip, double rake) {
    // The limits themselves are allowed. The message names both angles because the grid layout
    // passes its dip direction here, before it is turned into a strike.
    if (strike < 0 || strike > 360)
        throw BadInput{where(path, line) + ": strike or dip direction outside 0-360"};
    if (dip < 0 || dip > 90) throw BadInput{where(path, line) + ": dip outside 0-90"};
    if (rake < -360 || rake > 360) throw BadInput{where(path, line) + ": rake outside -360 to 360"};
}

struct Positions {
    // With a grid, x[k] and y[k] belong to events[k]; the readers append to all three together.
    std::vector<GridEvent> events;
    std::vector<double> x, y; // only with a grid; freed once the cells are set
};

// Reads the two layouts without a header. Blank lines and lines starting with # are skipped, and
// fields beyond the needed ones are ignored.
void readWhitespaceCatalogue(const StressMapCommand& c, Positions& p) {
    const bool meca = c.layout == "meca";
    const size_t needed = meca ? 6 : 5;
    forEachLine(c.file, [&](const std::string& text, int line) {
        const std::vector<std::string> f = fieldsOf(text);
        if (f.empty() || f[0][0] == '#') return;
        if (f.size() < needed)
            throw BadInput{where(c.file, line) + " has " + std::to_string(f.size()) + " fields, the " +
                           c.layout + " layout " + std::to_string(needed) + " or more"};
        // Indexed like the fields of the line. The meca layout reads fields 0, 1, 3, 4 and 5, so
        // its field 2 may hold any text and its slot here stays 0; the grid layout reads 0 to 4.
        double v[6] = {0, 0, 0, 0, 0, 0};
        const size_t angles = meca ? 3 : 2;
        for (size_t k : {size_t{0}, size_t{1}, angles, angles + 1, angles + 2})
            if (!decimalValue(f[k], v[k]))
                throw BadInput{where(c.file, line) + ": \"" + f[k] + "\" is not a number"};
        // meca: strike dip rake; grid: dip direction dip rake
        const double strike = meca ? v[3] : v[2], dip = v[angles + 1], rake = v[angles + 2];
        checkMechanism(c.file, line, strike, dip, rake);
        // The strike is the dip direction less 90. Adding 270 and taking the remainder by 360
        // keeps it from going negative: dip direction 30 gives strike 300.
        p.events.push_back(eventOf(meca ? strike : std::fmod(strike + 270, 360), dip, rake));
        // Without a grid the two positions still have to be numbers, but they are not stored.
        if (c.grid) p.x.push_back(v[0]), p.y.push_back(v[1]);
    });
}

// Reduces a heading to its letters and digits in lower case, so "Dip Direction" and
// "dip_direction" compare equal. The casts are needed because isalnum and tolower are undefined
// for negative char values.
std::string normalisedName(const std::string& name) {
    std::string n;
    for (char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return n;
}

// Returns the leftmost column that fits any of the names; the order of the names gives no
// preference. Whole names are compared, so a "Dip Direction" column is not taken for "dip". -1
// means that there is none.
int columnOf(const std::vector<std::string>& header, std::initializer_list<const char*> names) {
    for (size_t i = 0; i < header.size(); ++i) {
        const std::string n = normalisedName(header[i]);
        for (const char* name : names) {
            // a unit after the name, as the import takes it: "Dip (deg)", "strike_degrees"
            const std::string want = name;
            for (const std::string& unit : {std::string(), std::string("deg"), std::string("degrees")})
                if (n == want + unit) return static_cast<int>(i);
        }
    }
    return -1;
}

void readTableCatalogue(const StressMapCommand& c, Positions& p) {
    Source s;
    openSource(c.file, s);
    CsvReader reader;
    // The reader borrows s, which therefore has to outlive it and is declared first.
    reader.read = [&s](char* into, size_t room) { return s.read(into, room); };
    std::string fault = readCsvHeader(reader);
    if (!fault.empty()) throw BadInput{c.file + ": not a table: " + fault};
    const int dip = columnOf(reader.header, {"dip"});
    const int dipDirection =
        columnOf(reader.header, {"dipdirection", "dipdir", "dipazimuth", "azimuthofdip"});
    const int strike = columnOf(reader.header, {"strike", "strikerhr"});
    const int rake = columnOf(reader.header, {"rake"});
    const int x = columnOf(reader.header, {"x", "lon", "longitude", "easting"});
    const int y = columnOf(reader.header, {"y", "lat", "latitude", "northing"});
    if (dip < 0) throw BadInput{c.file + ": the table has no dip column"};
    // One of the two is enough, since each can be worked out from the other.
    if (dipDirection < 0 && strike < 0)
        throw BadInput{c.file + ": the table has no dip direction or strike column"};
    if (rake < 0) throw BadInput{c.file + ": a table of focal mechanisms needs a rake column"};
    if (c.grid && (x < 0 || y < 0))
        throw BadInput{c.file + ": --grid needs the columns x and y (or lon and lat) in the table"};
    // A decimal comma is allowed only where the comma does not separate the columns.
    const bool comma = reader.delimiter != ',';
    CsvRow row;
    // Ends at the last row, at a malformed row and after a read error alike; the two tests after
    // the loop tell them apart.
    while (nextCsvRow(reader, row, fault)) {
        auto value = [&](int column, const char* name) {
            double v = 0;
            // A row shorter than the header gives an empty text here, which is then refused as not
            // a number, with its line and column.
            const std::string text = column < static_cast<int>(row.fields.size()) ? row.fields[column] : "";
            if (!decimalValue(text, v, comma))
                throw BadInput{where(c.file, row.lineNumber) + ", column " + name + ": \"" + text +
                               "\" is not a number"};
            return v;
        };
        const double d = value(dip, "dip"), r = value(rake, "rake");
        // With both columns present the dip direction is used and the strike column is not read. A
        // dip direction of 90 gives 360, whose remainder is strike 0.
        const double st = dipDirection >= 0 ? std::fmod(value(dipDirection, "dip direction") + 270, 360)
                                            : value(strike, "strike");
        checkMechanism(c.file, row.lineNumber, st, d, r);
        p.events.push_back(eventOf(st, d, r));
        if (c.grid) p.x.push_back(value(x, "x")), p.y.push_back(value(y, "y"));
    }
    // Asked before the table fault: a read error cuts the data short and could itself look like a
    // malformed row.
    if (s.failed) throw BadInput{fileErrorText("cannot read", c.file, errDeviceIo)};
    if (!fault.empty()) throw BadInput{c.file + ": not a table: " + fault};
}

// The cells file: "ix iy" (whole numbers) per event in event order; blank lines and lines starting with #
// are skipped.
void readCells(const StressMapCommand& c, std::vector<GridEvent>& events) {
    // Counts the cells named, including those beyond the last event, so that the message can give
    // the true number.
    size_t k = 0;
    forEachLine(c.cells, [&](const std::string& text, int line) {
        const std::vector<std::string> f = fieldsOf(text);
        if (f.empty() || f[0][0] == '#') return;
        long long ix = 0, iy = 0;
        // The limit of 1e9 also keeps the conversion to int below within range.
        if (f.size() != 2 || !wholeValue(f[0], ix) || !wholeValue(f[1], iy) ||
            std::fabs(double(ix)) > maxCellIndex || std::fabs(double(iy)) > maxCellIndex)
            throw BadInput{where(c.cells, line) + ": a cell is two whole numbers \"ix iy\" (at most 1e9)"};
        if (k < events.size()) events[k].ix = static_cast<int>(ix), events[k].iy = static_cast<int>(iy);
        ++k;
    });
    // Cells and events are matched by order alone, so a difference in number would mean that cells
    // went to the wrong events.
    if (k != events.size())
        throw BadInput{c.cells + " names " + std::to_string(k) + " cells for the " +
                       std::to_string(events.size()) + " events of " + c.file};
}

// before holds the outputs already accepted. --force lifts only the last test: an input file, or
// one file named for two outputs, is refused even with it.
void checkOutput(const StressMapCommand& c, const std::string& path, const std::vector<std::string>& before) {
    if (path.empty()) return;
    for (const std::string& input : {c.file, c.cells})
        if (!input.empty() && sameFile(path, input))
            throw BadInput{path + " is an input file: it is not written over"};
    // The plain comparison of the names works even when neither file exists yet.
    for (const std::string& other : before)
        if (other == path || sameFile(other, path)) throw BadInput{path + " is named for two outputs"};
    if (!c.force && nameTaken(path)) throw BadInput{path + " exists (--force replaces it)"};
}

// The outputs are written one after another, so a failure here leaves those before it in place:
// the CSV stays when the map fails.
void write(const std::string& path, const std::string& bytes) {
    if (int code = writeFileAtomically(path, {bytes}))
        throw BadInput{fileErrorText("cannot write", path, code)};
}

std::string axisCsv(const double v[3]) {
    double plunge = 0, azimuth = 0;
    axisOrientation(v, plunge, azimuth);
    // Rounding can reach the full circle: 359.997 would print as 360.00 and is written as 0.00
    // instead.
    if (rounded(azimuth, 2) >= 360) azimuth = 0;
    return number(plunge, 2) + "," + number(azimuth, 2);
}

int stressMap(const StressMapCommand& c, std::ostream& out) {
    // In negated form a NaN is refused too; an infinite step passes the comparison with 0 and
    // needs its own test.
    if (c.grid && !(c.dx > 0 && c.dy > 0 && std::isfinite(c.dx) && std::isfinite(c.dy)))
        throw BadInput{"--grid takes two cell sizes greater than 0"};
    std::vector<std::string> outputs;
    // The names are checked ahead of the reading and the inversion, so that a refused one costs no
    // waiting. Each accepted name joins outputs and is compared with those after it.
    for (const std::string* o : {&c.csv, &c.map, &c.tradeoff}) {
        checkOutput(c, *o, outputs);
        if (!o->empty()) outputs.push_back(*o);
    }
    // Serves only to test the ending early; writeFigure is given the name and not this value.
    FigureFormat format;
    if (!c.map.empty() && !figureFormatOf(c.map, format))
        throw BadInput{c.map + ": the map's name must end in .svg, .pdf or .png"};

    Positions p;
    // Any layout other than "table" goes to the white-space reader, which in turn takes any name
    // but "meca" as grid.
    if (c.layout == "table")
        readTableCatalogue(c, p);
    else
        readWhitespaceCatalogue(c, p);
    if (p.events.empty()) throw BadInput{c.file + ": no focal mechanisms"};
    if (c.grid) {
        for (size_t k = 0; k < p.events.size(); ++k) {
            // floor and not truncation, which would merge the cells on both sides of 0: with a
            // step of 0.5 the position -0.2 gives -0.4 and so cell -1, while 0.2 gives cell 0.
            const double ix = std::floor(p.x[k] / c.dx), iy = std::floor(p.y[k] / c.dy);
            // Keeps the conversion to int within range; the negated form refuses a NaN as well.
            if (!(std::fabs(ix) <= maxCellIndex && std::fabs(iy) <= maxCellIndex))
                throw BadInput{"event " + std::to_string(k + 1) + " of " + c.file +
                               " lies more than 1e9 cells from the origin"};
            p.events[k].ix = static_cast<int>(ix), p.events[k].iy = static_cast<int>(iy);
        }
    } else {
        readCells(c, p.events);
    }
    // what the map's cells and axes need of the positions: the mean latitude
    double meanY = 0;
    // Without a grid p.y is empty, so the loop does not run, nothing is divided by 0 and the mean
    // stays 0.
    for (double y : p.y)
        meanY += y / static_cast<double>(p.y.size());
    p.x = {}, p.y = {};

    StressGridOptions options;
    options.minEvents = c.minEvents;
    options.damping = c.damping;
    options.samples = c.bootstrap;
    options.seed = c.seed;
    // The only inversion of the run; the files and both reports below read from g.
    const StressGrid g = invertStressGrid(p.events, options);
    if (!g.error.empty()) throw BadInput{c.file + ": " + g.error};

    // On a grid this is the middle of the cell: index -1 at a step of 0.5 lies at -0.25. Without a
    // grid the index itself is the position.
    auto centre = [&](int i, double step) { return c.grid ? (i + 0.5) * step : static_cast<double>(i); };
    // Regime and quality, worked out once for all outputs; rows[k] belongs to g.cells[k].
    struct Row {
        std::string regime;
        QualityRank quality;
    };
    std::vector<Row> rows;
    for (const GridCell& cell : g.cells) {
        double pl[3], az[3];
        const double* axes[3] = {cell.tensor.S1, cell.tensor.S2, cell.tensor.S3};
        for (int k = 0; k < 3; ++k)
            axisOrientation(axes[k], pl[k], az[k]);
        Row r;
        r.regime = stressMapRegime(pl[0], pl[1], pl[2]);
        // every mechanism counts as of certain sense (CLw 1) and of the focal-mechanism type (DTw 0.75)
        r.quality = qualityRanking(cell.n, cell.n, 1, static_cast<float>(cell.misfit), 0.75f,
                                   cell.planeLength, cell.lineLength);
        rows.push_back(r);
    }
    // Taken from the result and not from the option, so it tells what the inversion really did.
    const bool resampled = g.samples > 0;
    // An unresolved cone gives an empty text, which keeps its CSV column in place.
    auto coneText = [&](const Confidence& k, int a) {
        return resampled && k.cone[a].resolved ? number(k.cone[a].radius, 2) : std::string();
    };

    if (!c.csv.empty()) {
        std::string csv =
            "x,y,n,S1_plunge,S1_azimuth,S2_plunge,S2_azimuth,S3_plunge,S3_azimuth,R,SHmax,SHmax_lo,"
            "SHmax_hi,regime,quality,quality_spread,S1_cone,S2_cone,S3_cone,R_lo,R_hi,misfit\r\n";
        for (size_t k = 0; k < g.cells.size(); ++k) {
            const GridCell& cell = g.cells[k];
            const Confidence& q = cell.confidence;
            // Each row has to fill the 22 columns of the header. Where a pair of bounds is absent,
            // the lone "," stands for its two empty fields, so the columns after it do not shift.
            csv += position(centre(cell.ix, c.dx)) + "," + position(centre(cell.iy, c.dy)) + "," +
                   std::to_string(cell.n) + "," + axisCsv(cell.tensor.S1) + "," + axisCsv(cell.tensor.S2) +
                   "," + axisCsv(cell.tensor.S3) + "," + number(cell.tensor.R, 3) + "," +
                   (cell.shmax.defined ? number(cell.shmax.azimuth, 2) : "") + "," +
                   (cell.shmaxBounded ? number(cell.shmaxLow, 2) + "," + number(cell.shmaxHigh, 2) : ",") +
                   "," + rows[k].regime + "," + rows[k].quality.QRw + "," + rows[k].quality.QRt + "," +
                   coneText(q, 0) + "," + coneText(q, 1) + "," + coneText(q, 2) + "," +
                   (resampled && q.RResolved ? number(q.RLow, 3) + "," + number(q.RHigh, 3) : ",") + "," +
                   number(cell.misfit, 2) + "\r\n";
        }
        write(c.csv, csv);
    }
    if (!c.tradeoff.empty()) {
        std::string csv = "damping,misfit,roughness,chosen\r\n";
        // An exact comparison: a point is marked only when it carries the very damping that was
        // used, so a given value that lies between two points marks none.
        for (const TradeoffPoint& t : g.tradeoff)
            csv += position(t.damping) + "," + position(t.misfit) + "," + position(t.roughness) + "," +
                   (t.damping == g.damping ? "1" : "0") + "\r\n";
        write(c.tradeoff, csv);
    }
    // Tells three cases apart: a damping taken from the curve, a choice that was asked for (a
    // negative option) but had no neighbouring cells to work on, and a value given by the user.
    // The map caption and the text report share this wording.
    const std::string dampingText =
        number(g.damping, 3) + (g.dampingChosen                 ? " (knee of the trade-off curve)"
                                : g.pairs == 0 && c.damping < 0 ? " (no neighbouring cells)"
                                                                : " (given)");
    if (!c.map.empty()) {
        StressMapFigure f;
        // Only the meca layout on a grid is labelled and scaled as longitude and latitude; other
        // positions keep plain x and y.
        const bool degrees = c.grid && c.layout == "meca";
        f.xLabel = !c.grid ? "cell ix" : degrees ? "longitude (\u00B0)" : "x";
        f.yLabel = !c.grid ? "cell iy" : degrees ? "latitude (\u00B0)" : "y";
        // A degree of longitude shrinks with the cosine of the latitude: a mean latitude of 60
        // halves the width. The lower limit of 0.05 keeps the map from collapsing near a pole,
        // where the cosine goes to 0.
        if (degrees) f.xScale = std::max(0.05, std::cos(meanY * M_PI / 180));
        const double sx = c.grid ? c.dx : 1, sy = c.grid ? c.dy : 1;
        // Has to agree with centre above. Grid cell 3 at a step of 0.5 spans 1.5 to 2, with its
        // middle at 1.75; without a grid cell 3 spans 2.5 to 3.5, around its index.
        auto cellBox = [&](int ix, int iy, MapCell& m) {
            const double x = c.grid ? ix * sx : ix - 0.5, y = c.grid ? iy * sy : iy - 0.5;
            m.x0 = x, m.x1 = x + sx, m.y0 = y, m.y1 = y + sy;
        };
        // every cell holding events, inverted or not
        std::vector<std::array<int, 2>> held;
        for (const GridEvent& e : p.events)
            held.push_back({e.ix, e.iy});
        // Sorting brings equal cells together for unique, and the binary search below depends on
        // the same order.
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        // f.cells is filled in the order of held, so that an index found in one is valid in the
        // other.
        for (const auto& h : held) {
            MapCell m;
            cellBox(h[0], h[1], m);
            f.cells.push_back(m);
        }
        for (size_t k = 0; k < g.cells.size(); ++k) {
            const GridCell& cell = g.cells[k];
            // The result is used without a test for "not found", which rests on each inverted cell
            // holding at least one event and so standing in held.
            const auto at = std::lower_bound(held.begin(), held.end(), std::array<int, 2>{cell.ix, cell.iy});
            MapCell& m = f.cells[static_cast<size_t>(at - held.begin())];
            // Cells that never get here keep their box but are not marked as having a result.
            m.result = true;
            m.shmaxDefined = cell.shmax.defined;
            m.shmax = cell.shmax.azimuth;
            m.interval = cell.shmaxBounded;
            m.lo = cell.shmaxLow, m.hi = cell.shmaxHigh;
            m.regime = rows[k].regime;
        }
        f.caption.push_back("file: " + utf8FromCp437(c.file) + "   events: " + std::to_string(g.events) +
                            "   cells inverted: " + std::to_string(g.cells.size()) + " of " +
                            std::to_string(g.cellsWithEvents) + " (at least " + std::to_string(c.minEvents) +
                            " events)");
        f.caption.push_back("damped linear inversion, damping " + dampingText);
        f.caption.push_back(
            std::string("bars: SHmax, fixed length") +
            (resampled ? "; shaded: its 95% interval (" + std::to_string(g.samples) + " resamples)" : ""));
        // The size follows from the finished figure, so cells and captions must be complete before
        // this call; the drawing below uses the same f.
        const StressMapLayout l = stressMapLayout(f);
        std::string error;
        if (writeFigure(
                c.map, l.width, l.height, 300, [&](cairo_t* cr) { drawStressMap(cr, f); }, error))
            throw BadInput{error};
    }

    // JSON replaces the text report: this branch returns. Files named on the command line have
    // been written by now.
    if (c.json) {
        using nlohmann::ordered_json;
        ordered_json j;
        j["file"] = jsonText(c.file);
        j["layout"] = c.layout;
        j["events"] = g.events;
        j["cells_with_events"] = g.cellsWithEvents;
        j["below_minimum"] = g.belowMinimum;
        j["unresolved"] = g.unresolved;
        j["min_events"] = c.minEvents;
        j["pairs"] = g.pairs;
        j["damping"] = g.damping;
        j["damping_chosen"] = g.dampingChosen;
        ordered_json curve = ordered_json::array();
        for (const TradeoffPoint& t : g.tradeoff)
            curve.push_back({{"damping", t.damping}, {"misfit", t.misfit}, {"roughness", t.roughness}});
        j["tradeoff"] = curve;
        j["samples"] = g.samples;
        j["seed"] = c.seed;
        ordered_json cells = ordered_json::array();
        const char* names[3] = {"S1", "S2", "S3"};
        for (size_t k = 0; k < g.cells.size(); ++k) {
            const GridCell& cell = g.cells[k];
            ordered_json o;
            o["x"] = centre(cell.ix, c.dx), o["y"] = centre(cell.iy, c.dy);
            o["ix"] = cell.ix, o["iy"] = cell.iy, o["n"] = cell.n;
            const double* axes[3] = {cell.tensor.S1, cell.tensor.S2, cell.tensor.S3};
            for (int a = 0; a < 3; ++a) {
                double pl, az;
                axisOrientation(axes[a], pl, az);
                // Handles the full circle as the CSV does: an azimuth that rounds to 360 becomes
                // 0.
                o[names[a]] = {{"plunge", rounded(pl, 2)},
                               {"azimuth", rounded(az, 2) >= 360 ? 0 : rounded(az, 2)}};
            }
            o["R"] = rounded(cell.tensor.R, 3);
            // Three shapes: null when the direction is undefined, an azimuth with a null interval
            // when it has no bounds, and an azimuth with a pair of bounds.
            o["SHmax"] =
                cell.shmax.defined
                    ? ordered_json{{"azimuth", rounded(cell.shmax.azimuth, 2)},
                                   {"interval", cell.shmaxBounded
                                                    ? ordered_json::array({rounded(cell.shmaxLow, 2),
                                                                           rounded(cell.shmaxHigh, 2)})
                                                    : ordered_json(nullptr)}}
                    : ordered_json(nullptr);
            o["regime"] = rows[k].regime;
            o["quality"] = {{"QRw", rows[k].quality.QRw}, {"QRt", rows[k].quality.QRt}};
            o["misfit"] = rounded(cell.misfit, 2);
            // The key is absent when nothing was resampled, whereas a null inside it means that
            // the resampling did not resolve that value.
            if (resampled) {
                const Confidence& q = cell.confidence;
                ordered_json conf;
                for (int a = 0; a < 3; ++a)
                    conf[names[a]] = q.cone[a].resolved ? ordered_json(rounded(q.cone[a].radius, 2))
                                                        : ordered_json(nullptr);
                conf["R"] = q.RResolved ? ordered_json::array({rounded(q.RLow, 3), rounded(q.RHigh, 3)})
                                        : ordered_json(nullptr);
                o["confidence"] = conf;
            }
            cells.push_back(o);
        }
        j["cells"] = cells;
        // Adds a key only for the outputs that were asked for.
        for (const auto& [key, path] : {std::pair<const char*, const std::string*>{"csv", &c.csv},
                                        {"map", &c.map},
                                        {"tradeoff_csv", &c.tradeoff}})
            if (!path->empty()) j[key] = jsonText(*path);
        out << j.dump() << "\n";
        return 0;
    }

    out << "file: " << c.file << "   layout: " << c.layout << "   events: " << g.events << "\n";
    out << "cells: " << g.cellsWithEvents << " holding events, " << g.cells.size() << " inverted (at least "
        << c.minEvents << " events; " << g.belowMinimum << " below";
    // Shown only when there are such cells, so that the usual line stays short.
    if (g.unresolved > 0) out << ", " << g.unresolved << " whose events fix no tensor";
    out << ")   neighbour pairs: " << g.pairs << "\n";
    out << "damping: " << dampingText << "\n";
    if (!g.tradeoff.empty()) {
        out << "trade-off curve (damping, misfit, roughness):\n";
        // Rounding to four places and then printing through position drops the trailing zeros: 0.5
        // shows as 0.5, while the two columns beside it keep their four places.
        for (const TradeoffPoint& t : g.tradeoff)
            out << "  " << position(rounded(t.damping, 4)) << "  " << number(t.misfit, 4) << "  "
                << number(t.roughness, 4) << (t.damping == g.damping ? "  <- chosen" : "") << "\n";
    }
    out << "cells (x, y, n, S1, S2, S3 plunge/azimuth, R, SHmax [95%], regime, quality):\n";
    for (size_t k = 0; k < g.cells.size(); ++k) {
        const GridCell& cell = g.cells[k];
        // One decimal here, so the full-circle test rounds to one decimal as well: 359.97 would
        // print as 360.0 and is shown as 0.0. The two roundings have to stay alike.
        auto axis = [](const double v[3]) {
            double pl, az;
            axisOrientation(v, pl, az);
            return number(pl, 1) + "/" + number(rounded(az, 1) >= 360 ? 0 : az, 1);
        };
        out << "  " << position(centre(cell.ix, c.dx)) << " " << position(centre(cell.iy, c.dy)) << "  "
            << cell.n << "  " << axis(cell.tensor.S1) << " " << axis(cell.tensor.S2) << " "
            << axis(cell.tensor.S3) << "  R " << number(cell.tensor.R, 3) << "  SHmax "
            << (cell.shmax.defined ? number(cell.shmax.azimuth, 1) : std::string("undefined"));
        if (cell.shmaxBounded)
            out << " [" << number(cell.shmaxLow, 1) << " - " << number(cell.shmaxHigh, 1) << "]";
        out << "  " << rows[k].regime << "  " << rows[k].quality.QRw << "\n";
    }
    // Reached only after all writes have succeeded, since a failed one throws.
    for (const std::string& o : outputs)
        out << o << " written\n";
    return 0;
}

} // namespace

// Running out of memory is reported like bad input, because all events of the catalogue are held
// at once and a large file can exhaust it. Other exceptions pass on to the caller.
int runStressMap(const StressMapCommand& command, std::ostream& out, std::ostream& err) {
    try {
        return stressMap(command, out);
    } catch (const BadInput& e) {
        err << "kestra: " << e.message << "\n";
        return 2;
    } catch (const std::bad_alloc&) {
        err << "kestra: " << command.file << " is too large for the memory left\n";
        return 2;
    }
}
