/*
 * Turns the program's arguments into one CommandLine record and then carries that record out.
 * parseCommandLine registers the options with CLI11, lets the library check which go together, and
 * then tests by hand the values and combinations the library cannot express. It prints nothing:
 * the first problem found ends it with the action error and a message ready to print. The settings
 * of a batch run are checked once and then passed on to the figure, map, separation and
 * plane-choice commands, so those parts must stay below the common checks. runCommandLine prints
 * the text or calls the matching run function with the standard streams, and its return value is
 * the exit status.
 */
#include "shell/commandline.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

const char* const kestraVersion = "1.0";

namespace {

// A whole number written in decimal digits alone that fits 64 bits: no sign, no wrapping of -1 or of a number
// too large.
bool wholeNumberText(const std::string& text, uint64_t& value) {
    // The largest 64-bit number, 18446744073709551615, has 20 digits, so a longer text is refused
    // at once, even one made long by leading zeros.
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(ch - '0');
        // Tested before multiplying, because unsigned arithmetic would wrap silently. With v =
        // 1844674407370955161 a next digit 5 passes, the limit being exactly that v, while a 6
        // lowers the limit to 1844674407370955160 and is refused.
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // Stored on success alone: after a false return the caller's variable still holds what it held
    // before.
    value = v;
    return true;
}

// A number written in decimal alone (sign, digits, point, exponent): no inf, nan or hexadecimal.
bool decimalNumber(const std::string& text, double& value) {
    // The character test has to come first, since std::from_chars by itself would accept words
    // such as inf and nan.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    // std::from_chars takes a leading minus but no leading plus, so a plus is stepped over: "+0.5"
    // is read from its "0" on.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    auto r = std::from_chars(begin, text.data() + text.size(), value);
    // The whole text must be used up: "1e" stops after the 1 and "1.5-2" after 1.5, so both are
    // refused, as is "1e400", which does not fit a double. The value may already have been
    // overwritten by then, so it counts only when the result is true.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

// The sets option: "1,2,5" (digits 0-9, separated by commas).
bool parseSets(const std::string& text, std::vector<int>& sets) {
    std::stringstream in(text);
    std::string item;
    // An empty item between commas fails the size test, so "1,,2" is refused, but a comma at the
    // very end yields no further item and "1,2," gives 1 and 2. Digits keep their order and
    // repeats are kept. Digits read before a bad item stay in the vector, so a caller must drop it
    // on false.
    while (std::getline(in, item, ',')) {
        if (item.size() != 1 || item[0] < '0' || item[0] > '9') return false;
        sets.push_back(item[0] - '0');
    }
    // An empty text yields no item at all and is refused here, because an empty list would
    // otherwise mean every set.
    return !sets.empty();
}

// Written by hand, not generated from the registered options. A new option, or a changed default
// such as 300 for --dpi, 20 for --min-events or 30 for --threshold, has to be entered here as well
// as in parseCommandLine.
std::string usage() {
    return "Usage: kestra                 start on the terminal (80 x 25 or larger)\n"
           "       kestra --batch FILE [--sets 1,2,...] [--mode N] [--search specified|best]\n"
           "                           [--bootstrap N] [--seed S] [--json] [--wsm OUT.csv [--force]]\n"
           "                           [--catalogue table|meca|grid]\n"
           "       kestra --batch FILE --separate [K|auto] [--sets ...] [--threshold DEG] [--bootstrap N]\n"
           "                           [--seed S] [--json] [--write-index [--force]]\n"
           "       kestra --batch FILE --catalogue table|meca|grid --grid DX DY | --cells CELLS\n"
           "                           [--min-events N] [--damping E] [--bootstrap N] [--seed S]\n"
           "                           [--csv OUT.csv] [--map OUT.svg|pdf|png] [--tradeoff OUT.csv]\n"
           "                           [--force] [--json]\n"
           "       kestra --batch FILE --planes instability [--catalogue KIND] [--sets ...]\n"
           "                           [--mu-range LO HI STEP] [--shear equal|scaled] [--bootstrap N]\n"
           "                           [--seed S] [--json]\n"
           "       kestra --figure KIND FILE OUT.svg|OUT.pdf|OUT.png [--sets ...] [--mode N]\n"
           "                           [--search specified|best] [--bootstrap N] [--seed S] [--dpi N]\n"
           "                           [--net schmidt|wulff] [--hemisphere lower|upper] [--contours]\n"
           "                           [--poles]\n"
           "       kestra --import TABLE.csv OUT.DAT [--area TEXT] [--kind faults|mechanisms]\n"
           "                           [--skip-bad] [--force]\n"
           "       kestra --export-csv FILE.DAT OUT.csv [--force]\n"
           "       kestra --help | --version\n"
           "\n"
           "Options:\n"
           "  --batch FILE       invert the data file FILE without a terminal; writes no file\n"
           "  --sets LIST        the data sets to use, digits 0-9 separated by commas (default: all)\n"
           "  --mode N           the optimisation mode 1-9 (default: the settings file Default.def)\n"
           "  --search KIND      \"specified\": the automatic optimisation, runs 1 to 4 (default);\n"
           "                     \"best\": the exhaustive best fit\n"
           "  --bootstrap N      the 95% confidence of the result from N resamples of the data (with\n"
           "                     --separate: of each state, resampling its own data)\n"
           "  --seed S           the seed of the resamples (default 1)\n"
           "  --json             print one JSON object instead of text\n"
           "  --catalogue KIND   FILE is a catalogue of focal mechanisms, both nodal planes used: table\n"
           "                     (strike or dip direction, dip, rake named in the first row), meca (lon lat\n"
           "                     depth strike dip rake mag) or grid (x y dip-direction dip rake)\n"
           "  --wsm OUT.csv      also write the stress-map record of the result (SHmax, type, quality,\n"
           "                     regime NF NS SS TS TF U, axes, R, n, SD of SHmax, position)\n"
           "  --separate K       split the data into K stress states (1-4; auto or no K: chosen by\n"
           "                     an information criterion) and print each state's tensor\n"
           "  --threshold DEG    a datum farther than DEG from every state stays unassigned (30)\n"
           "  --write-index      write each datum's state (0 unassigned) into the index column\n"
           "                     (column 58) of FILE; with --force only when that changes the file\n"
           "  --grid DX DY       a stress map: the catalogue's events in cells floor(x / DX), floor(y / DY)\n"
           "                     (x, y: lon, lat for meca), each cell of enough events inverted by the\n"
           "                     linear inversion of its events' first nodal plane, damped between\n"
           "                     neighbouring cells\n"
           "  --cells CELLS      the cells from the file CELLS instead: \"ix iy\" (whole numbers) per\n"
           "                     event, in the catalogue's order (blank and # lines skipped)\n"
           "  --min-events N     the fewest events a cell is inverted with (4 or more, default 20)\n"
           "  --damping E        the damping between neighbouring cells (0: each cell alone; default:\n"
           "                     the knee of the trade-off curve)\n"
           "  --csv OUT.csv      one row per inverted cell (centre, n, axes, R, SHmax and its interval,\n"
           "                     regime, quality)\n"
           "  --map OUT          the map of SHmax bars coloured by regime (.svg, .pdf or .png)\n"
           "  --tradeoff OUT.csv the trade-off curve: damping, misfit, roughness, chosen\n"
           "  --planes instability  the nodal plane of each focal mechanism (first plane on an odd line,\n"
           "                     the second on the next) chosen by its instability jointly with the stress\n"
           "                     and the friction mu of the largest mean instability; prints each event's\n"
           "                     plane, the instabilities of both planes and their margin, mu and\n"
           "                     the tensor (R as everywhere here, (S2-S3)/(S1-S3)); --bootstrap\n"
           "                     resamples the events, choosing planes and mu again each time\n"
           "  --mu-range LO HI STEP  the friction values tried (default 0.2 1.0 0.05; LO = HI fixes mu)\n"
           "  --shear KIND       \"equal\": the linear inversion with equal shear on every fault (default);\n"
           "                     \"scaled\": each inversion repeated with the shear magnitudes of\n"
           "                     its tensor\n"
           "  --figure KIND FILE OUT  draw the result of --batch with the same options as a figure:\n"
           "                     KIND stereogram, mohr, rose, histogram, dieder (the right-dihedron\n"
           "                     counting net of the same data), ratio (F against R, the axes held),\n"
           "                     or all (OUT-stereogram.svg ...); the format from OUT's extension\n"
           "  --dpi N            the resolution of a PNG figure, 10 to 2400 (default 300)\n"
           "  --net NET          schmidt (equal area, default) or wulff (equal angle)\n"
           "  --hemisphere H     lower (default) or upper\n"
           "  --contours         Kamb contours of the poles of planes on the stereogram (2 sigma steps)\n"
           "  --poles            the planes of the stereogram as their poles instead of great circles\n"
           "  --import TABLE OUT make the data file OUT from a table (comma, semicolon or tab separated;\n"
           "                     columns dip, dip direction or strike, plunge, trend or rake, sense,\n"
           "                     type, certainty, weight, index, remark, named in its first row)\n"
           "  --area TEXT        the area name of the new data file's header\n"
           "  --kind KIND        \"faults\": one datum a row (default); \"mechanisms\": strike, dip and\n"
           "                     rake of focal mechanisms, both nodal planes written\n"
           "  --skip-bad         leave out the rows that cannot be read (they are still listed)\n"
           "  --export-csv FILE OUT  write the data lines of FILE as a table\n"
           "  --force            replace an existing OUT or write the index (through a complete\n"
           "                     temporary file)\n"
           "  --help             this text\n"
           "  --version          the program's name and version\n"
           "\n"
           "Exit status: 0 done, 2 bad options or input (one line on standard error).\n";
}

} // namespace

// Works in stages, each relying on the ones before: registration, the library's parse, the
// commands that return early (help, version, import, export), the checks of option combinations,
// the figure's own options, the common batch settings, and last the special kinds of run. Moving a
// stage changes which message a wrong command gets and which fields are filled when a later stage
// copies them.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    // Without arguments the record goes back as constructed, before the option parser is even set
    // up.
    if (argc <= 1) return c;
    CLI::App app{"KESTRA", "kestra"};
    app.set_help_flag(); // the usage text is ours
    // Where this style is on, as CLI11 has it by default on Windows, an argument beginning with a
    // slash is taken for an option, and a path such as /data/a.dat could not be given as a file.
    app.allow_windows_style_options(false);
    bool help = false, version = false;
    // The counts and the seed are kept as text so that wholeNumberText decides what a number is,
    // and so that the message can quote what was typed. The initial values are the defaults, and
    // they go through the same checks as typed ones.
    std::string file, sets, search = "specified", bootstrap = "0", seed = "1";
    // Converted by the library instead: a text that is no integer already fails in app.parse, and
    // the range is tested further down.
    int mode = 0;
    bool json = false;
    // These names are free because the library's own help flag was removed above; registering a
    // name twice throws. As a plain flag, --help does not cut the parse short.
    app.add_flag("--help,-h", help);
    app.add_flag("--version", version);
    // The returned pointers are kept because, after the parse, *option tells whether the option
    // was given, which the variable with its default cannot tell. The app owns the options, so the
    // pointers must not outlive it, and the bound variables must live until the parse is over.
    CLI::Option* batchOption = app.add_option("--batch", file);
    CLI::Option* setsOption = app.add_option("--sets", sets);
    CLI::Option* modeOption = app.add_option("--mode", mode);
    CLI::Option* searchOption = app.add_option("--search", search);
    CLI::Option* bootstrapOption = app.add_option("--bootstrap", bootstrap);
    CLI::Option* seedOption = app.add_option("--seed", seed);
    CLI::Option* jsonOption = app.add_flag("--json", json);
    std::string wsm, catalogue;
    CLI::Option* wsmOption = app.add_option("--wsm", wsm);
    CLI::Option* catalogueOption = app.add_option("--catalogue", catalogue);
    std::string separate = "auto";
    double threshold = 30;
    bool writeIndex = false;
    // The value may be left out: in "--separate --json" the next word is an option, so --separate
    // counts as given without a K.
    CLI::Option* separateOption = app.add_option("--separate", separate)->expected(0, 1);
    CLI::Option* thresholdOption = app.add_option("--threshold", threshold);
    CLI::Option* writeIndexOption = app.add_flag("--write-index", writeIndex);
    // needs() works one way: --threshold without --separate is an error, but --separate alone is
    // fine.
    thresholdOption->needs(separateOption);
    writeIndexOption->needs(separateOption);
    std::vector<std::string> gridSteps;
    std::string cellsFile, minEvents = "20", damping, csv, map, tradeoff;
    // Exactly two values are demanded by the parse, which is why gridSteps[0] and gridSteps[1] can
    // be read later without a size test once the option is given. The same holds for the three of
    // --mu-range and --figure and the two of --import and --export-csv.
    CLI::Option* gridOption = app.add_option("--grid", gridSteps)->expected(2);
    CLI::Option* cellsOption = app.add_option("--cells", cellsFile);
    CLI::Option* minEventsOption = app.add_option("--min-events", minEvents);
    CLI::Option* dampingOption = app.add_option("--damping", damping);
    CLI::Option* csvOption = app.add_option("--csv", csv);
    CLI::Option* mapOption = app.add_option("--map", map);
    CLI::Option* tradeoffOption = app.add_option("--tradeoff", tradeoff);
    // The cells come either from a step size or from a file. excludes() works in both directions,
    // so naming one side is enough.
    gridOption->excludes(cellsOption);
    std::string planes, shear = "equal";
    std::vector<double> muRange;
    CLI::Option* planesOption = app.add_option("--planes", planes);
    CLI::Option* muRangeOption = app.add_option("--mu-range", muRange)->expected(3);
    CLI::Option* shearOption = app.add_option("--shear", shear);
    muRangeOption->needs(planesOption);
    shearOption->needs(planesOption);
    std::vector<std::string> figureArguments;
    std::string dpi = "300", net = "schmidt", hemisphere = "lower";
    CLI::Option* figureOption = app.add_option("--figure", figureArguments)->expected(3);
    CLI::Option* dpiOption = app.add_option("--dpi", dpi);
    CLI::Option* netOption = app.add_option("--net", net);
    CLI::Option* hemisphereOption = app.add_option("--hemisphere", hemisphere);
    bool contours = false, poles = false;
    CLI::Option* contoursOption = app.add_flag("--contours", contours);
    CLI::Option* polesOption = app.add_flag("--poles", poles);
    for (CLI::Option* o : {dpiOption, netOption, hemisphereOption, contoursOption, polesOption})
        o->needs(figureOption);
    // A figure names its data file as the second of its own three values, so --batch beside it
    // would name a second one.
    figureOption->excludes(batchOption)->excludes(jsonOption);
    std::vector<std::string> importFiles, exportFiles;
    std::string area, kind = "faults";
    bool skipBad = false, force = false;
    CLI::Option* importOption = app.add_option("--import", importFiles)->expected(2);
    CLI::Option* exportOption = app.add_option("--export-csv", exportFiles)->expected(2);
    CLI::Option* areaOption = app.add_option("--area", area);
    CLI::Option* kindOption = app.add_option("--kind", kind);
    CLI::Option* skipOption = app.add_flag("--skip-bad", skipBad);
    CLI::Option* forceOption = app.add_flag("--force", force);
    for (CLI::Option* o : {areaOption, kindOption, skipOption})
        o->needs(importOption);
    // A command line does one thing: import, export, figure and batch are shut out pairwise, so
    // the order in which they are tested below does not decide between them.
    importOption->excludes(batchOption)->excludes(exportOption)->excludes(figureOption);
    exportOption->excludes(batchOption)->excludes(figureOption);
    jsonOption->needs(batchOption);
    // the options of a batch run mean nothing without it (sets, mode, search, bootstrap and seed go with a
    // figure drawn from one too: checked below)
    for (CLI::Option* o : {wsmOption, separateOption, catalogueOption, gridOption, cellsOption, planesOption})
        o->needs(batchOption);
    // Unknown options, stray words, missing values, failed conversions and broken needs() or
    // excludes() rules all arrive as a ParseError and become an error record instead of leaving
    // the function as an exception.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        c.action = CommandLine::Action::error;
        std::string message = e.what();
        // Keeps the message to the one line promised for errors. Without a line break find gives
        // npos, and substr then takes the whole message.
        size_t end = message.find('\n');
        c.text = "kestra: " + message.substr(0, end) + " (kestra --help shows the options)";
        return c;
    }
    // needs() would demand both --batch and --figure, while here either is enough, so the rule is
    // tested by hand.
    for (CLI::Option* o : {setsOption, modeOption, searchOption, bootstrapOption, seedOption})
        if (*o && !*batchOption && !*figureOption) {
            c.action = CommandLine::Action::error;
            c.text = "kestra: " + o->get_name() + " goes with --batch or --figure";
            return c;
        }
    // Reached after the library's rules and the check above have passed, so --help next to an
    // unknown option reports that option and does not print the usage.
    if (help) {
        c.action = CommandLine::Action::help;
        c.text = usage();
        return c;
    }
    if (version) {
        c.action = CommandLine::Action::version;
        c.text = std::string("KESTRA ") + kestraVersion + "\n";
        return c;
    }
    // Import and export return before the --force check further down, which therefore need not
    // know them; each takes the flag into its own fields.
    if (*importOption) {
        if (kind != "faults" && kind != "mechanisms") {
            c.action = CommandLine::Action::error;
            c.text = "kestra: --kind takes faults or mechanisms, not \"" + kind + "\"";
            return c;
        }
        c.action = CommandLine::Action::import;
        // Filled by position, so the order must follow the members of the import record. The last
        // three values are all bool, and exchanging two of them would compile without complaint.
        c.import = {importFiles[0], importFiles[1], area, kind == "mechanisms", skipBad, force};
        return c;
    }
    if (*exportOption) {
        c.action = CommandLine::Action::exportCsv;
        c.exportFile = exportFiles[0];
        c.exportTarget = exportFiles[1];
        c.force = force;
        return c;
    }
    // Either option makes the run a stress map. The loop below ties the map's own options to that,
    // again an "either of two" that needs() cannot state.
    const bool stressMap = *gridOption || *cellsOption;
    for (CLI::Option* o : {minEventsOption, dampingOption, csvOption, mapOption, tradeoffOption})
        if (*o && !stressMap) {
            c.action = CommandLine::Action::error;
            c.text = "kestra: " + o->get_name() + " goes with --grid or --cells";
            return c;
        }
    // By this point import and export have returned, so --force must have something to act on: a
    // record file, the index column or the outputs of a map. "--batch FILE --force" alone is
    // refused.
    if (*forceOption && !*wsmOption && !*writeIndexOption && !stressMap) {
        c.action = CommandLine::Action::error;
        c.text = "kestra: --force goes with --import, --export-csv, --wsm or --write-index";
        return c;
    }
    if (*figureOption) {
        // Put where --batch would have put its file, so that the common code below fills the batch
        // settings of a figure in the same way.
        file = figureArguments[1];
        FigureCommand& f = c.figure;
        f.kind = figureArguments[0];
        f.output = figureArguments[2];
        uint64_t resolution = 0;
        // Stays empty while all is well. The else-if chain stops at the first problem, so one
        // message is reported even if several values are wrong.
        std::string bad;
        if (!figureKindKnown(f.kind))
            bad = "--figure takes stereogram, mohr, rose, histogram, dieder, ratio or all, not \"" + f.kind +
                  "\"";
        else if (!wholeNumberText(dpi, resolution) || resolution < 10 || resolution > 2400)
            bad = "--dpi takes 10 to 2400, not \"" + dpi + "\"";
        else if (net != "schmidt" && net != "wulff")
            bad = "--net takes schmidt or wulff, not \"" + net + "\"";
        else if (hemisphere != "lower" && hemisphere != "upper")
            bad = "--hemisphere takes lower or upper, not \"" + hemisphere + "\"";
        if (!bad.empty()) {
            c.action = CommandLine::Action::error;
            c.text = "kestra: " + bad;
            return c;
        }
        // Once the chain has passed, resolution has been read and lies within 10 to 2400, so the
        // cast loses nothing.
        f.dpi = static_cast<int>(resolution);
        f.wulff = net == "wulff";
        f.upper = hemisphere == "upper";
        f.contours = contours;
        f.poles = poles;
    }
    // A figure is drawn from a batch run and shares these checks. Options that need --batch cannot
    // stand beside --figure, so the map, separation and plane-choice blocks are passed over for
    // it.
    if (*batchOption || *figureOption) {
        // Provisional: the blocks below replace it when the options ask for a special kind of run.
        c.action = CommandLine::Action::batch;
        c.batch.file = file;
        if (*setsOption && !parseSets(sets, c.batch.sets)) {
            c.action = CommandLine::Action::error;
            c.text = "kestra: --sets takes digits 0-9 separated by commas, not \"" + sets + "\"";
            return c;
        }
        c.batch.mode = mode;
        // The range is tested only for a mode that was typed. The untouched default 0, which
        // stands for the mode of the settings, must pass, while a typed "--mode 0" is refused.
        if (*modeOption && (mode < 1 || mode > 9)) {
            c.action = CommandLine::Action::error;
            c.text = "kestra: --mode takes 1 to 9";
            return c;
        }
        c.batch.search = search;
        if (search != "specified" && search != "best") {
            c.action = CommandLine::Action::error;
            c.text = "kestra: --search takes specified or best, not \"" + search + "\"";
            return c;
        }
        uint64_t resamples = 0;
        // The upper limit also makes the cast to int below harmless, 100000 being far inside its
        // range.
        if (!wholeNumberText(bootstrap, resamples) || resamples > maxBootstrapResamples) {
            c.action = CommandLine::Action::error;
            c.text = "kestra: --bootstrap takes 0 to " + std::to_string(maxBootstrapResamples) +
                     " resamples, not \"" + bootstrap + "\"";
            return c;
        }
        c.batch.bootstrap = static_cast<int>(resamples);
        // Parsed straight into the record, with no narrowing, so the full unsigned 64-bit range
        // can be used as a seed.
        if (!wholeNumberText(seed, c.batch.seed)) {
            c.action = CommandLine::Action::error;
            c.text =
                "kestra: --seed takes a whole number from 0 to 18446744073709551615, not \"" + seed + "\"";
            return c;
        }
        c.batch.json = json;
        c.batch.wsm = wsm;
        c.batch.catalogue = catalogue;
        // Tested only when given, because without the option the layout stays empty, which marks
        // an ordinary data file.
        if (*catalogueOption && catalogue != "table" && catalogue != "meca" && catalogue != "grid") {
            c.action = CommandLine::Action::error;
            c.text = "kestra: --catalogue takes table, meca or grid, not \"" + catalogue + "\"";
            return c;
        }
        c.batch.force = force;
        // A map takes the checked fields it needs from the batch settings and returns from this
        // block, so the separation and plane-choice blocks are not reached. Options it has no use
        // for are refused by name instead of being ignored.
        if (stressMap) {
            std::string bad;
            // A reference, because the checks below write dx, dy and damping into the record while
            // they test them. On an error those fields may be half filled, but the action error
            // keeps them from being used.
            StressMapCommand& m = c.stressMap;
            uint64_t fewest = 0;
            // The order counts: the catalogue comes first, then foreign options, then the numbers.
            // "--grid 0.5 0" fails because both steps must be above 0, and a damping of exactly 0
            // is allowed.
            if (!*catalogueOption)
                bad = std::string(*gridOption ? "--grid" : "--cells") +
                      " needs --catalogue table, meca or grid";
            else if (*setsOption || *modeOption || *searchOption || *wsmOption || *separateOption ||
                     *planesOption)
                bad = "a stress map takes no --sets, --mode, --search, --wsm, --separate or --planes";
            else if (*gridOption && !(decimalNumber(gridSteps[0], m.dx) &&
                                      decimalNumber(gridSteps[1], m.dy) && m.dx > 0 && m.dy > 0))
                bad = "--grid takes two cell sizes greater than 0, not \"" + gridSteps[0] + " " +
                      gridSteps[1] + "\"";
            else if (!wholeNumberText(minEvents, fewest) || fewest < 4 || fewest > 1000000)
                bad = "--min-events takes 4 to 1000000, not \"" + minEvents + "\"";
            else if (*dampingOption && !(decimalNumber(damping, m.damping) && m.damping >= 0))
                bad = "--damping takes a number 0 or greater, not \"" + damping + "\"";
            if (!bad.empty()) {
                c.action = CommandLine::Action::error;
                c.text = "kestra: " + bad;
                return c;
            }
            c.action = CommandLine::Action::map;
            // With --grid the cells name stays empty, and with --cells dx and dy are not set here;
            // m.grid tells which of the two applies.
            m.file = file, m.layout = catalogue, m.grid = static_cast<bool>(*gridOption), m.cells = cellsFile;
            m.minEvents = static_cast<int>(fewest);
            // A negative damping cannot be typed, since the check above refuses it, so -1 can mark
            // the option as absent, the case for which the usage text promises the knee of the
            // trade-off curve.
            if (!*dampingOption) m.damping = -1;
            m.bootstrap = c.batch.bootstrap, m.seed = c.batch.seed;
            m.csv = csv, m.map = map, m.tradeoff = tradeoff;
            m.force = force, m.json = json;
            return c;
        }
        if (*separateOption) {
            if (*modeOption || *searchOption || *wsmOption || *catalogueOption) {
                c.action = CommandLine::Action::error;
                c.text = "kestra: --separate takes no --mode, --search, --wsm or --catalogue";
                return c;
            }
            c.action = CommandLine::Action::separate;
            // The whole batch record is copied, so every common setting must have been checked and
            // stored above this line; a later change to c.batch would not reach the separation.
            c.separate.batch = c.batch;
            // An empty text and the word auto both leave the number of states as the record has it
            // by default. Otherwise a single digit is needed: "3" gives 3, while "03" and "5" are
            // refused.
            if (separate != "auto" && !separate.empty()) {
                if (separate.size() != 1 || separate[0] < '1' || separate[0] > '4') {
                    c.action = CommandLine::Action::error;
                    c.text = "kestra: --separate takes 1 to 4 or auto, not \"" + separate + "\"";
                    return c;
                }
                c.separate.states = separate[0] - '0';
            }
            // Written as the negation of the valid range so that a NaN, for which every comparison
            // is false, is refused too.
            if (!(threshold > 0 && threshold <= 180)) {
                c.action = CommandLine::Action::error;
                c.text = "kestra: --threshold takes more than 0 and at most 180 degrees";
                return c;
            }
            c.separate.threshold = threshold;
            c.separate.writeIndex = writeIndex;
            c.separate.force = force;
        }
        if (*planesOption) {
            std::string bad;
            // The three friction values are low, high and step. "0.3 0.3 0" passes, as a single
            // value needs no step, but "0.3 0.5 0" is refused, and so is a low end of 0 or a high
            // end above 10. A catalogue is allowed here, unlike with --separate.
            if (planes != "instability")
                bad = "--planes takes instability, not \"" + planes + "\"";
            else if (*modeOption || *searchOption || *wsmOption || *separateOption || *figureOption)
                bad = "--planes takes no --mode, --search, --wsm, --separate or --figure";
            else if (shear != "equal" && shear != "scaled")
                bad = "--shear takes equal or scaled, not \"" + shear + "\"";
            else if (*muRangeOption && !(muRange[0] > 0 && muRange[1] >= muRange[0] && muRange[1] <= 10 &&
                                         muRange[2] >= 0 && (muRange[2] > 0 || muRange[1] == muRange[0])))
                bad =
                    "--mu-range takes LO HI STEP with 0 < LO <= HI <= 10 and a STEP above 0 (0 when LO = HI)";
            if (!bad.empty()) {
                c.action = CommandLine::Action::error;
                c.text = "kestra: " + bad;
                return c;
            }
            c.action = CommandLine::Action::instability;
            c.instability.batch = c.batch;
            // The three assignments are one statement joined by commas, all governed by the if.
            // Split up without braces, the later ones would read an empty vector when --mu-range
            // is absent; in that case the record's own defaults stay.
            if (*muRangeOption)
                c.instability.options.muLow = muRange[0], c.instability.options.muHigh = muRange[1],
                c.instability.options.muStep = muRange[2];
            c.instability.options.shearScaling = shear == "scaled";
        }
        // Comes last, when the batch settings are complete; the figure's drawing options were
        // already stored before the common checks.
        if (*figureOption) {
            c.action = CommandLine::Action::figure;
            c.figure.batch = c.batch;
        }
    }
    return c;
}

// Returns 0 for help and version, 2 for a refused command line, and otherwise the status of the
// run function it calls. The switch has no default, so a compiler that warns about unhandled
// enumerators can point out a new action left out here.
int runCommandLine(const CommandLine& command) {
    switch (command.action) {
    case CommandLine::Action::help:
    case CommandLine::Action::version:
        std::cout << command.text;
        return 0;
    case CommandLine::Action::error:
        // The line end is added here because error messages are stored without one, whereas the
        // help and version texts bring their own.
        std::cerr << command.text << "\n";
        return 2;
    case CommandLine::Action::batch:
        return runBatch(command.batch, std::cout, std::cerr);
    case CommandLine::Action::separate:
        return runSeparate(command.separate, std::cout, std::cerr);
    case CommandLine::Action::map:
        return runStressMap(command.stressMap, std::cout, std::cerr);
    case CommandLine::Action::instability:
        return runInstability(command.instability, std::cout, std::cerr);
    case CommandLine::Action::figure:
        return runFigure(command.figure, std::cout, std::cerr);
    case CommandLine::Action::import:
        return runImport(command.import, std::cout, std::cerr);
    case CommandLine::Action::exportCsv:
        return runExportCsv(command.exportFile, command.exportTarget, command.force, std::cout, std::cerr);
    // Nothing is started from here for the interactive action; it leaves the switch and gives 0,
    // the one action listed that reaches the final return.
    case CommandLine::Action::interactive:
        break;
    }
    return 0;
}
