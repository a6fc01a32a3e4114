/*
 * Screen side of the tensor searches: a processing box with live progress, the plot of a fitted
 * curve, and the dialog around the automatic optimisation. The searches know nothing of the
 * screen; they report through callbacks in a search context and in a set of hooks, which write to
 * fixed rows in and below the box. The box must therefore be drawn before a search starts, and the
 * callbacks print in the colour it leaves set. When an automatic run ends, its log becomes the
 * result menu, and the caller's tensor follows the choice made there.
 */
#include "optimisation/searchscreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "geometry/common.h"
#include "inversion/bestfit.h"
#include "optimisation/bestfitstep.h"
#include "optimisation/ratiofigurehook.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "ui/box.h"
#include "ui/errordialog.h"
#include "ui/menubox.h"

namespace {
// Null until a hook is installed; plotFit then answers Ctrl+S with a beep.
RatioFigureHook figureHook = nullptr;
} // namespace

void setRatioFigureHook(RatioFigureHook hook) {
    figureHook = hook;
}

// Fills rows 11 to 16. Row 12 takes the mode text, rows 14 and 15 the progress figures. Row 13
// stays empty in mode 3, because the automatic run writes its level and step there.
void showProcessingBox(int mode, int count, const std::string& modeText) {
    const char* top = mode == 1   ? " ╔══ Stress axis Optimisation ════╗ "
                      : mode == 2 ? " ╔══ Stress ratio Optimisation ═══╗ "
                      : mode == 3 ? " ╔═ Stress tensor Optimisation ═══╗ "
                                  : " ╔══ Stress tensor Application ═══╗ ";
    const char* empty = " ║                                ║ ";
    setColor(15, 2);
    printBox(11, 24,
             {top, empty, mode == 3 ? empty : " ║         Processing             ║ ", empty, empty,
              " ╚════════════════════════════════╝ "});
    // The size test keeps substr within the text. At most 30 characters from column 28 end at
    // column 57, the last one inside the right border.
    if (modeText.size() > 6) {
        locate(12, 28);
        print(modeText.substr(6, 30));
    }
    locate(14, 45);
    print("of" + numberItem(static_cast<float>(count)));
    // This colour stays set on return; the progress, level and step callbacks print in it.
    setColor(1, 2);
}

// The context keeps pointers to list and vectors, so both must outlive it. The options are copied.
SearchContext screenSearchContext(const FaultDataList& list, const PreparedData& vectors,
                                  const OptimisationOptions& options, const std::string& titleLine1) {
    SearchContext ctx;
    ctx.list = &list;
    ctx.vectors = &vectors;
    ctx.options = options;
    ctx.progress = [](int evaluation, int datum, float s1, float s2, float s3) {
        locate(14, 29);
        print(numberItem(static_cast<float>(evaluation)) + numberItem(static_cast<float>(datum)));
        locate(15, 29);
        print(numberItem(roundTo(s1, 2)) + numberItem(roundTo(s2, 2)) + numberItem(roundTo(s3, 2)) + "  ");
        // A search lasts a fraction of a second: keys typed meanwhile (an Esc too) are left for the dialog
        // that follows it, which is where the user can leave without change.
        return true;
    };
    // Can come up in the middle of a search, so the colours are put back for the progress lines
    // that follow. Only Enter goes on.
    ctx.singular = []() {
        int fg = currentForeground(), bg = currentBackground();
        setColor(15, 4);
        locate(23, 2);
        print("pas de solutions unique");
        setColor(fg, bg);
        while (keyNumber(waitKey()) != keyEnter) {
        }
    };
    // Mode and title are captured by value, because the callback is used after this function has
    // returned.
    int mode = options.optimisationMode;
    ctx.plot = [mode, titleLine1](const FitResult& fit, const std::string& title) {
        // The kind of curve is known by its title alone: with any other wording a ratio fit would
        // be labelled as a rotation angle and lose its Ctrl+S.
        bool ratio = title == "Ratio optimisation";
        plotFit(fit, mode, titleLine1, title, ratio);
    };
    return ctx;
}

// Draws the samples as circles, the fitted curve as line segments and the optimum as a vertical
// line with its own circle. For a ratio the x values are 100 R and are divided by 100 for the
// labels. Without samples it returns before entering graphics mode, as the range below needs at
// least one.
void plotFit(const FitResult& fit, int mode, const std::string& titleLine1, const std::string& titleLine2,
             bool ratio) {
    if (fit.x.empty()) return;
    enterGraphics();
    setColor(15, 0);
    locate(1, 10);
    print(titleLine1);
    locate(2, 10);
    print(titleLine2);
    locate(3, 10);
    print("Function:  F" + numberItem(static_cast<float>(mode)) +
          "  Optimum value:" + numberItem(fit.fOptimum));
    locate(4, 10);
    if (ratio) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%4.2f", static_cast<double>(fit.xOptimum / 100));
        print("for ratio R : " + std::string(buf));
    } else {
        print("for rotation angle R :" + numberItem(fit.xOptimum) + cp437("°"));
    }
    const int frame = 15;
    drawLine(120, 100, 120, 400, frame);
    drawLine(120, 400, 520, 400, frame);
    drawLine(520, 400, 520, 100, frame);
    for (int x = 120; x <= 520; x += 20)
        drawLine(x, 400, x, 400 + (((x - 120) % 40 == 0) ? 7 : 3), frame);
    for (int y = 400; y >= 100; y -= 30) {
        drawLine(115, y, 120, y, frame);
        drawLine(520, y, 525, y, frame);
    }
    float xmin = *std::min_element(fit.x.begin(), fit.x.end());
    float xmax = *std::max_element(fit.x.begin(), fit.x.end());
    // The scale follows the sampled F; a curve overshooting it is kept inside the frame.
    float top = 0;
    for (float f : fit.f)
        top = std::max(top, f);
    // The top of the scale is the next round step above the largest sample: 237 gives 300, 37
    // gives 40, 2.4 gives 3, and anything up to 1 gives 1. It is thus never 0, and py can divide
    // by it.
    float G = top > 100  ? (std::floor(top / 100) + 1) * 100
              : top > 10 ? (std::floor(top / 10) + 1) * 10
              : top > 1  ? std::floor(top) + 1
                         : 1;
    // With a single distinct x the range is 0; a span of 1 avoids the division by zero and puts
    // the samples on the left edge.
    float span = xmax - xmin == 0 ? 1 : xmax - xmin;
    // The x range maps to pixels 120 to 520: between -45 and 45, angle 0 falls at 320. Pixel y
    // grows downwards, so F = 0 lies at 400 and F = G at 100.
    auto px = [&](float x) { return 120 + (x - xmin) * 400 / span; };
    auto py = [&](float f) { return 400 - std::clamp(f, 0.0f, G) * 300 / G; };
    locate(26, 11);
    print("0");
    for (int j = 0; j <= 4; ++j) {
        float x = xmin + j * (xmax - xmin) / 4;
        locate(27, static_cast<int>(std::lround(15 + 12.7 * j))); // nearest column: 15, 28, 40, 53, 66
        print(ratio ? numberText(roundTo(x / 100, 2)) : numberText(roundTo(x, 1)));
    }
    locate(16, 10);
    print(numberText(roundTo(G / 2, 1)));
    locate(7, 10);
    print(numberText(roundTo(G, 1)));
    locate(29, 30);
    print(ratio ? "R (S2-S3)/(S1-S3) values" : "Rotation angle (degree)");
    for (size_t i = 0; i < fit.x.size(); ++i)
        drawCircle(px(fit.x[i]), py(fit.f[i]), 3, frame);
    // Curve points are one x unit apart. Starting at 1 gives each segment a predecessor and draws
    // nothing for an empty curve.
    for (size_t j = 1; j < fit.curve.size(); ++j)
        drawLine(px(fit.curveStart + j - 1), py(fit.curve[j - 1]), px(fit.curveStart + j), py(fit.curve[j]),
                 14);
    drawLine(px(fit.xOptimum), 400, px(fit.xOptimum), 100, 12);
    drawCircle(px(fit.xOptimum), py(fit.fOptimum), 4, 12);
    // Any key closes the plot except Ctrl+S on a ratio curve, which reports on the bottom row and
    // waits again.
    for (;;) {
        if (waitKey() != "\x13" || !ratio) break;
        // Ctrl+S on the ratio curve: its figure, beside the data file
        if (!figureHook) {
            beep();
            continue;
        }
        noteOnBottomRow(figureHook(fit, mode, titleLine1));
    }
    leaveGraphics();
}

namespace {

// Blanks columns 14 to 72, so a shorter log line leaves no remains of a longer one.
void blankLogRow(int row) {
    locate(row, 14);
    print(std::string(59, ' '));
}

// Uses the same file name rule as the F5 report, so both kinds of report collect in one
// information file.
void appendReport(const std::string& dataFileName, int mode, const FaultDataList& list,
                  const AutomaticState& state) {
    std::string path = resolveFileName(informationFileName(shared().dataDirectory, dataFileName));
    int code = appendLines(path, automaticReport(mode, list, state));
    if (code != 0) showErrorDialog(code);
    const std::string shown = std::filesystem::path(path).filename().string();
    noteOnBottomRow(code != 0 ? fileErrorText("cannot write", shown, code) : shown + ": report appended");
}

} // namespace

// Returns true when texts 1 to 3 and R hold a tensor chosen from the result menu, false when they
// are as they were on entry. The search works on its own state, so the caller's values change only
// after a choice.
bool automaticOptimisation(const FaultDataList& list, const PreparedData& vectors,
                           const OptimisationOptions& options, std::array<std::string, 4>& texts, float& R,
                           float ratioS3S1, const std::string& modeText, const std::string& dataFileName,
                           const std::string& areaName, ExactTensor* exact) {
    // Cleared first, so that no way out leaves a tensor of an earlier run marked as set.
    if (exact) exact->set = false;
    const std::array<std::string, 4> rememberedTexts = texts;
    const float rememberedR = R;
    std::vector<std::string> runMenu = {
        " Automatic optimisation: selection of run",
        " <A>: 1     (Rotation +/-45°, R: 0.0-1.0) ",
        " <B>: 2     (Rotation +/-20°, R +/- 0.20) ",
        " <C>: 3     (Rotation +/-10°, R +/- 0.10) ",
        " <D>: 4     (Rotation +/-05°, R +/- 0.10) ",
        " <E>: 1 - 4 ",
        " <F>: 1 - 3 ",
        " <G>: 1 - 2 ",
        " <H>: 2 - 4 ",
        " <I>: 2 - 3 ",
        " <J>: 3 - 4 ",
        " <K>: Best fit (all tensors, refined) ",
    };
    for (auto& line : runMenu)
        line = cp437(line);
    MenuBoxResult levels =
        menuBox({.colours = {3, 0}, .place = {5, 15, 11, 46}, .lines = runMenu, .itemCount = 11});
    int first = 0, last = 0;
    const bool best = levels.chosenText == "K";
    // K is tested apart because runLevels knows only A to J. For F it gives levels 1 to 3.
    if (levels.escaped() || (!best && !runLevels(levels.chosenText, first, last))) return false;

    AutomaticState state = automaticStart(texts, R, ratioS3S1);
    SearchContext ctx = screenSearchContext(list, vectors, options, areaName);
    showProcessingBox(3, list.count(), modeText);
    blankLogRow(17);
    locate(17, 15);
    print(state.log[0]);
    AutomaticHooks hooks;
    hooks.level = [](int level) {
        locate(13, 30);
        print("Run" + numberItem(static_cast<float>(level)));
    };
    hooks.step = [](int step) {
        locate(13, 38);
        // The blanks after the ratio text overwrite the end of the longer rotation text from the
        // step before.
        print(step <= 3 ? ": rot. sigma" + numberItem(static_cast<float>(step))
                        : std::string(": ratio R     "));
    };
    hooks.logged = [](int step, const std::string& line) {
        // Each step owns one row below the heading in row 17: rotations 1 to 3 use rows 18 to 20,
        // the ratio row 21. A later line of the same step replaces the earlier one.
        int r = step <= 3 ? 17 + step : 21;
        int fg = currentForeground(), bg = currentBackground();
        blankLogRow(r);
        locate(r, 15);
        print(line);
        setColor(fg, bg);
    };
    // Both searches fill the same state and log, so the result menu does not depend on which one
    // ran.
    if (best)
        bestFitRun(state, ctx, hooks);
    else
        automaticSearch(first, last, state, ctx, hooks);

    // The fields follow the run; the result menu decides what stays.
    std::vector<std::string> menu(state.log.begin(), state.log.begin() + state.logCount + 1);
    MenuBoxOptions result{
        .colours = {3, 15}, .place = {2, 10, 16, 57}, .lines = menu, .itemCount = state.logCount};
    for (;;) {
        MenuBoxResult chosen = menuBox(result);
        // Keeps the highlight and scroll position, so the menu reopens where it was after a report
        // has been saved.
        result.highlightRow = chosen.highlightRow, result.scrollOffset = chosen.scrollOffset;
        const std::string& choice = chosen.chosenText;
        if (chosen.escaped() || choice == "X") {
            texts = rememberedTexts;
            R = rememberedR;
            return false;
        }
        if (choice == "L") {
            texts = state.texts;
            R = state.R;
            // the best fit's tensor as it was found, so processing it scores what the script mode prints
            if (exact && best) {
                exact->set = true;
                // The axes are numbered 1 to 3, so element 0 is not copied.
                for (int k = 1; k <= 3; ++k)
                    exact->axes[k] = state.axes[k];
                exact->R = state.R;
            }
            return true;
        }
        if (choice == "S") {
            appendReport(dataFileName, options.optimisationMode, list, state);
            continue;
        }
        // A longer key is a log line with its own tensor: "10/020 80/200 00/110 0.45" gives the
        // three axis texts and R = 0.45. The exact tensor stays unset here, so only the texts and
        // R describe the choice. The inner chosen hides the menu result, but choice still refers
        // to the outer one.
        if (choice.size() > 20) {
            std::array<std::string, 4> chosen;
            std::string rText;
            tensorFromLogKey(choice, chosen, rText);
            texts[1] = chosen[1], texts[2] = chosen[2], texts[3] = chosen[3];
            R = textValue(rText);
            return true;
        }
    }
}
