// The embedding tool on small lists: how types and names are written into the table, and
// the list mistakes it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/scratch.h"

namespace {

struct EmbedRun {
    int status;
    std::string output; // the generated source
    std::string errors;
};

EmbedRun Embed(const Scratch& scratch, const std::string& list, const std::string& defines = "") {
    WriteText(scratch / "data.bin", "abc");
    WriteText(scratch / "list", list);
    const std::string command = std::string(EMBED_TOOL) + " " + scratch / "list" + " " +
                                scratch / "out.cpp" + " " + scratch / "out.d" + " Register " +
                                defines + " 2>" + scratch / "errors";
    const int status = std::system(command.c_str());
    return {status, ReadText(scratch / "out.cpp"), ReadText(scratch / "errors")};
}

TEST(EmbedTool, WritesWellKnownAndNumberedTypesAndNames) {
    Scratch scratch;
    const EmbedRun run = Embed(scratch,
                               "// comment line\n"
                               "\n"
                               "BITMAP 104 data.bin\n"
                               "ICON MAINICON data.bin\r\n"
                               "CURSOR #7 data.bin\n"
                               "DIALOG MAIN_WINDOW data.bin\n"
                               "RCDATA1 PATCH1 data.bin\n"
                               "10 #0012 data.bin\n"
                               "DLL velkor ${LIB}\n",
                               "-DLIB=data.bin");
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const char* row :
         {"{\"#2\", \"#104\",", "{\"#14\", \"MAINICON\",", "{\"#12\", \"#7\",",
          "{\"#5\", \"MAIN_WINDOW\",", "{\"RCDATA1\", \"PATCH1\",", "{\"#10\", \"#12\","})
        EXPECT_NE(run.output.find(row), std::string::npos) << row;
    // A value given with -D names the file; the sizes are the file's.
    EXPECT_NE(run.output.find("{\"DLL\", \"velkor\","), std::string::npos);
    EXPECT_NE(run.output.find(", 3},"), std::string::npos);
    EXPECT_NE(run.output.find("RegisterProgramResources(kTable, 7)"), std::string::npos);
}

TEST(EmbedTool, RefusesListMistakes) {
    const struct {
        const char* list;
        const char* message;
        const char* defines = "";
    } cases[] = {
        {"BITMAP 104\n", "expected TYPE NAME FILE"},
        {"BITMAP 104 data.bin extra\n", "expected TYPE NAME FILE"},
        {"BITMAP 104 missing.bin\n", "cannot read"},
        {"DLL velkor ${UNSET}\n", "no value given for ${UNSET}"},
        {"DLL velkor ${LIB}\n", "${LIB} names no file", "-DLIB="},
        {"RCDATA1 PATCH1 data.bin\nrcdata1 Patch1 data.bin\n", "listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        Scratch scratch;
        const EmbedRun run = Embed(scratch, c.list, c.defines);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

} // namespace
