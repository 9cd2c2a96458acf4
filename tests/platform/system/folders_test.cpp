// The temporary and system folders, and their refusals.
#include "support/scratch.h"

#include "win32.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points one environment variable elsewhere for a test.
class Environment {
  public:
    // Keeps the name as a bare pointer, so it must outlive the object; the tests pass literals. A
    // null value unsets the variable instead of setting it to an empty text.
    Environment(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable changes, since setenv or unsetenv may
        // invalidate what getenv returned.
        if (const char* old = std::getenv(name)) previous_ = old, hadPrevious_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        if (hadPrevious_)
            setenv(name_, previous_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string previous_;
    // Tells a variable that was set but empty from one that was not set; previous_ is empty in
    // both cases.
    bool hadPrevious_ = false;
};

// Returns "" both when the call fails with 0 and when the path does not fit. In the latter case
// the call gives the size needed, which is at least the buffer's size.
std::string TempPath() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    return length && length < sizeof buffer ? std::string(buffer, length) : "";
}

TEST(Folders, TempPathIsPrivateAndCreated) {
    Scratch s;
    const std::string uid = std::to_string(geteuid());
    {
        // Scratch reads TMPDIR itself, so it is made before these two change the environment. With
        // the runtime folder unset, the path must come from TMPDIR and carry the user's number, as
        // in "brannock-1000/".
        Environment runtime("XDG_RUNTIME_DIR", nullptr);
        Environment tmp("TMPDIR", s.path.c_str());
        EXPECT_EQ(TempPath(), s / ("brannock-" + uid + "/"));
        struct stat info;
        // lstat looks at the entry itself, so a link to a private folder would not pass the mode
        // check.
        ASSERT_EQ(lstat((s / ("brannock-" + uid)).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    {
        // The value ends in "/" on purpose: the result must still have a single slash before
        // "brannock".
        Environment runtime("XDG_RUNTIME_DIR", (s.path + "/").c_str());
        EXPECT_EQ(TempPath(), s / "brannock/");

        // The size convention: too small gives the size needed with its zero.
        const DWORD length = static_cast<DWORD>((s / "brannock/").size());
        char small[4];
        EXPECT_EQ(GetTempPathA(sizeof small, small), length + 1);
        EXPECT_EQ(GetTempPathA(0, nullptr), length + 1);
        // The smallest size that fits: the path plus its zero. Success then returns the length
        // without that zero.
        std::string exact(length + 1, '?');
        EXPECT_EQ(GetTempPathA(length + 1, exact.data()), length);
    }
}

TEST(Folders, TempPathRefusesWhatOthersCouldReach) {
    // Unset before the loop makes its scratch folders, which therefore lie under /tmp.
    Environment tmp("TMPDIR", nullptr);
    const struct Case {
        const char* what;
        void (*make)(const std::string& folder, const std::string& elsewhere);
    } cases[] = {
        {"a link",
         [](const std::string& f, const std::string& e) { symlink(e.c_str(), f.c_str()); }},
        {"open to all",
         [](const std::string& f, const std::string&) {
             mkdir(f.c_str(), 0700);
             // mkdir's mode is cut down by the umask, while chmod's is not, so the open mode is
             // set exactly.
             chmod(f.c_str(), 0777);
         }},
        {"readable by the group",
         [](const std::string& f, const std::string&) {
             mkdir(f.c_str(), 0700);
             chmod(f.c_str(), 0750);
         }},
        {"a file", [](const std::string& f, const std::string&) { WriteText(f, "x"); }},
        {"another user's",
         [](const std::string& f, const std::string&) {
             mkdir(f.c_str(), 0700);
             if (chown(f.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) != 0)
                 rmdir(f.c_str()); // cannot hand it over: leaves a folder that is made anew
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s;
        // The link's target is a private folder of the same user, so only the link itself gives
        // cause for refusal.
        ASSERT_EQ(mkdir((s / "elsewhere").c_str(), 0700), 0);
        Environment runtime("XDG_RUNTIME_DIR", s.path.c_str());
        c.make(s / "brannock", s / "elsewhere");
        struct stat info;
        // Handing a folder over usually needs privileges. Where it failed, the folder is gone and
        // there is nothing to refuse, so the case is skipped.
        if (std::string(c.what) == "another user's" && stat((s / "brannock").c_str(), &info) != 0)
            continue;
        char buffer[MAX_PATH];
        EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 0u);
    }
}

TEST(Folders, SystemDirectoryIsMadeWithItsParents) {
    Scratch s;
    {
        // "data" does not exist yet, so one call has to make three levels: data, brannock and
        // system.
        Environment data("XDG_DATA_HOME", (s / "data").c_str());
        char buffer[MAX_PATH + 1];
        const UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, length), s / "data/brannock/system");
        struct stat info;
        EXPECT_EQ(stat(buffer, &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(GetSystemDirectoryA(buffer, 3), length + 1);
    }
    {
        Environment data("XDG_DATA_HOME", nullptr);
        Environment home("HOME", s.path.c_str());
        char buffer[MAX_PATH + 1];
        const UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, length), s / ".local/share/brannock/system");
    }
    {
        // A file standing where a folder must be.
        WriteText(s / "blocked", "x");
        // No folder can be made below a plain file, so the call must report failure with 0.
        Environment data("XDG_DATA_HOME", (s / "blocked").c_str());
        char buffer[MAX_PATH + 1];
        EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 0u);
    }
}

} // namespace
