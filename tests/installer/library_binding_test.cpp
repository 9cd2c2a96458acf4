// Loading the library for one call: the boxes for a missing library and a missing export,
// the low-byte result, and the library released after the call.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install_session.h"
#include "installer/library_binding.h"
#include "installer/work_area.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using namespace installer;

namespace {

struct Call {
    bool unpack;
    std::string first, second;
    bool result = true;
};

void RunCall(void* context) {
    Call& c = *static_cast<Call*>(context);
    c.result = c.unpack ? UnpackArchive(nullptr, c.first.c_str(), c.second.c_str())
                        : PackFolder(nullptr, c.first.c_str(), c.second.c_str());
}

bool StillLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(LibraryBinding, ShowsWhatIsMissingAndReleasesTheLibrary) {
    struct Case {
        const char* what;
        const char* library; // copied to the system folder as velkor.dll; null: no file
        bool unpack;
        const char* box; // the binding's box, or null for none
    } cases[] = {
        {"no library file", nullptr, true, "DLL not found : velkor.dll"},
        {"a damaged library file", "damaged", false, "DLL not found : velkor.dll"},
        {"a library without _PackPbo", FAKE_LIBRARY, false, "Function not found : _PackPbo"},
        // Its _DecompressPbo returns 0x100: the low byte 0 is a failure.
        {"a result whose low byte is 0", FAKE_LIBRARY, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        const RecordedFolders saved = Folders();
        std::snprintf(Folders().system, sizeof Folders().system, "%s", scratch.path.c_str());
        const std::string library = scratch / "velkor.dll";
        if (c.library && std::string(c.library) == "damaged")
            WriteText(library, std::string("\x7f"
                                           "ELF not really a library",
                                           26));
        else if (c.library)
            fs::copy_file(c.library, library);

        Call call{c.unpack, scratch / "in.pbo", scratch / "out"};
        const std::vector<MessageBoxSeen> boxes = AnswerBoxesDuring(RunCall, &call);
        Folders() = saved;

        EXPECT_FALSE(call.result);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Error");
            EXPECT_EQ(boxes[0].text, c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        if (c.library) {
            EXPECT_FALSE(StillLoaded(library));
        }
    }
}

} // namespace
