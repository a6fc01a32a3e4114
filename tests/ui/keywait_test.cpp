/*
 * Feeds key scripts to waitForKey and waitForChoice and compares the returned strings. A script
 * with no accepted key ends in KeysExhausted, which stands for a wait that would go on.
 */
#include "support/fixtures.h"

#include "platform/keys.h"
#include "ui/keywait.h"

using KeyWaitTest = InTempDir;

TEST_F(KeyWaitTest, WaitForKeyMapsEnterEscAndUpperCases) {
    struct Case {
        const char* script;
        std::string expected;
    } cases[] = {{"a", "A"}, {"{Enter}", "DEF"}, {"{Esc}", "X"}, {"7", "7"}, {"{F3}", keyText(keyF3)}};
    for (const auto& c : cases) {
        useHeadless(c.script);
        EXPECT_EQ(waitForKey(), c.expected) << c.script;
    }
}

TEST_F(KeyWaitTest, WaitForChoiceIgnoresOtherKeysAndFillsEmptyKeys) {
    struct Case {
        const char* script;
        std::string expected;
    } cases[] = {{"qy", "Y"},    {"an", "N"}, {"{Enter}", "Y"},
                 {"{Esc}", "X"}, {"zx", "X"}, {"{F1}{Down}y", "Y"}};
    for (const auto& c : cases) {
        useHeadless(c.script);
        // Declared anew for each case because the call writes "X" into the empty k3 and k4; that
        // filling is what lets "{Esc}" and "zx" return "X".
        std::string d = "Y", k2 = "N", k3, k4;
        EXPECT_EQ(waitForChoice(d, k2, k3, k4), c.expected) << c.script;
        EXPECT_EQ(k3, "X");
        EXPECT_EQ(k4, "X");
        EXPECT_EQ(k2, "N");
    }
    // Only ignored keys: the wait does not return (the script runs out).
    useHeadless("abc");
    std::string d = "Y", k2 = "N", k3, k4;
    EXPECT_THROW(waitForChoice(d, k2, k3, k4), KeysExhausted);
}
