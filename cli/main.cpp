// pbo: packs, unpacks, lists, tests and reads PBO archives with velkor.dll, loaded like any
// host loads it.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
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
#define PBO_TOOL_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "usage: pbo pack [--compress] [--prefix P] [-o ARCHIVE] [--no-backup] [-q|-v] FOLDER [DEST]\n"
    "                [--mtime WHEN] [--header KEY=VALUE]...\n"
    "                [--exclude PATTERN]... [--include-vcs] [-h|--dereference]\n"
    "       pbo unpack [-f] [-q|-v] ARCHIVE [DEST] [PATTERN...]\n"
    "       pbo list [--json] ARCHIVE...\n"
    "       pbo test ARCHIVE...\n"
    "       pbo cat ARCHIVE ENTRY...\n"
    "       pbo info | pbo --version | pbo --help\n";

constexpr const char* kHelp =
    "\n"
    "  pack    FOLDER into DEST/FOLDER.pbo (beside FOLDER without DEST); an archive\n"
    "          already there is kept as ARCHIVE.bak, and replaced only once the new one\n"
    "          is whole\n"
    "  unpack  ARCHIVE into DEST/NAME (beside ARCHIVE without DEST), which must not hold\n"
    "          files yet; with PATTERNs only the entries they match, deleting nothing else\n"
    "  list    the header texts, each entry's method, sizes, time (UTC) and name, and\n"
    "          whether the archive's hash matches\n"
    "  test    check every entry's data and the archive's hash; write nothing\n"
    "  cat     write the entries' data to standard output\n"
    "  info    the library's information text\n"
    "\n"
    "  --compress  compress, storing a file      -o ARCHIVE  the archive to write\n"
    "              whose block is not smaller\n"
    "  --no-backup keep no ARCHIVE.bak           -f, --force replace a DEST/NAME that holds\n"
    "                                                        files, if the archive is whole\n"
    "  --prefix P  the archive's prefix          --json      list as one JSON array\n"
    "  -q          no progress line              -v          name each entry written\n"
    "  --          end of the options\n"
    "  --mtime WHEN      every entry's time: @SECONDS or a UTC date and time\n"
    "                    (2024-05-01, 2024-05-01T12:00:00Z); without it an entry's time\n"
    "                    is at most SOURCE_DATE_EPOCH's, when that is set\n"
    "  --header KEY=VALUE  a header text over the folder's (repeatable); --prefix P is\n"
    "                    --header prefix=P\n"
    "\n"
    "  --exclude PATTERN  (pack, repeatable) leave out the files and folders PATTERN\n"
    "              matches; more PATTERNs, one a line, in the tree's .pboignore (# starts\n"
    "              a comment), which is itself never packed\n"
    "  --include-vcs      (pack) pack version control (.git .svn .hg .bzr CVS/ and their\n"
    "              ignore files) and leftovers (*~ .*.swp .*.swo #*# .#* .DS_Store\n"
    "              Thumbs.db desktop.ini) too; without it they are left out\n"
    "  -h, --dereference  (pack) follow links to files and folders; a folder already\n"
    "              on the path is left out\n"
    "  -v names what pack leaves out, and why.\n"
    "Exclude patterns: * within one level, ** any number of levels, ? one character;\n"
    "without a / before their end they match a name at any level, else the path from\n"
    "the tree's root; ending in /, folders only.\n"
    "\n"
    "Patterns and entry names: * and ? as wildcards, / and \\ alike, case not counted.\n"
    "Exit status: 0 done, 1 failed, 2 done with warnings (test: the archive is damaged).\n";

int Usage(const std::string& problem) {
    if (!problem.empty()) cli::Say(problem);
    std::fputs(kUsage, stderr);
    return 1;
}

// --header KEY=VALUE: a pair the header can hold and its folder form keep.
std::string ReadHeader(const std::string& text, std::pair<std::string, std::string>& pair) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return "--header takes KEY=VALUE, not " + text;
    pair = {text.substr(0, equals), text.substr(equals + 1)};
    if (pair.first.empty()) return "--header needs a KEY before the =: " + text;
    if (pair.second.empty()) return "--header needs a VALUE after the =: " + text;
    if (text.find_first_of("\r\n") != std::string::npos) return "--header cannot hold a line break";
    return "";
}

// What pack's options and SOURCE_DATE_EPOCH ask of the archive's bytes: the entries' times
// and the header texts. The problem with them, if any.
std::string ReadPackBytes(const cli::CommandLine& line, cli::PackRequest& request) {
    if (line.Has("--mtime")) {
        const std::string& when = line.Value("--mtime");
        request.entryTime = cli::ParseWhen(when);
        if (!request.entryTime)
            return "--mtime needs @SECONDS or a UTC date and time such as "
                   "2024-05-01T12:00:00Z, between 1901-12-13 and 2038-01-19: " +
                   when;
    } else if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        request.latestTime = cli::ParseEpoch(epoch);
        if (!request.latestTime)
            return std::string("SOURCE_DATE_EPOCH needs a count of seconds up to 2038-01-19: ") +
                   epoch;
    }
    for (const std::string& text : line.Values("--header")) {
        std::pair<std::string, std::string> pair;
        if (std::string problem = ReadHeader(text, pair); !problem.empty()) return problem;
        if (pair.first == "prefix" && request.prefix)
            return "--prefix and --header prefix=... both set the prefix; give one of them";
        request.headers.push_back(std::move(pair));
    }
    return "";
}

bool IsCommand(const std::string& name) {
    for (const char* command : {"pack", "unpack", "list", "test", "cat", "info"})
        if (name == command) return true;
    return false;
}

int Version() {
    std::printf("pbo %s\n", PBO_TOOL_VERSION);
    std::optional<cli::Library> library = cli::Library::Load();
    if (!library) return 1;
    std::string info = library->Info();
    if (info.empty()) return 1;
    // The library's version is the second line of its information text.
    std::size_t start = info.find('\n');
    std::size_t end = start == std::string::npos ? start : info.find('\n', start + 1);
    std::string line = start == std::string::npos ? info : info.substr(start + 1, end - start - 1);
    std::printf("velkor.dll %s\n", line.c_str());
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    if (command == "--version")
        return args.size() == 1 ? Version() : Usage("wrong arguments for --version");
    if (!IsCommand(command)) return Usage("unknown command: " + command);

    static constexpr cli::OptionSpec kOptions[] = {{"--compress", false},
                                                   {"--prefix", true},
                                                   {"-o", true},
                                                   {"-q", false},
                                                   {"-v", false},
                                                   {"--json", false},
                                                   {"--help", false},
                                                   {"-h", false},
                                                   {"--no-backup", false},
                                                   {"--force", false},
                                                   {"-f", false},
                                                   {"--mtime", true},
                                                   {"--header", true, true},
                                                   {"--exclude", true, true},
                                                   {"--include-vcs", false},
                                                   {"--dereference", false}};
    std::vector<std::string> rest(args.begin() + 1, args.end());
    cli::CommandLine line = cli::ParseCommandLine(rest, kOptions);
    if (!line.error.empty()) return Usage(line.error);
    // After a command, -h is pack's --dereference, and another command's wrong option.
    if (line.Has("--help")) {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    // Each command takes only its own options.
    std::vector<std::string> allowed;
    if (command == "pack") allowed = {"--compress", "--prefix", "-o", "-q", "-v", "--no-backup"};
    if (command == "pack") allowed.insert(allowed.end(), {"--mtime", "--header"});
    if (command == "pack") allowed.insert(allowed.end(), {"--exclude", "--include-vcs"});
    if (command == "pack") allowed.insert(allowed.end(), {"--dereference", "-h"});
    if (command == "unpack") allowed = {"-q", "-v", "--force", "-f"};
    if (command == "list") allowed = {"--json"};
    if (command == "list" || command == "test") allowed.push_back("-q");
    for (const auto& [name, value] : line.options) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            return Usage("option " + name + " is not one of " + command + "'s");
    }
    if (line.Has("-q") && line.Has("-v")) return Usage("-q and -v cannot go together");
    if (line.Has("-q")) cli::SetProgressShown(false);
    const std::vector<std::string>& operands = line.operands;
    std::size_t count = operands.size();
    auto wrong = [&] { return Usage("wrong arguments for " + command); };

    if (command == "list")
        return count >= 1 ? cli::ListArchives(operands, line.Has("--json")) : wrong();
    if (command == "test") return count >= 1 ? cli::TestArchives(operands) : wrong();
    if (command == "cat") {
        if (count < 2) return wrong();
        return cli::CatEntries(operands[0], {operands.begin() + 1, operands.end()});
    }

    if (command == "info") {
        if (count != 0) return wrong();
        std::optional<cli::Library> library = cli::Library::Load();
        if (!library) return 1;
        std::string info = library->Info();
        if (info.empty()) return 1;
        std::printf("%s\n", info.c_str());
        return 0;
    }
    if (command == "unpack") {
        if (count < 1) return wrong();
        std::optional<cli::Library> library = cli::Library::Load();
        if (!library) return 1;
        cli::UnpackRequest request{
            operands[0],
            count > 1 ? operands[1] : "",
            {operands.begin() + std::min<std::size_t>(count, 2), operands.end()},
            line.Has("-v"),
            line.Has("--force") || line.Has("-f")};
        return cli::UnpackCommand(request, *library);
    }
    // pack
    if (count < 1 || count > 2) return wrong();
    if (count == 2 && line.Has("-o")) return Usage("pack takes DEST or -o ARCHIVE, not both");
    cli::PackRequest request;
    request.folder = operands[0];
    request.destination = count == 2 ? operands[1] : "";
    if (line.Has("-o")) request.archive = line.Value("-o");
    if (line.Has("--prefix")) request.prefix = line.Value("--prefix");
    request.compress = line.Has("--compress");
    request.verbose = line.Has("-v");
    request.backup = !line.Has("--no-backup");
    request.excludes = line.Values("--exclude");
    request.includeVcs = line.Has("--include-vcs");
    request.dereference = line.Has("--dereference") || line.Has("-h");
    if (std::string problem = ReadPackBytes(line, request); !problem.empty()) return Usage(problem);
    std::optional<cli::Library> library = cli::Library::Load();
    if (!library) return 1;
    return cli::PackCommand(request, *library);
}

// A command whose output did not all reach standard output has failed, whatever it did.
int WithOutputChecked(int status) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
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
        cli::Say("not enough memory");
    } catch (const std::exception& error) {
        cli::Say(error.what());
    }
    return 1;
}
