// Reading lines the way "wininit.ini" may have been written by any editor, and
// writing them back with CR LF.
#include "TextLines.h"

#include <gtest/gtest.h>

namespace renovex {
namespace {

TEST(RenovexTextLines, SplitsAtEveryKindOfLineBreak) {
    using namespace std::string_literals;
    const struct {
        std::string Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"x\0y\r\nz"s, {"x\0y"s, "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.Text), c.Lines) << testing::PrintToString(c.Text);
}

TEST(RenovexTextLines, JoinsWithCrLfAfterEveryLine) {
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({"[rename]", "", "a=b"}), "[rename]\r\n\r\na=b\r\n");
    const std::vector<std::string> lines = {"x", "", "y"};
    EXPECT_EQ(SplitLines(JoinLines(lines)), lines);
}

} // namespace
} // namespace renovex
