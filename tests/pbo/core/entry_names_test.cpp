#include <gtest/gtest.h>

#include "pbo/core/entry_names.h"

using namespace pbo;

namespace {

struct PatternCase {
    const char* pattern;
    const char* name;
    bool within;  // Star::withinLevel
    bool crosses; // Star::crossesLevels
};

TEST(EntryNames, StarsWithinAndAcrossLevels) {
    const PatternCase cases[] = {
        // One "*" stays in its level; across levels (the unpack's patterns) it does not.
        {"*.o", "a.o", true, true},
        {"*.o", "sub\\a.o", false, true},
        {"sub/*", "sub\\a", true, true},
        {"sub/*", "sub\\deep\\a", false, true},
        {"?", "\\", false, true},
        // "**" as a level: any number of them, none included, at the start or in the middle;
        // at the end, what lies below the levels before it, not they themselves.
        {"**/a.o", "a.o", true, false},
        {"**/a.o", "x\\y\\a.o", true, true},
        {"**/a.o", "x\\ya.o", false, false},
        {"sub/**", "sub\\x\\y", true, true},
        {"sub/**", "sub", false, false},
        {"sub/**", "subway\\x", false, false},
        {"a/**/b", "a\\b", true, false},
        {"a/**/b", "a\\x\\y\\b", true, true},
        {"a/**/b", "a\\x\\y\\c", false, false},
        // A later level that fails sends "**" one level further, not back to the start.
        {"**/x/*.c", "x\\y\\x\\m.c", true, true},
        {"**/x/**/x/*.c", "x\\x\\q\\x\\m.c", true, true},
        {"**/x/**/x/*.c", "x\\m.c", false, false},
        // "**" inside a level is one "*"; separators alike, case not counted.
        {"a**b", "aXb", true, true},
        {"a**b", "a\\b", false, true},
        {"SUB\\*.TXT", "sub/readme.txt", true, true},
        {"**", "any\\depth\\at\\all", true, true},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(MatchesPattern(c.pattern, c.name, Star::withinLevel), c.within)
            << c.pattern << " ~ " << c.name;
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.crosses) << c.pattern << " ~ " << c.name;
    }
}

// Many stars against a long name that almost matches: each level's run and the levels' own
// run take linear steps, so this returns at once rather than after exponential backtracking.
TEST(EntryNames, ManyStarsStayLinear) {
    std::string name, pattern;
    for (int i = 0; i < 200; ++i) {
        name += "aaaaaaaaaa\\";
        pattern += "**/a*a*a*/";
    }
    name += "b";
    pattern += "c";
    EXPECT_FALSE(MatchesPattern(pattern, name, Star::withinLevel));
    EXPECT_FALSE(MatchesPattern(pattern, name));
}

} // namespace
