// Boxes from tables of rows: where the rows, the shadow and the padding land on the screen.
#include "support/fixtures.h"
#include "ui/box.h"

using BoxKit = InTempDir;

TEST_F(BoxKit, ShadowedBoxPutsItsShadowRowTwoColumnsInAsWideAsTheTop) {
    setColor(0, 3);
    printShadowedBox(3, 5, {"╔═ A ═╗", "║ x   ║██", "╚═════╝██"});
    EXPECT_EQ(rowSpan(2, 1, 14), std::string(14, ' '));
    EXPECT_EQ(rowSpan(3, 4, 14), " ╔═ A ═╗   ");
    EXPECT_EQ(rowSpan(4, 4, 14), " ║ x   ║██ ");
    EXPECT_EQ(rowSpan(5, 4, 14), " ╚═════╝██ ");
    // the top is 7 columns of multi-byte characters: the shadow counts columns, not bytes
    EXPECT_EQ(rowSpan(6, 4, 14), "   ███████ ");
    for (int c = 7; c <= 13; ++c) {
        const Cell& cell = screenBuffer().at(6, c);
        EXPECT_EQ(cell.fg, 0);
        EXPECT_EQ(cell.bg, 3);
    }
}

TEST_F(BoxKit, ShadowedBoxWithoutRowsDrawsNothing) {
    printShadowedBox(3, 5, {});
    for (int r = 1; r <= 25; ++r)
        EXPECT_EQ(row(r), std::string(80, ' '));
}

TEST(BoxRows, PaddedByColumnsToTheInnerWidth) {
    struct Case {
        std::string made, expected;
    };
    const Case cases[] = {
        {boxRule("╔", "═", "╗", "═ Cone 5° ", 14), " ╔═ Cone 5° ════╗ "},
        {boxRule("╟", "─", "╢", "", 4), " ╟────╢ "},
        {boxRow(" 12°", 6), " ║ 12°  ║ "},
        {boxRow("", 3), " ║   ║ "},
        // a text longer than the box is kept whole, not cut
        {boxRow("abcdef", 4), " ║abcdef║ "},
        {boxRule("╔", "═", "╗", "═ Too long ", 4), " ╔═ Too long ╗ "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.made, c.expected);
}
