#include "shell/figurecli.h"

#include <cstdio>

#include "figures/canvas.h"
#include "figures/plotfigures.h"
#include "figures/stereofigure.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace {

const char* const kinds[] = {"stereogram", "mohr", "rose", "histogram"};

std::string fixed(double v, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

std::string axisText(const AxisOrientation& a) {
    return fixed(a.plunge, 1) + "/" + fixed(a.azimuth, 1);
}

// The name with the kind before the extension: OUT.svg -> OUT-stereogram.svg.
std::string suffixed(const std::string& output, const std::string& kind) {
    const size_t dot = output.find_last_of('.');
    return output.substr(0, dot) + "-" + kind + output.substr(dot);
}

// The caption of the result, in UTF-8 (the file name's bytes are code page 437).
std::vector<std::string> captionOf(const FigureCommand& c, const BatchResult& r) {
    std::string sets;
    for (int s : r.sets)
        sets += (sets.empty() ? "" : ", ") + std::to_string(s);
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

int writeOne(const FigureCommand& c, const BatchResult& r, const std::string& kind, const std::string& path,
             std::string& error) {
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
        for (int k = 0; k < 3; ++k)
            f.axes[k] = {r.axes[k].plunge, r.axes[k].azimuth, r.cone[k]};
        f.caption = caption;
        const StereogramLayout l = stereogramLayout(f);
        return writeFigure(
            path, l.width, l.height, c.dpi, [&](cairo_t* cr) { drawStereogram(cr, f); }, error);
    }
    std::vector<int> category(r.scores.size(), 0);
    std::vector<float> deviation(r.scores.size(), -1);
    for (size_t i = 1; i < r.scores.size(); ++i) {
        category[i] = r.scores[i].category;
        if (!r.scores[i].undefinedSlip) deviation[i] = r.scores[i].alpha;
    }
    PlotFigure p = plotFigureOf(kind, r.list, category, deviation, r.axes, r.R);
    p.caption = caption;
    p.height += 11.0 * static_cast<double>(caption.size());
    return writeFigure(
        path, p.width, p.height, c.dpi, [&](cairo_t* cr) { drawPlotFigure(cr, p); }, error);
}

} // namespace

bool figureKindKnown(const std::string& kind) {
    if (kind == "all") return true;
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}

int runFigure(const FigureCommand& c, std::ostream& out, std::ostream& err) {
    FigureFormat format;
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
    for (const auto& [kind, path] : jobs)
        if (sameFile(path, c.batch.file)) {
            err << "kestra: " << path << " is the data file: the figure is not written over it\n";
            return 2;
        }
    std::string written;
    for (const auto& [kind, path] : jobs) {
        if (writeOne(c, r, kind, path, error)) {
            err << "kestra: " << error << "\n";
            return 2;
        }
        written += (written.empty() ? "" : ", ") + path;
    }
    out << "wrote " << written << "\n";
    return 0;
}

std::string writeShownStereogram(const StereogramData& shown, int n, const StereogramTensor* tensor) {
    const Settings& settings = shared();
    const std::string dataFile = settings.dataFileName;
    std::string base = dataFile.size() > 4 ? dataFile.substr(0, dataFile.size() - 4) : dataFile;
    if (base.empty()) base = "KESTRA";
    FaultDataList list;
    int count = 0;
    for (int i = 1; i <= n && i < static_cast<int>(shown.weight.size()); ++i) {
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
    f.caption.push_back("file: " + utf8FromCp437(dataFile) + "   n = " + std::to_string(count));
    if (tensor) {
        f.tensor = true;
        const AxisOrientation* axes[3] = {&tensor->s1, &tensor->s2, &tensor->s3};
        for (int k = 0; k < 3; ++k)
            f.axes[k] = {axes[k]->plunge, axes[k]->azimuth, 0};
        f.caption.push_back("S1 " + axisText(tensor->s1) + "   S2 " + axisText(tensor->s2) + "   S3 " +
                            axisText(tensor->s3) + "   R = " + fixed(tensor->R, 3));
    }
    const StereogramLayout l = stereogramLayout(f);
    std::string written;
    for (const char* extension : {".svg", ".pdf", ".png"}) {
        const std::string name = base + "-stereogram" + extension;
        const std::string path = settings.dataDirectory + name;
        std::string error;
        if (sameFile(path, settings.dataDirectory + dataFile))
            return name + " is the data file: the figure is not written over it";
        if (writeFigure(
                path, l.width, l.height, 300, [&](cairo_t* cr) { drawStereogram(cr, f); }, error))
            return error;
        written += (written.empty() ? "" : ", ") + name;
    }
    return written + " written";
}
