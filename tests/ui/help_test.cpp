#include "support/fixtures.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "geometry/common.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "ui/help.h"
#include "ui/menubox.h"

namespace fs = std::filesystem;

namespace {
void helpFile(const std::string& name, const std::string& text) {
    fs::create_directories("Help");
    writeBytes("Help/" + name, text);
}

void fillScreen() {
    setColor(2, 0);
    for (int r = 1; r <= 25; ++r) {
        locate(r, 1);
        print(std::string(80, '.'));
    }
}

std::string screenText() {
    std::string all;
    for (int r = 1; r <= 25; ++r)
        all += rowText(r);
    return all;
}

// The help box title sits on row 1; its text is centred in the frame.
bool titleShows(const std::string& title) {
    return row(1).find(" " + title + " ") != std::string::npos;
}
} // namespace

using HelpTest = InTempDir;

TEST_F(HelpTest, PageSplitsLinesAndEndsWithEmptyItem) {
    helpFile("three.txt", "Title line\r\nfirst\r\nsecond\r\n");
    HelpPage page;
    ASSERT_TRUE(loadHelpPage("three.txt", 0, page));
    EXPECT_EQ(page.itemCount, 3);
    ASSERT_EQ(page.lines.size(), 4u);
    EXPECT_EQ(page.lines[0], "Title line");
    EXPECT_EQ(page.lines[1], "first");
    EXPECT_EQ(page.lines[2], "second");
    EXPECT_EQ(page.lines[3], "");

    // 150 characters: 71, 71 and 8; a continuation loses its leading blanks.
    helpFile("long.txt", "T\n" + std::string(150, 'a') + "\n" + std::string(71, 'b') + "    cc\n");
    ASSERT_TRUE(loadHelpPage("long.txt", 0, page));
    ASSERT_EQ(page.itemCount, 6);
    EXPECT_EQ(page.lines[1], std::string(71, 'a'));
    EXPECT_EQ(page.lines[2], std::string(71, 'a'));
    EXPECT_EQ(page.lines[3], std::string(8, 'a'));
    EXPECT_EQ(page.lines[4], std::string(71, 'b'));
    EXPECT_EQ(page.lines[5], "cc");
    EXPECT_EQ(page.lines[6], "");
}

TEST_F(HelpTest, PageStopsAtMaxLines) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    helpFile("big.txt", text);
    HelpPage page;
    ASSERT_TRUE(loadHelpPage("big.txt", 100, page));
    EXPECT_EQ(page.itemCount, 100);
    EXPECT_EQ(page.lines[99], "line 99");
    ASSERT_TRUE(loadHelpPage("big.txt", 0, page));
    EXPECT_EQ(page.itemCount, 200);
    // The limit also holds inside one long line.
    helpFile("wide.txt", "T\n" + std::string(71 * 10, 'w') + "\n");
    ASSERT_TRUE(loadHelpPage("wide.txt", 4, page));
    EXPECT_EQ(page.itemCount, 4);
}

TEST_F(HelpTest, AwkwardTextShowsInsideTheBox) {
    std::string text = "Odd\tTitle\r\n\tindented\r\nbin\x01\x02\x1b[2Jary \xff\xfe bytes\r\n" +
                       std::string(500, 'z') + "\r\nno final newline";
    helpFile("odd.txt", text);
    HelpPage page;
    ASSERT_TRUE(loadHelpPage("odd.txt", 0, page));
    EXPECT_EQ(page.lines[0], "Odd     Title");
    EXPECT_EQ(page.lines[1], "        indented");
    EXPECT_EQ(page.lines[2], "bin   [2Jary \xff\xfe bytes");
    EXPECT_EQ(page.lines.back(), "");
    EXPECT_EQ(page.lines[page.itemCount], "");
    EXPECT_EQ(page.lines[page.itemCount - 1], "no final newline");
    for (const auto& l : page.lines)
        EXPECT_LE(l.size(), 71u);

    fillScreen();
    useHeadless("{End}");
    EXPECT_THROW(helpViewer("odd.txt", 0), KeysExhausted);
    // Box: columns 1-78 with the shadow to column 80, rows 1-24; row 25 untouched.
    EXPECT_EQ(rowSpan(25, 1, 80), std::string(80, '.'));
    EXPECT_EQ(rowSpan(2, 76, 76), "║");
    for (int r = 2; r <= 21; ++r)
        EXPECT_EQ(rowSpan(r, 76, 76), "║") << r;
}

TEST_F(HelpTest, MissingHelpFileShowsError103AndNothingElse) {
    fillScreen();
    std::string before = screenText();
    HeadlessBackend& b = useHeadless("");
    EXPECT_THROW(helpViewer("nothere.txt", 0), KeysExhausted); // waiting on the error box
    EXPECT_EQ(rowSpan(13, 23, 49), " Help file not available ! ");
    EXPECT_EQ(b.beeps, 1);

    programState().fileNotOpened = false;
    fillScreen();
    useHeadless("x");
    helpViewer("nothere.txt", 0);
    EXPECT_TRUE(programState().fileNotOpened);
    EXPECT_EQ(screenText(), before);

    HelpPage page;
    useHeadless("x");
    EXPECT_FALSE(loadHelpPage("nothere.txt", 0, page));
}

class HelpTree : public InTempDir {
  protected:
    void SetUp() override {
        InTempDir::SetUp();
        helpFile("MAIN.txt", "Main page\r\nplain text line\r\nsee the <REFERENCES>\r\nand <Deeper> pages\r\n"
                             "a <MISSING> topic\r\n<EXIT>\r\n");
        helpFile("REFERENC.txt", "Reference list\r\nAuthor, year\r\n");
        helpFile("Deeper.txt", "Level two\r\ngo to <THIRD>\r\n");
        helpFile("third.TXT", "Level three\r\ngo to <FOURTH>\r\n");
        helpFile("FOURTH.txt", "Level four\r\nback to <THIRD>\r\n");
    }
};

TEST_F(HelpTree, TopicOpensItsFileAndEscReturns) {
    std::string before;
    // Down to the <REFERENCES> line, Enter: REFERENC.txt shows.
    useHeadless("{Down}{Enter}");
    EXPECT_THROW(helpViewer("MAIN.txt", 0), KeysExhausted);
    EXPECT_TRUE(titleShows("Reference list")) << row(1);
    EXPECT_EQ(rowSpan(2, 4, 15), "Author, year");

    // Esc there: the first text again, on its previous line (row 3 = item 2).
    useHeadless("{Down}{Enter}{Esc}");
    EXPECT_THROW(helpViewer("MAIN.txt", 0), KeysExhausted);
    EXPECT_TRUE(titleShows("Main page")) << row(1);
    EXPECT_EQ(screenBuffer().at(3, 4).bg, 3); // highlighted
    EXPECT_EQ(rowSpan(3, 4, 23), "see the <REFERENCES>");

    // Esc at the first level leaves and restores the screen.
    fillScreen();
    before = screenText();
    useHeadless("{Down}{Enter}{Esc}{Esc}");
    helpViewer("MAIN.txt", 0);
    EXPECT_EQ(screenText(), before);
}

TEST_F(HelpTree, PlainLinesAndExitAndMissingTopics) {
    fillScreen();
    std::string before = screenText();
    // Enter on a plain line does nothing; <EXIT> leaves.
    useHeadless("{Enter}{End}{Up}{Enter}");
    helpViewer("MAIN.txt", 0);
    EXPECT_EQ(screenText(), before);
    // A missing topic: error 103, then the same page again.
    programState().fileNotOpened = false;
    useHeadless("{Down}{Down}{Down}{Enter}x");
    EXPECT_THROW(helpViewer("MAIN.txt", 0), KeysExhausted);
    EXPECT_TRUE(programState().fileNotOpened);
    EXPECT_TRUE(titleShows("Main page")) << row(1);
}

TEST_F(HelpTree, FourthLevelOpensNoFurtherTopic) {
    // MAIN -> Deeper -> third -> FOURTH; Enter on <THIRD> in FOURTH returns to level three.
    useHeadless("{Down}{Down}{Enter}{Enter}{Enter}{Enter}");
    EXPECT_THROW(helpViewer("MAIN.txt", 0), KeysExhausted);
    EXPECT_TRUE(titleShows("Level three")) << row(1);
    EXPECT_EQ(screenBuffer().at(2, 4).bg, 3); // on its previous line, "go to <FOURTH>"
    // Esc in four goes back to three, from three to two, from two to the main page on its line.
    useHeadless("{Down}{Down}{Enter}{Enter}{Enter}{Esc}{Esc}");
    EXPECT_THROW(helpViewer("MAIN.txt", 0), KeysExhausted);
    EXPECT_TRUE(titleShows("Level two")) << row(1);
    useHeadless("{Down}{Down}{Enter}{Enter}{Enter}{Esc}{Esc}{Esc}");
    EXPECT_THROW(helpViewer("MAIN.txt", 0), KeysExhausted);
    EXPECT_TRUE(titleShows("Main page")) << row(1);
    EXPECT_EQ(screenBuffer().at(4, 4).bg, 3);
}

TEST_F(HelpTest, HelpMenuReturnsToLastChoice) {
    helpFile("READ-ME.txt", "Read me\r\nfirst things\r\n");
    std::string before;
    // Item 11 is "<READ-ME> first": End, Up, Enter; Esc in the text shows the menu again.
    useHeadless("{End}{Up}{Enter}{Esc}");
    EXPECT_THROW(helpMenu(), KeysExhausted);
    EXPECT_NE(row(3).find(" Help Options for KESTRA program "), std::string::npos) << row(3);
    EXPECT_EQ(rowSpan(14, 13, 27), "<READ-ME> first");
    EXPECT_EQ(screenBuffer().at(14, 13).bg, 3);
    EXPECT_EQ(rowSpan(15, 13, 49), "<WhatsNew> in the last KESTRA version");
    EXPECT_EQ(rowSpan(4, 13, 23), "<EXIT> help");

    fillScreen();
    before = screenText();
    useHeadless("{End}{Up}{Enter}{Esc}{Home}{Enter}");
    helpMenu();
    EXPECT_EQ(screenText(), before);
}

TEST_F(HelpTest, ConfirmReplace) {
    fs::create_directories("out");
    // A new file: "Y", and nothing is made; the writer makes the file.
    useHeadless("");
    EXPECT_EQ(confirmReplace("out/", "NEW.DAT"), "Y");
    EXPECT_FALSE(fs::exists("out/NEW.DAT"));
    // Empty: "Y" without asking.
    writeBytes("out/new.dat", "");
    EXPECT_EQ(confirmReplace("out/", "NEW.DAT"), "Y");
    // A link to nothing: refused, and no file appears where it points.
    fs::create_symlink("gone.dat", "out/LINK.DAT");
    useHeadless("x");
    EXPECT_EQ(confirmReplace("out/", "LINK.DAT"), "N");
    EXPECT_FALSE(fs::exists("out/gone.dat"));
    programState().fileNotOpened = false;

    writeBytes("out/FULL.DAT", "data\r\n");
    struct Case {
        const char* keys;
        const char* answer;
    } cases[] = {{"{Enter}", "N"}, {"{Down}{Enter}", "Y"}, {"{Esc}", ""}, {"r", "Y"},
                 {"R", "Y"},       {"{Down}c", "N"},       {"C", "N"},    {"x{Esc}", ""}};
    for (const auto& c : cases) {
        useHeadless(c.keys);
        EXPECT_EQ(confirmReplace("out/", "full.dat"), c.answer) << c.keys;
        EXPECT_EQ(fileBytes("out/FULL.DAT"), "data\r\n");
    }
    useHeadless("");
    EXPECT_THROW(confirmReplace("out/", "FULL.DAT"), KeysExhausted);
    EXPECT_NE(row(13).find(" File already exists "), std::string::npos) << row(13);
    EXPECT_EQ(rowSpan(14, 25, 37), "  <C>: Cancel");

    // A folder that does not exist: the error box, the flag, and "N".
    useHeadless("x");
    EXPECT_EQ(confirmReplace("nowhere/", "A.DAT"), "N");
    EXPECT_TRUE(programState().fileNotOpened);
    EXPECT_FALSE(fs::exists("nowhere"));
}

// Every help text the program names, and every topic reachable from the help index, ships with it.
TEST(ShippedHelp, IndexTopicsAndNamedFilesExist) {
    const fs::path help = fs::path(KESTRA_SOURCE_DIR) / "share" / "kestra" / "Help";
    auto find = [&](const std::string& name) { return resolveFileName((help / name).string()); };
    std::vector<std::string> pending = {"programs.txt", "whatsnew.txt", "Default.txt", "format.txt",
                                        "Path.txt",     "Shear.txt",    "Dieder.txt",  "Rotation.txt"};
    for (const char* topic : {"INTRODUCTION", "STRUCTURE", "FILE", "DEFAULT", "DATA-BASE", "GRAPHICS",
                              "PROGRAMS", "REFERENCES", "APPLICATIONS", "READ-ME", "WhatsNew"})
        pending.push_back(topicFileName(topic));
    std::set<std::string> seen;
    while (!pending.empty()) {
        std::string name = pending.back();
        pending.pop_back();
        std::string path = find(name);
        if (!seen.insert(upperCase(fs::path(path).filename().string())).second) continue;
        std::string bytes;
        ASSERT_EQ(readFileBytes(path, bytes), 0) << "missing help text " << name;
        EXPECT_FALSE(bytes.empty()) << name;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << name << " needs CR LF";
            }
        EXPECT_TRUE(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n") << name;
        const auto lines = splitLines(bytes);
        // The help menu opens its pages with a limit of 100 lines: a longer text would lose its end there.
        EXPECT_LE(lines.size(), 100u) << name;
        for (const auto& line : lines) {
            EXPECT_LE(line.size(), 71u) << name << ": " << line;
            if (line.find('<') != std::string::npos) {
                std::string topic = menuItemKey(line);
                if (upperCase(topic) != "EXIT") pending.push_back(topicFileName(topic));
            }
        }
    }
}

// Every help text a screen opens by name (F1) ships with it, whatever letter case the code spells it in.
TEST(ShippedHelp, EveryFileTheScreensOpenExists) {
    const fs::path root = fs::path(KESTRA_SOURCE_DIR);
    std::set<std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // helpViewer("name" ...: the literal after the call's parenthesis and any blanks
        for (size_t at = code.find("helpViewer("); at != std::string::npos;
             at = code.find("helpViewer(", at + 1)) {
            size_t open = code.find_first_not_of(" \t\n", at + 11);
            if (open == std::string::npos || code[open] != '"') continue;
            size_t close = code.find('"', open + 1);
            if (close != std::string::npos) named.insert(code.substr(open + 1, close - open - 1));
        }
    }
    // The screens' help keys are found at all: SHEAR, DIEDER, Rotation, the file dialog, the settings.
    for (const char* known : {"Shear.txt", "Dieder.txt", "Rotation.txt", "Path.txt", "Default.txt"})
        EXPECT_TRUE(named.count(known)) << known;
    const fs::path help = root / "share" / "kestra" / "Help";
    for (const std::string& name : named) {
        std::string bytes;
        EXPECT_EQ(readFileBytes(resolveFileName((help / name).string()), bytes), 0)
            << "missing help text " << name;
        EXPECT_FALSE(bytes.empty()) << name;
    }
}

TEST_F(HelpTest, ConfirmReplaceOfAFifoAnswersNoWithoutWaitingOnIt) {
    ASSERT_EQ(mkfifo("SITE.BAK", 0644), 0);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(2); // a hang ends the child, and the test fails
        useHeadless(" ");
        bool refused = confirmReplace("", "SITE.BAK") == "N" && programState().fileNotOpened;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
