// pbo: packs, unpacks, lists, tests and reads PBO archives with velkor.dll, loaded like any
// host loads it.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cat.h"
#include "command_line.h"
#include "entry_time.h"
#include "library.h"
#include "list.h"
#include "pack_command.h"
#include "progress_line.h"
#include "test_archive.h"
#include "text.h"
#include "unpack_command.h"

#ifndef PBO_TOOL_VERSION
// Stands in when the build defines no PBO_TOOL_VERSION. A definition from the build must be a
// string literal too, since Version() hands it to printf for %s.
#define PBO_TOOL_VERSION "unknown"
#endif

namespace {

// A wrong call prints this text alone on standard error. A call for help prints it on standard
// output with kHelp right behind it, so the last line has to keep its line feed.
constexpr const char* kUsage = "usage: pbo pack [OPTION...] FOLDER [DEST | ARCHIVE.pbo | -]\n"
                               "       pbo unpack [OPTION...] ARCHIVE... [DEST] [PATTERN...]\n"
                               "       pbo unpack [OPTION...] ARCHIVE... -d DEST [PATTERN...]\n"
                               "       pbo list [OPTION...] ARCHIVE...\n"
                               "       pbo test [OPTION...] ARCHIVE...\n"
                               "       pbo cat [OPTION...] ARCHIVE ENTRY...\n"
                               "       pbo info | pbo --version | pbo --help\n";

// One line per command and per option, so that each addition is a line of its own.
constexpr const char* kHelp =
    "\n"
    "  pack    FOLDER into DEST/FOLDER.pbo (beside FOLDER without DEST), or into the\n"
    "          archive a DEST ending in .pbo names; an archive already there is kept\n"
    "          as ARCHIVE.bak, and replaced only once the new one is whole\n"
    "  unpack  each ARCHIVE into DEST/NAME (beside the ARCHIVE without DEST), which must\n"
    "          not hold files yet; with PATTERNs only the entries they match, deleting\n"
    "          nothing else. The first operand and each after it ending in .pbo are the\n"
    "          archives; without -d the next is DEST, unless it has a wildcard or names\n"
    "          an entry or a folder of entries: then it is the first PATTERN\n"
    "  list    the header texts, each entry's method, sizes, time (UTC) and name, and\n"
    "          whether the archive's hash matches\n"
    "  test    check every entry's data and the archive's hash; write nothing\n"
    "  cat     write the entries' data to standard output\n"
    "  info    the library's information text\n"
    "\n"
    "Options go before the command or anywhere after it; short ones bundle (-fq):\n"
    "  -C DIR        (every command) work as if started in DIR\n"
    "  --compress    (pack) compress, storing a file whose block is not smaller\n"
    "  --mtime WHEN  (pack) every entry's time: @SECONDS or a UTC date and time\n"
    "                (2024-05-01, 2024-05-01T12:00:00Z); without it an entry's time is\n"
    "                at most SOURCE_DATE_EPOCH's, when that is set\n"
    "  --header KEY=VALUE  (pack) a header text over the folder's (repeatable);\n"
    "                --prefix P is --header prefix=P\n"
    "  --prefix P    (pack) the archive's prefix\n"
    "  -o ARCHIVE    (pack) the archive to write\n"
    "  --no-backup   (pack) keep no ARCHIVE.bak\n"
    "  --exclude PATTERN  (pack, repeatable) leave out the files and folders PATTERN\n"
    "                matches; more PATTERNs, one a line, in the tree's .pboignore (#\n"
    "                starts a comment), which is itself never packed\n"
    "  --include-vcs (pack) pack version control (.git .svn .hg .bzr CVS/ and their\n"
    "                ignore files) and leftovers (*~ .*.swp .*.swo #*# .#* .DS_Store\n"
    "                Thumbs.db desktop.ini) too; without it they are left out\n"
    "  -h, --dereference  (pack) follow links to files and folders; a folder already\n"
    "                on the path is left out\n"
    "  -d DEST       (unpack) the folder to unpack into; every other operand is a PATTERN\n"
    "  -f, --force   (unpack) replace a DEST/NAME that holds files, if the archive is whole\n"
    "  -q            (pack, unpack, list, test) no progress line\n"
    "  -v            (pack, unpack) name each entry written\n"
    "                (pack: and what it leaves out, and why)\n"
    "  --json        (list) list as one JSON array\n"
    "  --            end of the options\n"
    "\n"
    "An ARCHIVE of - is standard input, unpacked into DEST itself; - as pack's DEST or\n"
    "-o is standard output.\n"
    "Patterns and entry names: * and ? as wildcards, / and \\ alike, case not counted;\n"
    "a folder's name takes everything under it.\n"
    "Exclude patterns: * within one level, ** any number of levels, ? one character;\n"
    "without a / before their end they match a name at any level, else the path from\n"
    "the tree's root; ending in /, folders only.\n"
    "Exit status: 0 done, 1 failed, 2 done with warnings (test: the archive is damaged).\n";

// An empty problem, as for a call with no arguments, prints the usage text alone. The result is
// the exit status for failure, so callers return it directly.
int Usage(const std::string& problem) {
    if (!problem.empty()) cli::Say(problem);
    std::fputs(kUsage, stderr);
    return 1;
}

// --header KEY=VALUE: a pair the header can hold and its folder form keep.
std::string ReadHeader(const std::string& text, std::pair<std::string, std::string>& pair) {
    // The first = splits the text, so a value may hold more of them: "a=b=c" gives the key "a" and
    // the value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return "--header takes KEY=VALUE, not " + text;
    // The pair is filled before the checks below, so after a problem it may hold half a header.
    // The caller returns on a problem without using it.
    pair = {text.substr(0, equals), text.substr(equals + 1)};
    if (pair.first.empty()) return "--header needs a KEY before the =: " + text;
    if (pair.second.empty()) return "--header needs a VALUE after the =: " + text;
    // The whole text is searched, which covers the key and the value in one check.
    if (text.find_first_of("\r\n") != std::string::npos) return "--header cannot hold a line break";
    return "";
}

// What pack's options and SOURCE_DATE_EPOCH ask of the archive's bytes: the entries' times
// and the header texts. The problem with them, if any.
std::string ReadPackBytes(const cli::CommandLine& line, cli::PackRequest& request) {
    // --mtime wins: when it is given, SOURCE_DATE_EPOCH is not even read, so a bad value there
    // does no harm. A variable set to the empty string counts as not set.
    if (line.Has("--mtime")) {
        const std::string& when = line.Value("--mtime");
        request.entryTime = cli::ParseWhen(when);
        if (!request.entryTime)
            return "--mtime needs @SECONDS or a UTC date and time such as "
                   "2024-05-01T12:00:00Z, between 1901-12-13 and 2038-01-19: " +
                   when;
    } else if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        // This is an upper bound kept apart from entryTime, which sets one time for every entry.
        request.latestTime = cli::ParseEpoch(epoch);
        if (!request.latestTime)
            return std::string("SOURCE_DATE_EPOCH needs a count of seconds up to 2038-01-19: ") +
                   epoch;
    }
    for (const std::string& text : line.Values("--header")) {
        std::pair<std::string, std::string> pair;
        if (std::string problem = ReadHeader(text, pair); !problem.empty()) return problem;
        // This relies on Run having stored --prefix in the request before the call. The key is
        // compared exactly, so "Prefix" is not taken for the prefix here.
        if (pair.first == "prefix" && request.prefix)
            return "--prefix and --header prefix=... both set the prefix; give one of them";
        request.headers.push_back(std::move(pair));
    }
    return "";
}

// The tool's own version is printed before the library is loaded, so it still appears when loading
// fails and the status is 1.
int Version() {
    std::printf("pbo %s\n", PBO_TOOL_VERSION);
    std::optional<cli::Library> library = cli::Library::Load();
    if (!library) return 1;
    std::string info = library->Info();
    if (info.empty()) return 1;
    // The library's version is the second line of its information text.
    std::size_t start = info.find('\n');
    // A missing second line feed leaves end at npos, and the count below is then so large that
    // substr stops at the end of the text. For "A\nB\nC", start is 1 and end is 3, so substr(2, 1)
    // gives "B". A text of one line is taken whole.
    std::size_t end = start == std::string::npos ? start : info.find('\n', start + 1);
    std::string line = start == std::string::npos ? info : info.substr(start + 1, end - start - 1);
    std::printf("velkor.dll %s\n", line.c_str());
    return 0;
}

// A new command goes in here, in kEvery below and in a branch of Run. Run treats a command that
// none of its branches takes as pack.
constexpr const char* kCommands[] = {"pack", "unpack", "list", "test", "cat", "info"};
// The same six names as kCommands, in the form the option rows use: one string with spaces between
// the names.
constexpr const char* kEvery = "pack unpack list test cat info";

using cli::Takes;

// Every option, one row each: its short and long name, whether it takes a value, and the
// commands it belongs to ("" for the line without a command).
constexpr cli::OptionRow kOptions[] = {
    {"-h", "--help", Takes::nothing, ""},
    {nullptr, "--version", Takes::nothing, ""},
    {nullptr, "--help", Takes::nothing, kEvery},
    {"-C", nullptr, Takes::values, kEvery},
    {"-q", nullptr, Takes::nothing, "pack unpack list test"},
    {"-v", nullptr, Takes::nothing, "pack unpack"},
    {nullptr, "--compress", Takes::nothing, "pack"},
    {nullptr, "--prefix", Takes::value, "pack"},
    {"-o", nullptr, Takes::value, "pack"},
    {nullptr, "--no-backup", Takes::nothing, "pack"},
    {nullptr, "--mtime", Takes::value, "pack"},
    {nullptr, "--header", Takes::values, "pack"},
    {nullptr, "--exclude", Takes::values, "pack"},
    {nullptr, "--include-vcs", Takes::nothing, "pack"},
    {"-h", "--dereference", Takes::nothing, "pack"},
    {"-f", "--force", Takes::nothing, "unpack"},
    {"-d", nullptr, Takes::value, "unpack"},
    {nullptr, "--json", Takes::nothing, "list"},
};

// -C DIR: the tool works as if started in DIR, each one read against the one before.
bool ChangeFolders(const cli::CommandLine& line) {
    if (!line.Has("-C")) return true;
    for (const std::string& folder : line.Values("-C")) {
        std::error_code error;
        // The change holds for the whole process, so relative operands are read from the new
        // folder afterwards. "-C a -C b" ends in a/b, while an absolute DIR drops what came before
        // it. The overload with an error code reports a failure without throwing.
        std::filesystem::current_path(folder, error);
        if (error) {
            cli::Say("cannot change to folder " + folder + ": " + error.message());
            return false;
        }
    }
    return true;
}

// Turns the arguments into one command's exit status. Help and version come first, then the parsed
// line is checked, then -C and -q take effect, and only then does the command run.
int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("");
    const std::string& first = args[0];
    // Checked before parsing because "help" is not in kCommands and -h has a second meaning: as
    // the first argument it asks for help, after pack it is --dereference.
    if (first == "--help" || first == "-h" || first == "help") {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    if (first == "--version")
        return args.size() == 1 ? Version() : Usage("wrong arguments for --version");

    cli::CommandLine line = cli::ParseCommandLine(args, kCommands, kOptions);
    if (!line.error.empty()) return Usage(line.error);
    if (line.Has("--help")) {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    // Reached only when --version is not the first argument, since that case has already returned
    // above.
    if (line.Has("--version")) return Version();
    if (line.command.empty()) return Usage("no command given");
    const std::string& command = line.command;
    if (line.Has("-q") && line.Has("-v")) return Usage("-q and -v cannot go together");
    // This has to come before any command opens its operands, or relative paths would be read
    // against the folder the tool was started in.
    if (!ChangeFolders(line)) return 1;
    if (line.Has("-q")) cli::SetProgressShown(false);
    const std::vector<std::string>& operands = line.operands;
    std::size_t count = operands.size();
    auto wrong = [&] { return Usage("wrong arguments for " + command); };

    if (command == "list")
        return count >= 1 ? cli::ListArchives(operands, line.Has("--json")) : wrong();
    if (command == "test") return count >= 1 ? cli::TestArchives(operands) : wrong();
    if (command == "cat") {
        if (count < 2) return wrong();
        // The first operand is the archive and the rest are entries. The count check above ensures
        // there is at least one entry.
        return cli::CatEntries(operands[0], {operands.begin() + 1, operands.end()});
    }

    if (command == "info") {
        if (count != 0) return wrong();
        std::optional<cli::Library> library = cli::Library::Load();
        if (!library) return 1;
        std::string info = library->Info();
        // Info() returns an empty text after saying itself that the export is missing, so nothing
        // is added here.
        if (info.empty()) return 1;
        std::printf("%s\n", info.c_str());
        return 0;
    }
    if (command == "unpack") {
        if (count < 1) return wrong();
        std::optional<cli::Library> library = cli::Library::Load();
        if (!library) return 1;
        cli::UnpackRequest request;
        // The operands go over unsorted: telling archives, DEST and patterns apart is left to
        // UnpackCommand. The destination is set only when -d is given.
        request.operands = operands;
        if (line.Has("-d")) request.destination = line.Value("-d");
        request.verbose = line.Has("-v");
        request.force = line.Has("--force");
        // The library is a local of this branch, so velkor.dll stays loaded until the command has
        // returned and is closed after that.
        return cli::UnpackCommand(request, *library);
    }
    // pack
    if (count < 1 || count > 2) return wrong();
    // DEST and -o both name where the archive goes, so giving both is refused instead of letting
    // one win.
    if (count == 2 && line.Has("-o")) return Usage("pack takes DEST or -o ARCHIVE, not both");
    cli::PackRequest request;
    request.folder = operands[0];
    request.destination = count == 2 ? operands[1] : "";
    if (line.Has("-o")) request.archive = line.Value("-o");
    // Set only when the option is given, so that ReadPackBytes can tell a given prefix from none.
    // It must stay ahead of that call.
    if (line.Has("--prefix")) request.prefix = line.Value("--prefix");
    request.compress = line.Has("--compress");
    request.verbose = line.Has("-v");
    request.backup = !line.Has("--no-backup");
    request.excludes = line.Values("--exclude");
    request.includeVcs = line.Has("--include-vcs");
    request.dereference = line.Has("--dereference");
    // Bad times and headers are found before the library is loaded, so they end as usage errors
    // with nothing packed.
    if (std::string problem = ReadPackBytes(line, request); !problem.empty()) return Usage(problem);
    std::optional<cli::Library> library = cli::Library::Load();
    if (!library) return 1;
    return cli::PackCommand(request, *library);
}

// A command whose output did not all reach standard output has failed, whatever it did.
int WithOutputChecked(int status) {
    // An earlier write may have failed while the flush below succeeds. Clearing errno keeps an
    // unrelated old error from being given as the reason; the message then names none.
    errno = 0;
    // Both tests are needed: fflush reports data still in the buffer, ferror a write that failed
    // earlier. A failure turns any status into 1, even the 2 for warnings.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    // Saved at once, because the calls that follow may change errno.
    int error = errno;
    std::clearerr(stdout);
    cli::Say(std::string("cannot write to standard output") +
             (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return WithOutputChecked(Run(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand first or the general
        // one would take it and say the library's own text for it.
        cli::Say("not enough memory");
    } catch (const std::exception& error) {
        cli::Say(error.what());
    }
    // Both handlers end here, so an exception gives the same exit status as an ordinary failure.
    return 1;
}
