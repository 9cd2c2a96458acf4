/*
 * Checks how the texts of a header extension, a flat list of keys and values, become two editable
 * files and are read back. FormatHeaderFiles and ParseHeaderFiles are tried as a round trip, then
 * the parser alone on hand-written input with its error messages. The last tests cover SetPrefix
 * and SetHeaderText, which edit such a list in place. All are driven by small literal lists.
 */
#include "pbo/core/header_files.h"

#include <gtest/gtest.h>

using namespace pbo;

using Texts = std::vector<std::string>;

// Texts to the folder's files and back: every text in its order, or refused as a whole.
TEST(HeaderFiles, KeepEveryTextInOrderOrRefuse) {
    struct Case {
        const char* what;
        Texts texts;
        std::optional<std::string> prefix, header; // both nothing: refused
    };
    // A header line splits at its first "=", so "version=a=b" is safe, while a key or a lone text
    // holding "=" would come back as a different pair and is refused. The prefix gets its own file
    // only as the first pair, since the parser puts it first, and only without outer blanks, since
    // the parser trims them; otherwise it stays a header line.
    const Case cases[] = {
        {"no texts", {}, std::nullopt, ""},
        {"prefix alone",
         {"prefix", "x\\mod\\addons\\main"},
         "x\\mod\\addons\\main\n",
         std::nullopt},
        {"prefix and more",
         {"prefix", "x\\m", "product", "My Mod", "version", "a=b"},
         "x\\m\n",
         "product=My Mod\nversion=a=b\n"},
        {"prefix not first",
         {"product", "P", "prefix", "x"},
         std::nullopt,
         "product=P\nprefix=x\n"},
        {"prefix with blanks", {"prefix", " x "}, std::nullopt, "prefix= x \n"},
        {"a lone last text", {"a", "b", "lone"}, std::nullopt, "a=b\nlone\n"},
        {"key with =", {"k=x", "v"}, std::nullopt, std::nullopt},
        {"lone text with =", {"a", "b", "c=d"}, std::nullopt, std::nullopt},
        {"line break", {"k", "two\nlines"}, std::nullopt, std::nullopt},
        {"carriage return in the prefix", {"prefix", "x\r"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<HeaderFiles> files = FormatHeaderFiles(c.texts);
        // An empty header string still counts as a file, so the "no texts" case is not taken for a
        // refusal.
        if (!c.prefix && !c.header) {
            EXPECT_FALSE(files);
            continue;
        }
        ASSERT_TRUE(files);
        EXPECT_EQ(files->prefix, c.prefix);
        EXPECT_EQ(files->header, c.header);
        ParsedHeader back = ParseHeaderFiles(*files);
        EXPECT_EQ(back.problem, "");
        EXPECT_EQ(back.texts, c.texts);
    }
}

// Files as people write them: line ends of either kind, blanks around the prefix.
TEST(HeaderFiles, ReadHandWrittenFiles) {
    struct Case {
        const char* what;
        HeaderFiles files;
        Texts texts;
        std::string problem;
    };
    // Slashes in the prefix turn into backslashes: "x/mod" gives "x\mod". The second byte-order
    // mark is a separate literal because the "a" after it would otherwise be read as part of the
    // hex escape. Strings with a zero byte carry their length, or they would end at that byte.
    const Case cases[] = {
        {"prefix trimmed", {"  x\\mod\\main \r\n", {}}, {"prefix", "x\\mod\\main"}, ""},
        {"prefix without line end", {"x\\y", {}}, {"prefix", "x\\y"}, ""},
        {"a second line", {"x\nsecond\n", {}}, {}, "$PBOPREFIX$ holds more than one line"},
        {"a second line after CR", {"x\rsecond", {}}, {}, "$PBOPREFIX$ holds more than one line"},
        {"blank lines around", {"\r\n\n x/mod \r\r\n", {}}, {"prefix", "x\\mod"}, ""},
        {"byte-order marks dropped",
         {"\xEF\xBB\xBFx", "\xEF\xBB\xBF"
                           "a=1"},
         {"prefix", "x", "a", "1"},
         ""},
        {"CR ends a header line", {{}, "a=1\rb=2\r"}, {"a", "1", "b", "2"}, ""},
        {"blank prefix gives no pair", {" \n", {}}, {}, ""},
        {"header lines", {{}, "a=1\r\n\r\nb=2"}, {"a", "1", "b", "2"}, ""},
        {"prefix then header", {"p\n", "a=1\n"}, {"prefix", "p", "a", "1"}, ""},
        {"empty value", {{}, "a=1\nb=\n"}, {}, "$PBOHEADER$ line 2 gives an empty text"},
        {"empty key", {{}, "=v\n"}, {}, "$PBOHEADER$ line 1 gives an empty text"},
        {"zero byte", {{}, std::string("a=\0b", 4)}, {}, "$PBOHEADER$ line 1 holds a zero byte"},
        {"zero byte in prefix", {std::string("x\0", 2), {}}, {}, "$PBOPREFIX$ holds a zero byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParsedHeader parsed = ParseHeaderFiles(c.files);
        EXPECT_EQ(parsed.problem, c.problem);
        // Once a problem is reported, the texts are left unchecked; only the message counts.
        if (c.problem.empty()) {
            EXPECT_EQ(parsed.texts, c.texts);
        }
    }
}

// An existing prefix keeps its place, here the second pair. A new one goes to the front, the only
// position from which FormatHeaderFiles writes it to the prefix file.
TEST(HeaderFiles, SetPrefixReplacesTheFirstPairOrLeads) {
    Texts texts = {"product", "P", "prefix", "old"};
    SetPrefix(texts, "new");
    EXPECT_EQ(texts, (Texts{"product", "P", "prefix", "new"}));
    Texts none = {"product", "P"};
    SetPrefix(none, "x");
    EXPECT_EQ(none, (Texts{"prefix", "x", "product", "P"}));
}

TEST(HeaderFiles, SetHeaderTextReplacesAddsAndDropsLaterPairsOfTheKey) {
    struct Case {
        const char* what;
        Texts texts;
        std::string key, value;
        Texts expected;
    };
    // Keys sit at even positions. In {"a", "v", "v", "1"} the "v" at position 1 is a value, so the
    // match is at position 2 and "1" is replaced. A new pair goes in before a lone last text,
    // because after it "lone" would become a key with "b" as its value. A new prefix leads, as
    // with SetPrefix.
    const Case cases[] = {
        {"replaced in place",
         {"prefix", "p", "version", "1", "product", "P"},
         "version",
         "2",
         {"prefix", "p", "version", "2", "product", "P"}},
        {"added at the end", {"prefix", "p"}, "version", "2", {"prefix", "p", "version", "2"}},
        {"to no texts", {}, "version", "2", {"version", "2"}},
        {"later pairs of the key go",
         {"v", "1", "x", "y", "v", "3"},
         "v",
         "2",
         {"v", "2", "x", "y"}},
        {"before a last text without a partner",
         {"a", "1", "lone"},
         "b",
         "2",
         {"a", "1", "b", "2", "lone"}},
        {"a value is never taken for a key", {"a", "v", "v", "1"}, "v", "2", {"a", "v", "v", "2"}},
        {"prefix leads", {"product", "P"}, "prefix", "x", {"prefix", "x", "product", "P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetHeaderText changes the list it is given, and the cases are const, so each runs on a
        // copy.
        Texts texts = c.texts;
        SetHeaderText(texts, c.key, c.value);
        EXPECT_EQ(texts, c.expected);
    }
}
