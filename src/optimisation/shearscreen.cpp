/*
 * Runs the interactive optimisation screen: the texts of a stress tensor are edited in a table,
 * and keys process it, search for a better one or open lists, reports and graphics. The texts in
 * fields are the master copy; prepareTensor turns them into axis vectors and magnitudes, and
 * process scores the data against those, stores a list entry and draws the results. The flag
 * tensorModified joins the parts: edits, accepted searches and changed options set it, processing
 * clears it, and result actions need it clear. The loop in run must therefore bring sigmas and
 * ratios into agreement before it prepares, and prepare before it searches or processes.
 */
#include "optimisation/shearscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/notations.h"
#include "geometry/common.h"
#include "inversion/shmax.h"
#include "optimisation/axisrotationscreen.h"
#include "optimisation/confidencescreen.h"
#include "optimisation/graphicsmenu.h"
#include "optimisation/misfit.h"
#include "optimisation/optionsdialog.h"
#include "optimisation/optionsettings.h"
#include "optimisation/processing.h"
#include "optimisation/reportscreens.h"
#include "optimisation/resultsmenu.h"
#include "optimisation/search.h"
#include "optimisation/searchscreen.h"
#include "optimisation/secondopinionscreen.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "results/regime.h"
#include "results/tensorlist.h"
#include "results/tensorlistscreen.h"
#include "ui/box.h"
#include "ui/editfield.h"
#include "ui/errordialog.h"
#include "ui/help.h"
#include "ui/menubox.h"
#include "ui/orthodialog.h"

namespace {

// The empty Si cell of the axes row carries the processed tensor's SHmax (the azimuth of the largest
// horizontal stress of the whole tensor), so the one number a stress map asks for is on the screen.
constexpr int shmaxColumn = 65, shmaxWidth = 13;
// Takes the axes and R that were processed, not the texts of the table, so an unrounded best fit
// gives its own SHmax. Both possible texts fit the 13 columns: "SHmax 123.4°" takes 12.
std::string shmaxCell(const DirectionCosines& s1, const DirectionCosines& s2, float R) {
    const double a[3] = {s1.x, s1.y, s1.z}, b[3] = {s2.x, s2.y, s2.z};
    const Shmax s = shmaxOf(a, b, R);
    char text[32];
    if (s.defined)
        std::snprintf(text, sizeof text, "SHmax %.1f°", s.azimuth);
    else
        std::snprintf(text, sizeof text, "SHmax undef.");
    // Converted before padding: in code page 437 the degree sign is one byte, so resize then
    // counts screen columns.
    std::string cell = cp437(text);
    cell.resize(shmaxWidth, ' ');
    return cell;
}

// Screen position and text width of a table field. The array below is indexed by field number: 1-3
// the axes, 4-6 the sigmas, 7 the mean, 9 R, 10 S3/S1; entry 0 is a filler so that numbers and
// indexes agree.
struct FieldPlace {
    int row, column, width;
};
// R sits one column left of the others' rule: a four-character R (".352") then keeps a blank before the
// cell line at column 49.
const FieldPlace fieldPlaces[11] = {{0, 0, 0},  {6, 27, 6}, {6, 40, 6}, {6, 53, 6},  {8, 26, 5}, {8, 39, 5},
                                    {8, 52, 5}, {8, 66, 5}, {8, 73, 4}, {10, 43, 4}, {10, 63, 4}};

// The index is the screen row, hence the empty string at 0. The rows are UTF-8 and pass through
// cp437 when printed; a change of a border here must be matched in fieldPlaces and in the columns
// used by drawRow2.
const char* const frameRows[] = {
    "",
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║   ROTATIONAL OPTIMISATION  File:             n:     nt:     Fct:   Weight:   ║",
    "║  ╔══════════════════╦════════════╤════════════╤═════════════╤══════════════╗ ║",
    "║  ║ Principal Stress ║  S1 axis   │  S2 axis   │  S3 axis    │   Si         ║ ║",
    "║  ╟──────────────────╫────────────┼────────────┼─────────────┼──────────────╢ ║",
    "║  ║  Plunge/Azimuth  ║            │            │             │              ║ ║",
    "║  ╟──────────────────╫────────────┼────────────┼─────────────┼──────────────╢ ║",
    "║  ║  Magnitude       ║            │            │             │              ║ ║",
    "║  ╟──────────────────╫────────────┴────────────┼─────────────┴──────────────╢ ║",
    "║  ║  Ratios of Magn. ║ R (S2-S3)/(S1-S3):      │ ¥ (S3/S1):                 ║ ║",
    "║  ╚══════════════════╩═════════════════════════╧════════════════════════════╝ ║",
    "╚══════════════════════════════════════════════════════════════════════════════╝",
    " <F1=Help> <F10=Tensor List> <Alt+M=Mark a Tensor> <Enter=Processing> <Esc=Exit>",
    " Optimisation: <F2=Ratio R> <F3=Stress Axis> <F7=Defaults> <F8=Automatic>       ",
    " Results: <F4=Save Results>  <F5=Save Info  <F6=Display Results>  <F9=Graphics> ",
};

const char* const resultRows[] = {
    "╔═════════════════╦══════════════════════════════════════════════════════════╗",
    "║ Faults\\mean val.║ Fct.n°  │ Alpha ° │ Friction°│ Delta ° │  N mag │  T mag ║",
    "╟─────────────────╫─────────┼─────────┼──────────┼─────────┼────────┼────────╢",
};
// In the order of the statistics arrays, index 0 for all data and 1-4 for the categories;
// drawResults uses the same k for label and values.
const char* const resultLabels[] = {"║ All             ║", "║ Conjugated      ║", "║ Activated       ║",
                                    "║ Unactivated     ║", "║ Rejected        ║"};
const char* const resultCells = "         │         │          │         │        │        ║";
const char* const resultBottom =
    "╚═════════════════╩═════════╧═════════╧══════════╧═════════╧════════╧════════╝";

// The ratio field R brought into 0-1: "1" above, "0" below, the text as typed otherwise.
std::string ratioFieldInRange(const std::string& text) {
    float R = textValue(text);
    return R > 1 ? "1" : R < 0 ? "0" : text;
}
// The S3/S1 field below 1: "0.99" for 1 or more.
std::string s3s1FieldInRange(const std::string& text) {
    // The limit keeps sigma3 below sigma1: with a ratio of 1 the two would be equal and the
    // denominator S1-S3 of R would be zero.
    return textValue(text) >= 1 ? "0.99" : text;
}

// Decides after F7 whether the results on the screen still belong to the options. An option added
// to the processing must be compared here too, otherwise changing it would leave the old results
// standing as current.
bool sameOptions(const OptimisationOptions& a, const OptimisationOptions& b) {
    return a.weighting == b.weighting && a.cohesion == b.cohesion && a.frictionAngle == b.frictionAngle &&
           a.alphaMax == b.alphaMax && a.deltaMax == b.deltaMax && a.optimisationMode == b.optimisationMode &&
           a.typeFactor == b.typeFactor;
}

// The rounded number as a field shows it.
std::string fieldNumber(float x, int decimals) {
    return numberText(roundTo(x, decimals));
}

// The state of one session on one data file. The list is held by reference, so the caller's list
// must outlive this object.
struct ShearProgram {
    std::string fileName, areaName;
    FaultDataList& list;
    int nT;
    Settings settings;
    OptimisationOptions options;
    std::string modeText;
    TensorTexts fields{};
    // tensorModified starts true because nothing has been processed yet. magnitudesEdited and
    // ratiosEdited tell consistency which side of the table has to be derived from the other;
    // dataPrepared is set once vectors has been filled.
    bool tensorModified = true, magnitudesEdited = false, ratiosEdited = false, dataPrepared = false;
    int field = 1;
    PreparedData vectors;
    // Index 0 is unused: axes[1] to axes[3] are S1 to S3, with the same numbers as their fields.
    DirectionCosines axes[4];
    StressMagnitudes magnitudes;
    std::vector<DatumScore> scores;
    CategoryStatistics statistics;
    float F = 0;
    int n = 0;
    int nTUsed = 0;        // nT of the last processing, never below n
    bool nTRaised = false; // the given nT was below n
    float sumWeights = 0;
    std::string comment;
    float fctDiff = 0; // of the focal-plane separation, kept from one to the next
    // the best fit's unrounded tensor while the table still shows the texts it was given
    ExactTensor exact;
    // The table texts at the moment exact was stored. exactInUse compares the current texts with
    // them to notice an edit.
    TensorTexts exactFields{};

    ShearProgram(const std::string& name, FaultDataList& l, int initialCount, const std::string& area)
        : fileName(name), areaName(area), list(l), nT(initialCount) {}

    // Lets the user edit the settings, stores them and converts them into the options used for
    // processing. The dialog is also given nT, which is why the F7 branch of run compares nT as
    // well as the options.
    void readOptions() {
        settings = withSettingsFile(shared());
        int mode = wholeNumber(settings.optimisationMode);
        optimisationOptions(settings, nT, modeText);
        // The menu text is rebuilt when the dialog left none or when the mode number is no longer
        // the one it was opened with, so that boxes do not show the name of the former mode.
        if (modeText.empty() || wholeNumber(settings.optimisationMode) != mode)
            modeText = modeMenuLine(wholeNumber(settings.optimisationMode));
        saveSettings(settings);
        options = optionsFromSettings(settings);
    }

    void drawField(int i) {
        // Field 8 is not shown or edited; nextTensorField steps over it as well.
        if (i == 8) return;
        const FieldPlace& p = fieldPlaces[i];
        setColor(5, 7);
        locate(p.row, p.column);
        // Cut and padded to the full width, so a shorter text wipes out the longer one before it.
        // With the blank on each side a field takes width + 2 columns: field 1 covers columns 27
        // to 34.
        std::string text = fields[i].substr(0, p.width);
        text.resize(p.width, ' ');
        print(" " + text + " ");
        setColor(0, 7);
    }
    void drawFields() {
        for (int i = 1; i <= 10; ++i)
            drawField(i);
    }

    void drawRow2() {
        setColor(0, 7);
        // A longer name keeps its last 12 characters, and with them its extension. The cut also
        // guarantees that 12 - name.size() below cannot wrap around, since both are unsigned.
        std::string name = fileName.size() > 12 ? fileName.substr(fileName.size() - 12) : fileName;
        locate(2, 35);
        print(name + std::string(12 - name.size(), ' '));
        // Each value fills its free slot of the title row and never runs into the next label.
        auto slot = [](int column, float value, size_t width) {
            std::string t = numberText(value).substr(0, width);
            locate(2, column);
            print(t + std::string(width - t.size(), ' '));
        };
        slot(50, static_cast<float>(n), 5);
        slot(58, static_cast<float>(nT), 5);
        slot(67, options.optimisationMode, 3);
        locate(2, 77);
        print(options.weighting.substr(0, 1));
    }

    // Clears the whole screen, results included, so whatever belongs in rows 16 to 25 or in the
    // SHmax cell has to be printed after this call.
    void drawFrame() {
        setColor(0, 7);
        clearScreen();
        for (int r = 1; r <= 15; ++r) {
            locate(r, 1);
            print(cp437(frameRows[r]));
        }
        drawRow2();
        drawFields();
    }

    void clearResults() {
        setColor(0, 7);
        // The SHmax cell lies inside the upper table but belongs to the processed tensor, so it
        // goes when the results go.
        locate(6, shmaxColumn);
        print(std::string(shmaxWidth, ' '));
        for (int r = 16; r <= 25; ++r) {
            locate(r, 1);
            print(std::string(r == 25 ? 79 : 80, ' '));
        }
    }

    // Weights of the data: n active data and their weight sum.
    void countActive() {
        // Counted from zero each time, because both the options and the state of the data can
        // change which data are active. run repeats this on every pass, so process and the title
        // row see current numbers.
        n = 0;
        sumWeights = 0;
        for (int i = 1; i <= list.count(); ++i)
            if (activeDatum(list[i], options)) {
                ++n;
                sumWeights += datumWeight(list[i], options);
            }
    }

    void messageBox(int top, int column, const std::vector<std::string>& lines) {
        saveScreen("picture.pic");
        setColor(15, 4);
        printBox(top, column, lines);
        waitKey();
        restoreScreen("picture.pic");
    }

    // The "tensor has been modified" question: true for Enter or Y.
    bool confirmComputing() {
        saveScreen("picture.pic");
        setColor(15, 1);
        printBox(11, 12,
                 {" ╔════ Mode              ══════════════════════════╗ ",
                  " ║       ! Stress tensor has been modified !       ║ ",
                  " ║      Computing shearing stress is required      ║ ",
                  " ║─────────────────────────────────────────────────║ ",
                  " ║       <Enter>=Computing        <Esc>=Exit       ║ ",
                  " ╚═════════════════════════════════════════════════╝ "});
        if (!modeText.empty()) {
            // The mode text goes into the gap left in the top border of the box, after the word
            // Mode.
            locate(11, 25);
            print(modeText);
        }
        int key = 0;
        // Other keys are ignored. X and Esc end the loop too and come back as false.
        do
            key = keyNumberUpper(waitKey());
        while (key != keyEnter && key != 'Y' && key != 'X' && key != keyEsc);
        restoreScreen("picture.pic");
        return key == keyEnter || key == 'Y';
    }

    float fieldValue(int i) { return textValue(fields[i]); }

    // Edited sigmas give the mean, R and sigma3/sigma1, edited ratios the sigmas; false: sigmas out of order.
    bool consistency(int key, int fieldLeft) {
        // The check waits until the cursor leaves sigma3 or a key is about to use the tensor.
        // Sigmas are typed one at a time, so a set such as 40, 50, 0 may stand for a moment while
        // sigma2 is still to be changed.
        if (magnitudesEdited && (fieldLeft == 6 || key == keyEnter || key == keyF3 || key == keyF4)) {
            StressMagnitudes m;
            m.sigma1 = fieldValue(4), m.sigma2 = fieldValue(5), m.sigma3 = fieldValue(6);
            // The flag stays set on this return, so the same check comes again at the next such
            // key until the order is right. Equal sigmas are accepted.
            if (!(m.sigma1 >= m.sigma2 && m.sigma2 >= m.sigma3)) return false;
            // For sigmas 100, 50 and 0 the table gets R = (50-0)/(100-0) = 0.5 and S3/S1 = 0.
            magnitudesFromSigmas(m);
            fields[7] = fieldNumber(m.mean, 2);
            fields[9] = fieldNumber(m.R, 3);
            fields[10] = fieldNumber(m.ratioS3S1, 3);
            magnitudesEdited = false;
            for (int i = 7; i <= 10; ++i)
                drawField(i);
        } else if (ratiosEdited && (key == keyEnter || key == keyF3 || key == keyF4 || key == keyF10 ||
                                    fieldLeft == 9 || fieldLeft == 10)) {
            // The opposite direction: sigma1 is kept and the other sigmas follow from the two
            // ratios.
            deriveFromRatios();
            ratiosEdited = false;
            drawFields();
        }
        return true;
    }

    void deriveFromRatios() { tensorFieldsFromRatios(fields); }

    // The tensor to process as axis vectors and magnitudes, the data vectors the first time (prepareTensor).
    // The best fit's tensor stays as found until one of its fields is edited: its whole-degree texts are
    // what the tensor list keeps, the unrounded tensor what is processed.
    bool exactInUse() {
        if (!exact.set) return false;
        // The axes and R decide; sigma1 and S3/S1 may change, because prepareTensor reads those
        // from the fields in either case. Once dropped, the unrounded tensor does not return when
        // the old text is typed again.
        for (int i : {1, 2, 3, 9})
            if (fields[i] != exactFields[i]) exact.set = false;
        return exact.set;
    }

    void prepareTensor() {
        // Decided before the axes can be orthogonalised, which would rewrite the very texts the
        // test compares. An unrounded tensor skips that step: its whole-degree texts need not be
        // exactly perpendicular, and adjusting them would count as an edit and discard it.
        const bool useExact = exactInUse();
        // Orthogonalised texts that come out as they were leave the results standing.
        const TensorTexts before = fields;
        if (!useExact && orthogonaliseAxes(&fields[0]) == keyEnter) {
            if (fields != before) tensorModified = true;
            drawFields();
        }
        for (int k = 1; k <= 3; ++k) {
            float plunge = 0, azimuth = 0;
            readOrientationText(trim(fields[k]), plunge, azimuth);
            axes[k] = useExact ? exact.axes[k] : toDirectionCosines(plunge, azimuth);
        }
        // Starts from an empty set so that nothing derived for the previous tensor survives.
        // sigma1, R and S3/S1 are the inputs from which deriveMagnitudes completes the rest.
        magnitudes = StressMagnitudes{};
        magnitudes.sigma1 = fieldValue(4);
        magnitudes.R = useExact ? exact.R : fieldValue(9);
        magnitudes.ratioS3S1 = fieldValue(10);
        deriveMagnitudes(magnitudes);
        // Built once and kept: prepareData takes the list alone, so changed options do not call
        // for new vectors.
        if (!dataPrepared) {
            vectors = prepareData(list);
            dataPrepared = true;
        }
    }

    // Scores the data against the prepared axes and magnitudes, so prepareTensor must have run on
    // the current fields. The results go into the members that the reports, graphics and result
    // menu read later.
    void process() {
        if (!(n >= 4 && sumWeights >= 4))
            messageBox(11, 12,
                       {" ╔══════════════════════════════════════════════╗ ",
                        " ║      More than 4 valid data are required     ║ ",
                        " ║          for the stress inversion  !         ║ ",
                        " ║──────────────────────────────────────────────║ ",
                        " ║             Press a key to continue          ║ ",
                        " ╚══════════════════════════════════════════════╝ "});
        showProcessingBox(0, list.count(), modeText);
        clearInactiveData(list, options);
        // The callback prints the number it is handed while the calculation runs, as a sign of
        // progress in the processing box.
        ProcessingResult r = processTensor(list, vectors, axes, magnitudes, options, nT, [](int i) {
            locate(14, 29);
            print(cp437("n°") + numberItem(static_cast<float>(i)));
        });
        tensorModified = false;
        // The scores are moved out, so r.scores must not be read after this; the other members of
        // r are still needed for drawResults.
        scores = std::move(r.scores);
        statistics = r.statistics;
        F = r.F;
        nTRaised = r.nTRaised;
        nTUsed = r.nTUsed;
        drawResults(r.CLw, r.DTw, r.Plen, r.Slen, r.quality);
        std::string label = "Shear: mode" + signedNumberText(static_cast<float>(options.optimisationMode));
        // Each processing adds an entry to the tensor list without asking. This is one reason why
        // run does not process an unmodified tensor again: the same entry would be stored twice.
        int code = appendTensorEntry(shared().dataDirectory, fileName, label, n, nTUsed, fields,
                                     statistics.meanAlpha[0], statistics.meanPhi[0], comment);
        if (code != 0) showErrorDialog(code);
    }

    void drawResults(float CLw, float DTw, float Plen, float Slen, const QualityRank& q) {
        // Must come first, because it clears the screen on which everything below is printed.
        drawFrame();
        setColor(0, 7);
        locate(6, shmaxColumn);
        print(shmaxCell(axes[1], axes[2], magnitudes.R));
        for (int i = 0; i < 3; ++i) {
            locate(16 + i, 1);
            print(cp437(resultRows[i]));
        }
        // The mode number is written over the n of "Fct.n°" in the heading.
        locate(17, 25);
        print(numberText(static_cast<float>(options.optimisationMode)));
        for (int k = 0; k <= 4; ++k) {
            int r = 19 + k;
            locate(r, 1);
            // The row is printed with empty cells first and the values are then written over it.
            // Their columns are absolute, so they have to stay in step with the borders in
            // resultCells.
            print(cp437(resultLabels[k]) + cp437(resultCells));
            auto cell = [&](int column, const std::string& text) {
                locate(r, column);
                print(text);
            };
            cell(14, numberItem(static_cast<float>(statistics.count[k])));
            // F is one value for the whole fit, so the category rows show 0 here.
            cell(20, numberItem(k == 0 ? roundTo(F, 2) : 0));
            cell(31, numberItem(roundTo(statistics.meanAlpha[k], 2)));
            cell(42, numberItem(roundTo(statistics.meanPhi[k], 2)));
            cell(52, numberItem(roundTo(statistics.meanDelta[k], 2)));
            cell(61, numberItem(roundTo(statistics.meanNmag[k], 2)));
            cell(70, numberItem(roundTo(statistics.meanTmag[k], 2)));
        }
        locate(24, 1);
        print(cp437(resultBottom));
        // Row 25 item by item: each label and value at its column, or one column after the text before it
        // when that runs longer (a mean alpha of 144.9 pushes "DTw:" and the rest one column right).
        struct Item {
            int column;
            std::string text;
        };
        // Uses the raised count: with n = 34 and a given nT of 30 the ratio is 34/34 = 1, not
        // 1.13. A count of zero leaves the value blank instead of dividing by it.
        const float ratio = nTUsed != 0 ? roundTo(static_cast<float>(n) / static_cast<float>(nTUsed), 2) : 0;
        const Item items[] = {{1, "n:"},      {3, numberText(static_cast<float>(n))},
                              {7, "n/nT:"},   {12, nTUsed != 0 ? numberText(ratio) : ""},
                              {16, "CLw:"},   {20, numberText(CLw)},
                              {24, "alpha:"}, {30, numberText(roundTo(statistics.meanAlpha[0], 1))},
                              {35, "DTw:"},   {39, numberText(DTw)},
                              {43, "Plen:"},  {48, numberText(roundTo(Plen, 2))},
                              {52, "Slen:"},  {57, numberText(roundTo(Slen, 2))},
                              {61, "QRw:"},   {65, q.QRw},
                              {67, "QRt:"},   {71, q.QRt},
                              {73, "QI"},     {75, numberText(q.QI)}};
        std::string line;
        bool label = true; // labels and values alternate; a value needs a blank before the next label
        for (const Item& item : items) {
            // The length the line must have before this item, worked out for an alpha of 144.9:
            // the value fills columns 30 to 34, the next label needs a blank, so earliest is 35
            // and wins over 35 - 1 = 34. "DTw:" then starts at column 36. Since earliest is at
            // least the present length, resize never cuts text already placed.
            const size_t earliest = line.size() + (label && !line.empty() ? 1 : 0);
            line.resize(std::max(static_cast<size_t>(item.column - 1), earliest), ' ');
            line += item.text;
            label = !label;
        }
        // The row ends at column 80: a longer line would scroll the screen.
        line.resize(80, ' ');
        locate(25, 1);
        print(line);
        // Written over the bottom border of the results table, so the user sees why n/nT does not
        // use the number given.
        if (nTRaised) {
            locate(24, 3);
            print(" nt " + numberText(static_cast<float>(nT)) + " below n: raised to " +
                  numberText(static_cast<float>(nTUsed)) + " ");
        }
    }

    std::string regimeText() { return regimeOfFields(fields); }

    // F5: the report of the last processing; the comment typed stays for the next entries.
    void informationFile() {
        writeInformation(fileName, fields, modeText, list, scores, statistics, options, comment);
    }

    void tensorListMenu() {
        // The first line is the title, the other six are the items. The word in angle brackets is
        // what comes back as chosenText and is passed on as the kind of list, so a change of
        // wording here changes the request.
        std::vector<std::string> lines = {
            "Tensor from already determined ones  ", "List of <ALL> tensors                ",
            "List of tensors from <DIEDER> method ", "List of tensors from <SHEAR> method  ",
            "List of <LABEL>led tensors           ", "Use <PREVIOUS> tensor                ",
            "<EXIT> without selection             "};
        saveScreen("picture.pic");
        // wide enough for the whole title (a box keeps only the last width - 4 characters of it)
        MenuBoxResult menu =
            menuBox({.colours = {3, 0}, .place = {4, 20, 6, 41}, .lines = lines, .itemCount = 6});
        restoreScreen("picture.pic");
        const std::string& kind = menu.chosenText;
        if (menu.escaped() || kind.empty() || kind == "EXIT") return;
        std::string choice;
        int position = 0, initial = 0;
        // PREVIOUS and NEXT are no tensors but requests to show another list, so the call is
        // repeated until it yields a tensor or nothing.
        do {
            readTensorList(shared().dataDirectory, fileName, kind, choice, position, initial);
        } while (choice == "PREVIOUS" || choice == "NEXT");
        restoreScreen("picture.pic");
        if (choice.empty()) return;
        fieldsFromTensorText(choice, fields, false);
        // The tensor text brings axes and ratios but no sigmas. This flag lets the consistency
        // call that follows in run for the same F10 derive them.
        ratiosEdited = true;
        tensorModified = true;
        // The shown results belong to the tensor that was replaced.
        clearResults();
        drawFields();
    }

    // Adds the current tensor to the list under a typed label, with the mean angles of the last
    // processing. run therefore calls it with a tensor that has been processed and not changed
    // since.
    void markTensor() {
        setColor(0, 7);
        locate(13, 30);
        print("<Label:             >");
        // Whatever key ends the label, the tensor is marked.
        std::string label = editField({.row = 13, .column = 37, .width = 6}).text;
        int code = appendTensorEntry(shared().dataDirectory, fileName, "LABEL: " + label, n, nT, fields,
                                     statistics.meanAlpha[0], statistics.meanPhi[0], comment);
        if (code != 0) showErrorDialog(code);
        // This local name hides the member list; here it is the name of the tensor list file for
        // the message.
        const std::string list = tensorListName(fileName);
        noteOnBottomRow(code != 0 ? fileErrorText("cannot write", list, code) : list + ": tensor marked");
        setColor(0, 7);
        // Puts the key line back over the label prompt.
        locate(13, 1);
        print(cp437(frameRows[13]));
    }

    // F2: the ratio menu, the search with its plot, the accept box. Returns the R to use.
    float ratioOptimisation(float R) {
        std::vector<std::string> lines = {
            " Rotational optimisation : R ratio", "<A> : whole range of R values (0.0-1.0) ",
            "<B> : present R value +/- 0.20          ", "<C> : present R value +/- 0.10          "};
        MenuBoxResult chosen =
            menuBox({.colours = {3, 0}, .place = {5, 20, 3, 42}, .lines = lines, .itemCount = 3});
        const std::string& key = chosen.chosenText;
        // Leaving the menu returns R as it came in, which run recognises as no change.
        if (chosen.escaped() || key.size() != 1 || key[0] < 'A' || key[0] > 'C') return R;
        showProcessingBox(2, list.count(), modeText);
        SearchContext ctx = screenSearchContext(list, vectors, options, areaName);
        // The letter becomes the number of the search range: A gives 1, B gives 2, C gives 3.
        SearchResult res = ratioSearch(key[0] - 'A' + 1, axes, R, magnitudes.ratioS3S1, ctx, !ctx.cancelled);
        setColor(15, 1);
        printBox(11, 25,
                 {" ╔═════════════════════════════╗ ", " ║    New ratio R  =           ║ ",
                  " ║    Optim. param.=           ║ ", " ║─────────────────────────────║ "});
        locate(12, 47);
        print(numberItem(roundTo(res.value, 3)));
        locate(13, 47);
        print(numberItem(res.fOptimum));
        // An optimum of 0 stands for a ratio that could not be determined; the box then offers no
        // Accept.
        if (res.fOptimum != 0) {
            printBox(15, 25, {" ║ <Enter>=Accept  <Esc>=Exit  ║ ", " ╚═════════════════════════════╝ "});
        } else {
            printBox(15, 25,
                     {" ║    Ratio R not defined !!   ║ ", " ║        <Esc>=Exit           ║ ",
                      " ╚═════════════════════════════╝ "});
        }
        int answer = 0;
        do
            answer = keyNumberUpper(waitKey());
        while (answer != keyEnter && answer != 'A' && answer != 'X' && answer != keyEsc);
        // Enter and A end the loop above even when the box offers Esc alone, so fOptimum is tested
        // again before the new ratio is taken.
        if (res.fOptimum != 0 && (answer == keyEnter || answer == 'A')) return res.value;
        return R;
    }

    void run() {
        readOptions();
        countActive();
        drawFrame();
        // The start tensor when the list has none to offer: S1 vertical, S2 horizontal towards
        // 090, S3 horizontal towards north. sigma1 stays 100 in either case, because a list entry
        // carries no sigmas, and deriveFromRatios fills in the others.
        fields[1] = "90.000", fields[2] = "00.090", fields[3] = "00.000";
        fields[4] = "100", fields[9] = ".50", fields[10] = "0";
        std::string choice;
        int position = 0, initial = 0;
        readTensorList(shared().dataDirectory, fileName, "LAST", choice, position, initial);
        if (!choice.empty()) fieldsFromTensorText(choice, fields, true);
        deriveFromRatios();
        drawFields();
        field = 1;
        tensorModified = true;
        for (;;) {
            countActive();
            if (n == 0) {
                messageBox(11, 12,
                           {" ╔═════════════════════════════╗ ", " ║      No data selected !     ║ ",
                            " ║─────────────────────────────║ ", " ║   Press a key to continue   ║ ",
                            " ╚═════════════════════════════╝ "});
            }
            drawRow2();

            const FieldPlace& p = fieldPlaces[field];
            EditFieldResult edited = editField({.row = p.row,
                                                .column = p.column,
                                                .width = p.width,
                                                .text = fields[field],
                                                .characters = FieldCharacters::figures});
            const std::string& text = edited.text;
            int key = edited.keyCode;
            int fieldLeft = field;
            // The cursor moves on before the key is handled, so everything below that concerns the
            // edited field has to use fieldLeft.
            field = nextTensorField(field, key);
            // Moving through the table without changing a text leaves the results valid.
            if (text != fields[fieldLeft]) {
                fields[fieldLeft] = typedTensorField(fieldLeft, text);
                tensorModified = true;
                if (fieldLeft <= 6) magnitudesEdited = true;
                if (fieldLeft == 9 || fieldLeft == 10) ratiosEdited = true;
            }
            drawField(fieldLeft);

            bool confirmed = false, markAfter = false;
            if (key == keyF4 || key == keyF5 || key == keyF6 || key == keyF9 ||
                (key == keyAltM && tensorModified)) {
                // The result actions and the mark need results of the tensor shown: processed first.
                if (tensorModified) {
                    if (!confirmComputing()) continue;
                    // The key is turned into Enter so that the tensor takes the normal way through
                    // consistency, prepareTensor and process; confirmed prevents a second
                    // question. Alt+M is remembered and completed at the end of the pass, while
                    // F4, F5, F6 and F9 have to be pressed again.
                    markAfter = key == keyAltM;
                    key = keyEnter;
                    confirmed = true;
                } else if (key == keyF5) {
                    saveScreen("picture.pic");
                    informationFile();
                    restoreScreen("picture.pic");
                    continue;
                } else if (key == keyF6) {
                    saveScreen("picture.pic");
                    listFractures(list, scores, regimeText());
                    restoreScreen("picture.pic");
                    continue;
                } else if (key == keyF4) {
                    ProcessedResults results{fileName, areaName, list,       scores, statistics,
                                             options,  fields,   magnitudes, nTUsed};
                    // A true return means that the shown results no longer hold, so the next
                    // result action asks for processing first.
                    if (resultsMenu(results, list, fctDiff)) tensorModified = true;
                    continue;
                } else if (key == keyF9) {
                    graphicsMenu(
                        {fileName, areaName, list, scores, statistics, options, fields, magnitudes, nTUsed});
                    continue;
                } else if (key != keyAltM) {
                    continue;
                }
            }
            if (key == keyF1) {
                saveScreen("picture.pic");
                helpViewer("Shear.txt", 0);
                restoreScreen("picture.pic");
            } else if (key == keyF7) {
                saveScreen("picture.pic");
                const OptimisationOptions before = options;
                const int nTBefore = nT;
                readOptions();
                restoreScreen("picture.pic");
                countActive();
                drawRow2();
                // Options left as they were keep the results shown.
                if (!sameOptions(before, options) || nT != nTBefore) tensorModified = true;
            } else if (key == keyF10) {
                tensorListMenu();
            } else if (key == keyAltM) {
                // Reached with an unmodified tensor only: for a modified one the key has become
                // Enter above, or the pass has ended.
                markTensor();
            } else if (key == keyAltL) {
                showSecondOpinion(list, fields);
            } else if (key == keyAltC) {
                // Alt+C can be the first key pressed, before any prepareTensor, so the vectors may
                // still have to be built here.
                if (!dataPrepared) vectors = prepareData(list), dataPrepared = true;
                showConfidence(list, vectors, options, fields, fileName);
            } else if (key == keyEsc) {
                return;
            }

            if (!consistency(key, fieldLeft)) {
                messageBox(
                    12, 20,
                    {" ╔═════════════════════════════════════╗ ", " ║      INCORRECT MAGNITUDES  !!!      ║ ",
                     " ║         ( S1 >= S2 >= S3 )          ║ ", " ║       Hit a key to continue         ║ ",
                     " ╚═════════════════════════════════════╝ "});
                continue;
            }
            // F10 is included so that a tensor just taken from the list is orthogonalised at once.
            // The searches need axes and magnitudes that match the present texts.
            if (key == keyEnter || key == keyF2 || key == keyF3 || key == keyF8 || key == keyF10)
                prepareTensor();

            if (key == keyF2 || key == keyF3 || key == keyF8) {
                // Taken after prepareTensor, which has already flagged its own changes, so the
                // comparison below sees what the search did.
                TensorTexts remembered = fields;
                float R = magnitudes.R;
                bool freshExact = false;
                saveScreen("picture.pic");
                if (key == keyF3) {
                    if (manualRotation(fields, fieldLeft, list, vectors, R, magnitudes.ratioS3S1, options,
                                       modeText, areaName)) {
                        // Restored here already, so that the orthogonalisation works over the
                        // table and not over the rotation screen.
                        restoreScreen("picture.pic");
                        orthogonaliseAxes(&fields[0]);
                    }
                } else if (key == keyF8) {
                    std::array<std::string, 4> texts = {"", fields[1], fields[2], fields[3]};
                    ExactTensor found;
                    // The return value is not needed: texts and R change when a result is
                    // accepted, and the comparisons below find that out.
                    automaticOptimisation(list, vectors, options, texts, R, magnitudes.ratioS3S1, modeText,
                                          fileName, areaName, &found);
                    fields[1] = texts[1], fields[2] = texts[2], fields[3] = texts[3];
                    if (found.set) exact = found, freshExact = true;
                } else {
                    R = ratioOptimisation(R);
                }
                restoreScreen("picture.pic");
                // An R that was not replaced is still the same float, so its text in the table is
                // left untouched instead of being rounded again.
                if (R != magnitudes.R) {
                    foldSearchRatio(R, fields);
                    fields[9] = fieldNumber(R, 3);
                    deriveFromRatios();
                }
                // Has to wait until folding and rounding have given the texts their final form; a
                // copy taken earlier would look like an edit to exactInUse, and the unrounded
                // tensor would be dropped at once.
                if (freshExact) exactFields = fields;
                bool changed = false;
                for (int i : {1, 2, 3, 9})
                    changed = changed || fields[i] != remembered[i];
                if (changed) {
                    tensorModified = true;
                    drawFrame();
                    clearResults();
                } else {
                    drawFields();
                }
            }
            // Enter on an unmodified tensor does nothing. The question appears only when
            // processing is due and has not been confirmed in this pass.
            if (key == keyEnter && tensorModified && (confirmed || confirmComputing())) process();
            // The delayed Alt+M: tensorModified is still true if the processing did not take
            // place, and then nothing is marked.
            if (markAfter && !tensorModified) markTensor();
        }
    }
};

} // namespace

// A search may run past the ends of 0-1, where S2 is no longer the middle stress. By the formula
// in the table, S1 = 100, S2 = 125, S3 = 0 give R = 1.25; with the first two axes exchanged the
// same state has R = 100/125 = 0.8.
void foldSearchRatio(float& R, TensorTexts& fields) {
    // The pair is found before R is overwritten, since it depends on the unfolded value. Zero
    // means nothing to exchange; otherwise axes k and k + 1 change places.
    if (int k = ratioFoldPair(R)) {
        R = foldedRatio(R);
        std::swap(fields[k], fields[k + 1]);
    }
}

int nextTensorField(int field, int key) {
    // The 17 is larger than the number of fields, so a page key passes the end of the table from
    // any field and is caught by the limits below.
    int move = key == keyDown ? 1 : key == keyUp ? -1 : key == keyPgUp ? -17 : key == keyPgDn ? 17 : 0;
    if (move == 0) return field;
    field += move;
    if (field < 1) field = 10;
    if (field > 10) field = 1;
    // Field 8 is skipped in the direction of travel: from 7 down to 9, from 9 up to 7.
    if (field == 8) field = move > 0 ? 9 : 7;
    return field;
}

// The two ratios are limited as they are typed: 1.4 in field 9 is stored as "1", and 1 in field 10
// as "0.99". Other fields keep their text.
std::string typedTensorField(int field, const std::string& text) {
    return field == 9 ? ratioFieldInRange(text) : field == 10 ? s3s1FieldInRange(text) : text;
}

void tensorFieldsFromRatios(TensorTexts& fields) {
    StressMagnitudes m;
    m.R = textValue(fields[9]), m.ratioS3S1 = textValue(fields[10]), m.sigma1 = textValue(fields[4]);
    // The ratios give relative sizes only. A sigma1 of zero would make the other sigmas zero too,
    // so 100 is put in, also in the table.
    if (m.sigma1 == 0) {
        m.sigma1 = 100;
        fields[4] = "100";
    }
    // For sigma1 = 100, R = 0.5 and S3/S1 = 0.2: sigma3 = 20, sigma2 = 20 + 0.5 × 80 = 60.
    deriveMagnitudes(m);
    fields[6] = fieldNumber(m.sigma3, 2);
    fields[5] = fieldNumber(m.sigma2, 2);
    fields[7] = fieldNumber(m.mean, 2);
}

// Takes the axes and both ratios out of a list entry's text. The caller has to derive the sigmas
// afterwards. With checks the ratios are also brought into the range that typed ones must keep.
void fieldsFromTensorText(const std::string& tensorText, TensorTexts& fields, bool checks) {
    axisTextsFrom(tensorText, fields);
    fields[9] = trim(tensorTextPart(tensorText, tensorTextRAt, tensorTextRatioWidth));
    fields[10] = trim(tensorTextPart(tensorText, tensorTextPhiAt, tensorTextRatioWidth));
    // The fixed-width cut can include a closing ">" after a short number. The test for an empty
    // text must stay in front, because back() on an empty string is undefined.
    if (!fields[10].empty() && fields[10].back() == '>') fields[10].pop_back();
    if (checks) {
        fields[9] = ratioFieldInRange(fields[9]);
        fields[10] = s3s1FieldInRange(fields[10]);
    }
}

void runOptimisation(const std::string& dataFileName, FaultDataList& list, int initialDataCount,
                     const std::string& areaName) {
    // The session lives for this call alone; the caller's list is worked on directly, not copied.
    ShearProgram program(dataFileName, list, initialDataCount, areaName);
    program.run();
}
