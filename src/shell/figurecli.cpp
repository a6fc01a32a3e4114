/*
 * Turns computed results into figure files along two routes that share the functions building the
 * figures. runFigure serves a command: it computes the batch once, lists a job per kind, prepares
 * the counting net and the ratio search when a job needs them, and hands the jobs to writeOne. The
 * writeShown functions serve the screens: they rebuild a figure from the data shown and write it
 * as SVG, PDF and PNG beside the data file named in shared(). Both routes compare the output path
 * with the data file before writing, and complete the caption before the figure's size is taken.
 */
#include "shell/figurecli.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "data/notations.h"
#include "figures/canvas.h"
#include "figures/diederfigure.h"
#include "figures/plotfigures.h"
#include "figures/ratiofigure.h"
#include "figures/stereofigure.h"
#include "geometry/orthogonalise.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace {

// The ratio must stay last: when its search fits no curve in a run of all kinds, runFigure takes
// its job off the list with pop_back. The words also become part of the file names.
const char* const kinds[] = {"stereogram", "mohr", "rose", "histogram", "dieder", "ratio"};

// The precision is passed through the asterisk of the format, so fixed(5, 1) gives 5.0. A text
// longer than 31 characters is cut by snprintf, not written past the buffer.
std::string fixed(double v, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// Plunge first, then azimuth: a plunge of 5 and an azimuth of 120 give 5.0/120.0.
std::string axisText(const AxisOrientation& a) {
    return fixed(a.plunge, 1) + "/" + fixed(a.azimuth, 1);
}

// The name with the kind before the extension: OUT.svg -> OUT-stereogram.svg.
std::string suffixed(const std::string& output, const std::string& kind) {
    // Splits at the last dot, so a.b.svg with mohr gives a.b-mohr.svg. The name must hold a dot,
    // or the second substr throws; runFigure calls this after figureFormatOf has accepted the
    // name.
    const size_t dot = output.find_last_of('.');
    return output.substr(0, dot) + "-" + kind + output.substr(dot);
}

// The caption of the result, in UTF-8 (the file name's bytes are code page 437).
std::vector<std::string> captionOf(const FigureCommand& c, const BatchResult& r) {
    std::string sets;
    for (int s : r.sets)
        sets += (sets.empty() ? "" : ", ") + std::to_string(s);
    // The order of the lines is relied on: writeOne inserts the two lines of the ratio figure at
    // positions 2 and 3, straight after the file and the method.
    std::vector<std::string> lines;
    lines.push_back("file: " + utf8FromCp437(c.batch.file) + "   data sets: " + sets +
                    "   n = " + std::to_string(r.n));
    lines.push_back(std::string("method: ") +
                    (r.search == "best" ? "exhaustive best fit" : "rotational optimisation (runs 1 to 4)") +
                    ", mode " + std::to_string(r.mode));
    lines.push_back("S1 " + axisText(r.axes[0]) + "   S2 " + axisText(r.axes[1]) + "   S3 " +
                    axisText(r.axes[2]) + "   R = " + fixed(r.R, 3) + "   F = " + fixed(r.F, 3));
    lines.push_back("quality: QRw " + r.QRw + ", QRt " + r.QRt + "   regime: " + utf8FromCp437(r.regime));
    if (r.confidence) {
        // A cone of 0 or less stands for an axis the resampling did not resolve, so it is put in
        // words and not as an angle of 0 degrees.
        auto cone = [&](int k) {
            return r.cone[k] > 0 ? fixed(r.cone[k], 1) + "\u00B0" : std::string("not resolved");
        };
        lines.push_back(
            "95% confidence (" + std::to_string(r.samples) + " resamples): S1 " + cone(0) + ", S2 " +
            cone(1) + ", S3 " + cone(2) + ", R " +
            (r.RResolved ? fixed(r.RLow, 3) + "\u2013" + fixed(r.RHigh, 3) : std::string("not resolved")));
    }
    return lines;
}

// The counting net's figure of a result: every grid direction with its value, the orthogonalised axes, the
// deviations of the data the passes counted, and the data the method takes when they are shown.
DiederFigure diederFigureOf(const FaultDataList& list, const CountingGrid& grid, const DiederResult& result,
                            const NetView& view, bool axes, bool histogram, bool data) {
    DiederFigure f;
    f.view = view;
    // Grid directions count from 1, and counting uses the same numbers, so direction and value
    // stay paired by i.
    for (int i = 1; i <= gridDirectionCount; ++i) {
        const AxisOrientation d = gridDirection(grid, i);
        f.grid.push_back({d.plunge, d.azimuth, result.counting[i]});
    }
    f.axesShown = axes;
    // The result numbers its axes 1 to 3 and the figure 0 to 2, hence the shift by one.
    for (int k = 0; k < 3; ++k)
        f.axes[k] = {result.orthogonal[k + 1].plunge, result.orthogonal[k + 1].azimuth, 0};
    f.lowCount = result.lowCount, f.highCount = result.highCount;
    f.lowValue = result.lowValue, f.highValue = result.highValue, f.R = result.R;
    FaultDataList taken;
    // One pass makes two separate selections: the deviations of the counted data, for the
    // histogram, and the data the method takes, for the net. The size test on deviation keeps j
    // inside a result whose array is shorter than the list.
    for (int j = 1; j <= list.count(); ++j) {
        const FaultDatum& d = list[j];
        if (countedDatum(d) && j < static_cast<int>(result.deviation.size()) &&
            result.deviation[j] != deviationNotApplicable)
            f.deviations.push_back(result.deviation[j]);
        // The same condition as in the message of diederOf: a weight, and a type code that is not
        // 0 and lies below 30.
        if (d.weight != 0 && d.typeCode != 0 && d.typeCode < 30) taken.add(d);
    }
    // A histogram that was asked for is still dropped when no datum gave a deviation, so the
    // figure has no empty one.
    f.histogram = histogram && !f.deviations.empty();
    f.meanDeviation = result.meanDeviation, f.deviationSpread = result.deviationSpread;
    if (data) f.sets = figureDataSets(taken);
    return f;
}

// The line on the counting deviation must remain the last one, because writeShownDieder removes it
// with pop_back when that deviation was not asked for. With an empty sets the part on data sets is
// left out.
std::vector<std::string> diederCaption(const std::string& file, const std::vector<int>& sets,
                                       const FaultDataList& list, const DiederResult& r,
                                       const DiederOptions& options) {
    std::string named;
    for (int s : sets)
        named += (named.empty() ? "" : ", ") + std::to_string(s);
    // Kept apart from usedCount, since a datum can be used by the method without being one that
    // countedDatum accepts; the caption gives both numbers.
    int counted = 0;
    for (int j = 1; j <= list.count(); ++j)
        if (countedDatum(list[j])) ++counted;
    std::vector<std::string> lines;
    lines.push_back("file: " + file + (named.empty() ? "" : "   data sets: " + named) +
                    "   n = " + std::to_string(r.usedCount) + " (" + std::to_string(counted) + " counted)");
    lines.push_back("method: right dihedra on " + std::to_string(gridDirectionCount) +
                    " counting directions, weighting " + options.weighting);
    lines.push_back("cone angle of tension and compression joints and stylolites " +
                    fixed(options.coneAngle, 1) + "\u00B0");
    auto directions = [](int n) { return std::to_string(n) + (n == 1 ? " direction" : " directions"); };
    // The counting values run from compression at the low end to tension at the high end, and the
    // caption turns both into a share of compression: a lowValue of 5 reads as 95% and a highValue
    // of 97 as 3%.
    lines.push_back("P = S1 from " + directions(r.lowCount) + " of " + fixed(100 - r.lowValue, 0) +
                    "% compression, T = S3 from " + directions(r.highCount) + " of " +
                    fixed(100 - r.highValue, 0) + "%");
    lines.push_back("R = " + fixed(r.R, 2) + " from the counting value " + fixed(r.valueAtS2, 0) + " at S2");
    lines.push_back("counting deviation: mean " + fixed(r.meanDeviation, 1) + "% \u00B1 " +
                    fixed(r.deviationSpread, 1) + "%");
    return lines;
}

// Carries the fitted curve and its optimum over unchanged; maximum is derived from the mode, so
// that the figure knows whether the optimum is a highest or a lowest value. The caption is left to
// the caller.
RatioFigure ratioFigureOf(const FitResult& fit, int mode) {
    RatioFigure f;
    f.mode = mode;
    f.maximum = maximisingMode(mode);
    f.x = fit.x, f.f = fit.f;
    f.curveStart = fit.curveStart, f.curve = fit.curve;
    f.xOptimum = fit.xOptimum, f.fOptimum = fit.fOptimum;
    return f;
}

// The right-dihedron result of the data with the settings' weighting and cone angle (the deviations always
// counted, for their histogram); the axes orthogonalised in the order S1-S2-S3, as Enter takes it in the
// program's dialog.
int diederOf(const FaultDataList& list, CountingGrid& grid, DiederResult& result, DiederOptions& options,
             std::string& error) {
    // Takes the first-start settings overlaid with the settings file, not those in shared(), so a
    // command follows the file and not the state of a screen.
    const Settings settings = withSettingsFile(firstStartSettings());
    // Whatever is not N counts as Y, and a cone angle of 0 is replaced by 16.7 degrees. The
    // options are passed back to the caller, whose caption names the values really used.
    options.weighting = settings.weighting == "N" ? "N" : "Y";
    options.countingDeviation = "Y";
    options.coneAngle = settings.coneAngle == 0 ? 16.7f : settings.coneAngle;
    result = DiederResult{};
    result.usedCount = usedDataCount(list);
    // Tested before the grid is read and the passes run, since without usable data there is
    // nothing to count.
    if (result.usedCount == 0) {
        error = "no datum the right-dihedron method takes (a code not 0 and below 30, a weight)";
        return 2;
    }
    if (int code = readCountingGrid(grid)) {
        error = fileErrorText("cannot read the counting grid", "griddata.def", code);
        return 2;
    }
    runPasses(list, options, grid, result);
    // Data count from 1, so the array needs count + 1 places; a shorter one is filled up with 0
    // before anything looks up a datum by its number.
    if (static_cast<int>(result.deviation.size()) < list.count() + 1)
        result.deviation.resize(list.count() + 1, 0);
    if (!extractAxes(grid, result)) {
        error = "every counting direction has the same value: the right dihedra give no axes";
        return 2;
    }
    // The axes go through text on purpose: perpendicularity is tested on the written angles, and
    // orthogonal is read back from them. Axes that already pass are therefore the means as
    // formatted, not with their full precision. texts[0] stays empty because the axes count from
    // 1.
    std::string texts[4];
    for (int k = 1; k <= 3; ++k)
        texts[k] = formatOrientation(0, 0, result.mean[k].plunge, result.mean[k].azimuth, 11, 2);
    if (!axisTextsPerpendicular(texts)) orthogonaliseAxisTexts(1, texts);
    for (int k = 1; k <= 3; ++k)
        readOrientationText(texts[k], result.orthogonal[k].plunge, result.orthogonal[k].azimuth);
    estimateRatio(grid, result);
    return 0;
}

// The ratio search over the whole range about the result's axes; false when it fits no curve (a mode that
// scores no datum in it).
bool ratioFitOf(const BatchResult& r, FitResult& fit) {
    // The context keeps pointers to this local and to the list of r, so both have to live until
    // ratioSearch has returned.
    const PreparedData vectors = prepareData(r.list);
    SearchContext ctx;
    ctx.list = &r.list;
    ctx.vectors = &vectors;
    ctx.options = r.options;
    bool fitted = false;
    // The search hands over its curve through this callback. Each call overwrites the one before,
    // so fit ends as the last curve plotted, and fitted stays false when the callback is never
    // reached.
    ctx.plot = [&](const FitResult& f, const std::string&) { fit = f, fitted = true; };
    DirectionCosines axes[4];
    // The search wants its axes at 1 to 3, while the batch result holds them at 0 to 2; axes[0] is
    // only a filler.
    for (int k = 0; k < 3; ++k)
        axes[k + 1] = toDirectionCosines(r.axes[k].plunge, r.axes[k].azimuth);
    ratioSearch(1, axes, static_cast<float>(r.R), 0, ctx, true);
    return fitted;
}

// Builds the figure of one kind from the results already computed and writes it to path. It
// returns 0, or a code with the reason in error. dieder and ratio are read for their own kinds
// alone, so they may be unfilled for the others.
int writeOne(const FigureCommand& c, const BatchResult& r, const DiederShown& dieder, const FitResult& ratio,
             const std::string& kind, const std::string& path, std::string& error) {
    if (sameFile(path, c.batch.file)) {
        error = path + " is the data file: the figure is not written over it";
        return 2;
    }
    const std::vector<std::string> caption = captionOf(c, r);
    if (kind == "stereogram") {
        StereogramFigure f;
        f.view = NetView{c.wulff, c.upper};
        f.sets = figureDataSets(r.list);
        f.tensor = true;
        // The third value is the confidence cone of the axis; the screen's stereogram passes 0
        // there.
        for (int k = 0; k < 3; ++k)
            f.axes[k] = {r.axes[k].plunge, r.axes[k].azimuth, r.cone[k]};
        f.caption = caption;
        f.contours = c.contours;
        f.poles = c.poles;
        // Called when the axes are in the figure and before the layout is taken from it; keep that
        // order.
        horizontalStresses(f, r.R);
        const StereogramLayout l = stereogramLayout(f);
        return writeFigure(
            path, l.width, l.height, c.dpi, [&](cairo_t* cr) { drawStereogram(cr, f); }, error);
    }
    if (kind == "dieder") {
        // Axes and histogram are switched on and the single data off, which leaves the sets of the
        // figure empty.
        DiederFigure f = diederFigureOf(r.list, *dieder.grid, *dieder.result, NetView{c.wulff, c.upper}, true,
                                        true, false);
        f.caption =
            diederCaption(utf8FromCp437(c.batch.file), r.sets, r.list, *dieder.result, dieder.options);
        const DiederLayout l = diederLayout(f);
        return writeFigure(
            path, l.width, l.height, c.dpi, [&](cairo_t* cr) { drawDiederFigure(cr, f); }, error);
    }
    if (kind == "ratio") {
        RatioFigure f = ratioFigureOf(ratio, r.mode);
        f.caption = caption;
        // Position 2 follows the file and method lines of captionOf. The next insertion at 3 falls
        // behind this line, so both stand before the line with the axes.
        f.caption.insert(f.caption.begin() + 2, "ratio search about the result's axes: R from 0 to 1, then "
                                                "about its optimum");
        // The search counts fewer data than the result's F: a reader would otherwise take the curve's
        // minimum below F for a better tensor.
        f.caption.insert(f.caption.begin() + 3,
                         std::string("its F counts the data above the friction angle") +
                             (r.mode == 5 ? ", faults alone" : "") + ", as the search on the screen does");
        const RatioLayout l = ratioLayout(f);
        return writeFigure(
            path, l.width, l.height, c.dpi, [&](cairo_t* cr) { drawRatioFigure(cr, f); }, error);
    }
    // Kinds that have not returned by now are drawn as plots. Slot 0 is a filler, as scores count
    // from 1, and a datum with undefined slip keeps a deviation of -1, which cannot be mistaken
    // for an angle.
    std::vector<int> category(r.scores.size(), 0);
    std::vector<float> deviation(r.scores.size(), -1);
    for (size_t i = 1; i < r.scores.size(); ++i) {
        category[i] = r.scores[i].category;
        if (!r.scores[i].undefinedSlip) deviation[i] = r.scores[i].alpha;
    }
    PlotFigure p = plotFigureOf(kind, r.list, category, deviation, r.axes, r.R);
    // Set after plotFigureOf, which returns a whole new figure. A cohesion of 5 becomes 0.05 on
    // the reduced scale.
    p.frictionAngle = r.options.frictionAngle;
    // the run's sigma1 is 100 and sigma3 0: the cohesion in units of S1 - S3
    p.cohesion = r.options.cohesion / 100.0;
    p.caption = caption;
    // Each caption line needs 11 units more height: the four lines of captionOf add 44, and the
    // fifth with the confidence makes it 55.
    p.height += 11.0 * static_cast<double>(caption.size());
    return writeFigure(
        path, p.width, p.height, c.dpi, [&](cairo_t* cr) { drawPlotFigure(cr, p); }, error);
}

} // namespace

// The word all is tested by itself because it is no figure of its own and does not stand in kinds.
// The comparison is exact, so capitals are not accepted.
bool figureKindKnown(const std::string& kind) {
    if (kind == "all") return true;
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}

// Returns 0, or 2 with one line on err. The refusals by name, path, data and method come before
// the first figure is written; a failure while writing ends the run there, leaves the figures
// written earlier in place and prints no line on out.
int runFigure(const FigureCommand& c, std::ostream& out, std::ostream& err) {
    FigureFormat format;
    // Serves as a check of the ending; the format found is not passed on, since writeFigure gets
    // the path itself. It also guarantees the dot that suffixed needs.
    if (!figureFormatOf(c.output, format)) {
        err << "kestra: " << c.output << ": the figure's name must end in .svg, .pdf or .png\n";
        return 2;
    }
    BatchResult r;
    std::string error;
    if (computeBatch(c.batch, r, error)) {
        err << "kestra: " << error << "\n";
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> jobs;
    if (c.kind == "all")
        for (const char* k : kinds)
            jobs.emplace_back(k, suffixed(c.output, k));
    else
        jobs.emplace_back(c.kind, c.output);
    bool withDieder = false, withRatio = false;
    // Goes through the whole list before any job is run, so that a clash of the last name with the
    // data file does not surface after other figures have been written. The same pass notes which
    // extra computations are wanted.
    for (const auto& [kind, path] : jobs) {
        if (sameFile(path, c.batch.file)) {
            err << "kestra: " << path << " is the data file: the figure is not written over it\n";
            return 2;
        }
        withDieder = withDieder || kind == "dieder";
        withRatio = withRatio || kind == "ratio";
    }
    CountingGrid grid;
    DiederResult result;
    // Holds pointers to the locals above, which outlive the writing. The grid, the result and the
    // options are still empty here; diederOf fills them when a dieder figure is among the jobs.
    DiederShown dieder{&r.list, &grid, &result, {}, true, true, false};
    if (withDieder && diederOf(r.list, grid, result, dieder.options, error)) {
        err << "kestra: " << error << "\n";
        return 2;
    }
    FitResult ratio;
    std::string skipped;
    // A ratio search without a curve is an error when the ratio alone was asked for. In a run of
    // all kinds it costs that figure only, and the reason follows the list of written files.
    // Failing dihedra, by contrast, end either run.
    if (withRatio && !ratioFitOf(r, ratio)) {
        const std::string why = "the ratio search fits no curve in mode " + std::to_string(r.mode) +
                                " (it scores no datum there)";
        if (c.kind == "ratio") {
            err << "kestra: " << why << "\n";
            return 2;
        }
        skipped = suffixed(c.output, "ratio") + " not written: " + why;
        // Removes the ratio job, which is the last one because jobs follows the order of kinds.
        jobs.pop_back();
    }
    std::string written;
    for (const auto& [kind, path] : jobs) {
        if (writeOne(c, r, dieder, ratio, kind, path, error)) {
            err << "kestra: " << error << "\n";
            return 2;
        }
        written += (written.empty() ? "" : ", ") + path;
    }
    out << "wrote " << written << "\n";
    if (!skipped.empty()) out << skipped << "\n";
    return 0;
}

namespace {

// The data file's name without its last four characters, as the program's derived names are built.
std::string figureBase(const std::string& dataFile) {
    // Cuts by length and does not look for a dot: DATA.DAT gives DATA, while a name of four
    // characters or fewer is kept whole. An empty name falls back to KESTRA, so the figure names
    // do not begin with the hyphen.
    std::string base = dataFile.size() > 4 ? dataFile.substr(0, dataFile.size() - 4) : dataFile;
    return base.empty() ? "KESTRA" : base;
}

// The caption of a figure of what a screen shows: the file and n, and the tensor when there is one.
std::vector<std::string> shownCaption(const std::string& count, const StereogramTensor* tensor) {
    // count comes as text because the roses pass words, such as 12 planes, 12 lines, where the
    // other figures pass a number. A null tensor leaves out the line of axes.
    std::vector<std::string> lines{"file: " + utf8FromCp437(shared().dataFileName) + "   n = " + count};
    if (tensor)
        lines.push_back("S1 " + axisText(tensor->s1) + "   S2 " + axisText(tensor->s2) + "   S3 " +
                        axisText(tensor->s3) + "   R = " + fixed(tensor->R, 3));
    return lines;
}

// One figure as SVG, PDF and PNG beside the data file, BASE-kind.svg ...; the names written are added to
// names. 0, or the code with error the line saying why (each file is complete or not there).
int writeBesideDataFile(const std::string& kind, double width, double height,
                        const std::function<void(cairo_t*)>& draw, std::vector<std::string>& names,
                        std::string& error) {
    const Settings& settings = shared();
    // draw is called anew for each format, so it must give the same picture each time. The loop
    // stops at the first failure; files written before it remain, and names lists exactly those.
    for (const char* extension : {".svg", ".pdf", ".png"}) {
        const std::string name = figureBase(settings.dataFileName) + "-" + kind + extension;
        const std::string path = settings.dataDirectory + name;
        if (sameFile(path, settings.dataDirectory + settings.dataFileName)) {
            error = name + " is the data file: the figure is not written over it";
            // Any code other than 0 makes the callers show error instead of the list of names.
            return 64;
        }
        if (int code = writeFigure(path, width, height, 300, draw, error)) return code;
        names.push_back(name);
    }
    return 0;
}

// Three names give one line such as A-mohr.svg, A-mohr.pdf, A-mohr.png written.
std::string writtenText(const std::vector<std::string>& names) {
    std::string written;
    for (const std::string& name : names)
        written += (written.empty() ? "" : ", ") + name;
    return written + " written";
}

// One figure beside the data file; the line saying what was written or why not.
std::string writeShown(const std::string& kind, double width, double height,
                       const std::function<void(cairo_t*)>& draw) {
    // Success and failure both come back as a line to show; on failure the names already written
    // are not mentioned.
    std::vector<std::string> names;
    std::string error;
    if (writeBesideDataFile(kind, width, height, draw, names, error)) return error;
    return writtenText(names);
}

// The histogram figure of the slip deviations the stereogram shows beside the net: the data shown but the
// joints, in the screen's classes of 5 degrees.
PlotFigure shownHistogram(const StereogramData& shown, int n) {
    PlotFigure h;
    h.kind = "histogram";
    h.classWidth = 5;
    // Rows count from 1, and the limit is the smaller of n and what weight holds. The other arrays
    // are not measured, so they must be at least as long as weight.
    for (int i = 1; i <= n && i < static_cast<int>(shown.weight.size()); ++i) {
        const float alpha = shown.alpha[i], w = shown.weight[i];
        // The range test is written as a negation so that a deviation that is not a number is
        // skipped too. Type 4 is the joint, which has no slip to deviate.
        if (w == 0 || shown.dataType[i] == 4 || !(alpha >= 0 && alpha <= 180)) continue;
        h.values.push_back(alpha);
        h.weights.push_back(w);
    }
    h.height = 300;
    return h;
}

} // namespace

std::string writeShownStereogram(const StereogramData& shown, int n, const StereogramTensor* tensor,
                                 bool histogram, const StereogramShownView& view) {
    const Settings& settings = shared();
    FaultDataList list;
    int count = 0;
    for (int i = 1; i <= n && i < static_cast<int>(shown.weight.size()); ++i) {
        // Rows of weight 0 are neither drawn nor counted, so the n of the caption can be smaller
        // than the n passed in.
        if (shown.weight[i] == 0) continue;
        FaultDatum d;
        d.lineNumber = i;
        d.dataType = shown.dataType[i];
        d.planeDip = shown.planeDip[i], d.planeDipDirection = shown.planeDipDirection[i];
        d.linePlunge = shown.linePlunge[i], d.lineAzimuth = shown.lineAzimuth[i];
        d.typeCode = shown.typeCode[i];
        d.weight = shown.weight[i];
        d.senseWeight = 1;
        d.dataSet = shown.index[i];
        list.add(d);
        ++count;
    }
    StereogramFigure f;
    f.view = netViewOf(settings.projection, settings.hemisphere);
    f.sets = figureDataSets(list);
    // Gives the axes of an index to the set with the same number. An index none of whose data are
    // shown finds no set, and its axes are left out.
    for (const StereogramData::IndexAxes& a : shown.indexAxes)
        for (FigureDataSet& set : f.sets)
            if (set.set == a.index) {
                set.axes = true;
                for (int k = 0; k < 3; ++k)
                    set.axis[k] = {a.axis[k].plunge, a.axis[k].azimuth, 0};
            }
    f.setName = "index";
    f.poles = view.poles;
    // contours has three states: 0 draws none, 1 sets the first flag alone, and 2 sets both flags.
    f.contours = view.contours != 0;
    f.contourLines = view.contours == 2;
    f.caption = shownCaption(std::to_string(count), tensor);
    if (tensor) {
        f.tensor = true;
        const AxisOrientation* axes[3] = {&tensor->s1, &tensor->s2, &tensor->s3};
        for (int k = 0; k < 3; ++k)
            f.axes[k] = {axes[k]->plunge, axes[k]->azimuth, 0};
    }
    // Needs the tensor's axes in the figure, and has to come before the layout is taken.
    if (tensor) horizontalStresses(f, tensor->R);
    const StereogramLayout l = stereogramLayout(f);
    std::vector<std::string> names;
    std::string error;
    // The stereogram is written first. If the histogram fails later, the returned line gives that
    // error although the three stereogram files exist.
    if (writeBesideDataFile(
            "stereogram", l.width, l.height, [&](cairo_t* cr) { drawStereogram(cr, f); }, names, error))
        return error;
    PlotFigure h = shownHistogram(shown, n);
    // The screen draws no histogram when no deviation falls in its classes.
    if (!histogram || h.values.empty()) return writtenText(names);
    // Counts the deviations in the histogram, not the data on the net: joints and values outside 0
    // to 180 are missing here, so the two captions can differ in n.
    h.caption = shownCaption(std::to_string(h.values.size()), tensor);
    h.height += 11.0 * static_cast<double>(h.caption.size());
    if (writeBesideDataFile(
            "histogram", h.width, h.height, [&](cairo_t* cr) { drawPlotFigure(cr, h); }, names, error))
        return error;
    // Six names do not fit the bottom row: each figure once, with its three extensions.
    const std::string base = figureBase(settings.dataFileName);
    return base + "-stereogram.svg/.pdf/.png and " + base + "-histogram.svg/.pdf/.png written";
}

std::string writeShownMohr(const MohrData& plotted, float C, float phi, float S1, float S2, float S3,
                           const StereogramTensor* tensor) {
    // The figure's axes are the reduced ones: S3 at 0, S1 at 1.
    const double range = static_cast<double>(S1) - S3;
    // Guards the divisions below; the negated form also refuses a range that is not a number.
    if (!(range > 0)) return "no Mohr diagram to write: S1 is not above S3";
    PlotFigure p;
    p.kind = "mohr";
    // With S1 = 100, S2 = 40 and S3 = 20 the range is 80 and R is 20 / 80 = 0.25. A cohesion of 8
    // then becomes 0.1, and a point with a normal stress of 60 and a shear stress of 20 is placed
    // at 0.5 and 0.25.
    p.R = (static_cast<double>(S2) - S3) / range;
    // the options' cohesion is in the units of the magnitudes; the figure's are those of S1 - S3
    p.cohesion = C / range, p.frictionAngle = phi, p.s3 = S3 / range;
    for (int i = 1; i <= plotted.n && i < static_cast<int>(plotted.weights.size()); ++i) {
        const int category = plotted.categories[i];
        // Points need a weight and a category from 1 to 4; the n of the caption counts those that
        // remain.
        if (plotted.weights[i] == 0 || category < 1 || category > 4) continue;
        p.mohr.push_back({(plotted.sigmaN[i] - S3) / range, plotted.tau[i] / range, category});
    }
    p.caption = shownCaption(std::to_string(p.mohr.size()), tensor);
    p.height = 292 + 11.0 * static_cast<double>(p.caption.size());
    std::vector<std::string> names;
    std::string error;
    if (writeBesideDataFile(
            "mohr", p.width, p.height, [&](cairo_t* cr) { drawPlotFigure(cr, p); }, names, error))
        return error;
    return writtenText(names);
}

std::string writeShownRoses(const std::vector<RoseShown>& roses, const StereogramTensor* tensor,
                            bool computedShears) {
    constexpr double panelWidth = 360, panelHeight = 340;
    std::vector<PlotFigure> panels;
    // -1 means that no rose of this sort was passed, which differs from a rose with 0 data: that
    // one is still named in the caption.
    int planes = -1, lines = -1;
    for (const RoseShown& shown : roses) {
        PlotFigure p;
        p.kind = "rose";
        p.rose = shown.kind;
        // Dips and plunges end at 90 degrees and get classes of 5; the others get classes of 10,
        // over 180 degrees for strikes and over the full circle for directions.
        const bool quarter = shown.kind == RoseKind::dipAngle || shown.kind == RoseKind::plunge;
        p.classWidth = quarter ? 5 : 10;
        const double span = quarter ? 90 : (shown.kind == RoseKind::strike ? 180 : 360);
        // The shorter array sets the limit, and slot 0 is a filler, so the number of data is count
        // - 1. That number includes rows the rose itself leaves out for weight or range.
        const size_t count = std::min(shown.values.size(), shown.weights.size());
        for (size_t i = 1; i < count; ++i) {
            // the screen's classes take what lies from 0 to their end, both included
            const float v = shown.values[i], w = shown.weights[i];
            if (w == 0 || !(v >= 0 && v <= span)) continue;
            p.values.push_back(v);
            p.weights.push_back(w);
        }
        const bool ofPlanes = shown.kind == RoseKind::dipAngle || shown.kind == RoseKind::strike ||
                              shown.kind == RoseKind::dipDirection;
        if (ofPlanes)
            planes = static_cast<int>(count) - 1;
        else
            lines = static_cast<int>(count) - 1;
        panels.push_back(p);
    }
    if (panels.empty()) return "no rose to write";
    std::string n;
    if (planes >= 0) n = std::to_string(planes) + " planes";
    if (lines >= 0)
        n += (n.empty() ? "" : ", ") + std::to_string(lines) +
             (computedShears ? " computed shears" : " lines");
    const std::vector<std::string> caption = shownCaption(n, tensor);
    // Two panels stand side by side, and an odd one takes a row of its own: three panels give (3 +
    // 1) / 2 = 2 rows. With a caption of two lines the height is 680 + 22 + 14 = 716.
    const int rows = (static_cast<int>(panels.size()) + 1) / 2;
    const double width = 2 * panelWidth, height = rows * panelHeight + 11.0 * caption.size() + 14;
    // Captures the locals by reference, which holds because writeBesideDataFile calls it before
    // this function returns.
    auto draw = [&](cairo_t* cr) {
        for (size_t k = 0; k < panels.size(); ++k) {
            // Save and restore keep each shift to its own panel; without them the shifts would add
            // up and the caption would move as well. Panel 2 goes to column 0 of row 1.
            cairo_save(cr);
            cairo_translate(cr, panelWidth * (k % 2), panelHeight * (k / 2));
            drawPlotFigure(cr, panels[k]);
            cairo_restore(cr);
        }
        setColour(cr, 0x000000);
        figureFont(cr, 7.5);
        for (size_t k = 0; k < caption.size(); ++k)
            drawText(cr, 24, rows * panelHeight + 8 + 11.0 * k, caption[k]);
    };
    std::vector<std::string> names;
    std::string error;
    if (writeBesideDataFile("rose", width, height, draw, names, error)) return error;
    return writtenText(names);
}

std::string writeShownDieder(const DiederShown& shown) {
    const Settings& settings = shared();
    // The screen may have nothing counted yet; the three pointers are followed below, so they are
    // tested first.
    if (!shown.list || !shown.grid || !shown.result) return "no counting net to write";
    DiederFigure f = diederFigureOf(*shown.list, *shown.grid, *shown.result,
                                    netViewOf(settings.projection, settings.hemisphere), shown.axes,
                                    shown.histogram, shown.data);
    std::vector<int> sets;
    // Running over the set numbers outside and the data inside gives the sets in rising order, and
    // the break names each of them once.
    for (int s = 0; s <= 9; ++s)
        for (int j = 1; j <= shown.list->count(); ++j)
            if ((*shown.list)[j].dataSet == s) {
                sets.push_back(s);
                break;
            }
    f.caption =
        diederCaption(utf8FromCp437(settings.dataFileName), sets, *shown.list, *shown.result, shown.options);
    // Takes off the last line of diederCaption, the counting deviation, when the screen did not
    // count it. This has to happen before the layout is computed.
    if (shown.options.countingDeviation != "Y") f.caption.pop_back();
    const DiederLayout l = diederLayout(f);
    return writeShown("dieder", l.width, l.height, [&](cairo_t* cr) { drawDiederFigure(cr, f); });
}

std::string writeShownRatio(const FitResult& fit, int mode, const std::string& title) {
    RatioFigure f = ratioFigureOf(fit, mode);
    // The file name and the title are in code page 437 and the caption in UTF-8, so both are
    // converted; an empty title adds no trailing blanks.
    f.caption.push_back("file: " + utf8FromCp437(shared().dataFileName) +
                        (title.empty() ? "" : "   " + utf8FromCp437(title)));
    const RatioLayout l = ratioLayout(f);
    return writeShown("ratio", l.width, l.height, [&](cairo_t* cr) { drawRatioFigure(cr, f); });
}
