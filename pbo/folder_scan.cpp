#include "pbo/folder_tree.h"

#include "pbo/files.h"
#include "pbo/operations.h"

namespace pbo {
namespace {

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    unsigned yearOfEra = unsigned(year - era * 400);
    unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + int64_t(dayOfEra) - 719468;
}

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned dayOfEra = unsigned(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned mp = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {int64_t(yearOfEra) + era * 400 + (month <= 2), month, day};
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool IsLink(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A listing handle that is closed on every path.
struct Listing {
    WIN32_FIND_DATAA data{}; // before handle: FindFirstFileA fills it
    HANDLE handle;

    explicit Listing(const std::string& folder)
        : handle(FindFirstFileA(JoinPath(folder, "*.*").c_str(), &data)) {}
    ~Listing() {
        if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool Open() const { return handle != INVALID_HANDLE_VALUE; }
    bool Next() { return FindNextFileA(handle, &data) != FALSE; }
};

void RemoveLink(const std::string& path) {
    if (!DeleteFileA(path.c_str())) RemoveDirectoryA(path.c_str());
}

void DeleteContents(const std::string& folder) {
    Listing listing(folder);
    if (!listing.Open()) return;
    do {
        const WIN32_FIND_DATAA& entry = listing.data;
        if (IsDots(entry.cFileName)) continue;
        std::string path = JoinPath(folder, entry.cFileName);
        DWORD attributes = entry.dwFileAttributes;
        if (IsLink(attributes)) {
            RemoveLink(path);
        } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteContents(path);
            RemoveDirectoryA(path.c_str());
        } else {
            if (attributes != FILE_ATTRIBUTE_ARCHIVE)
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_ARCHIVE);
            DeleteFileA(path.c_str());
        }
    } while (listing.Next());
}

struct Walk {
    std::size_t rootLength;
    std::size_t limit;
    const LeftOutFile* leaveOut;
    FolderScan scan;
};

// Only an empty file of the left-out file's name is opened to be told apart from it.
bool IsLeftOut(const Walk& walk, const WIN32_FIND_DATAA& entry, const std::string& path) {
    if (!walk.leaveOut || entry.nFileSizeHigh != 0 || entry.nFileSizeLow != 0 ||
        walk.leaveOut->name != entry.cFileName)
        return false;
    FileHandle file = OpenForReading(path);
    std::optional<FileIdentity> identity = file.IsOpen() ? IdentityOf(file.Get()) : std::nullopt;
    return identity == walk.leaveOut->identity;
}

void Scan(Walk& walk, const std::string& folder) {
    Listing listing(folder);
    if (!listing.Open()) return;
    do {
        const WIN32_FIND_DATAA& entry = listing.data;
        if (IsDots(entry.cFileName) || IsLink(entry.dwFileAttributes)) continue;
        std::string path = JoinPath(folder, entry.cFileName);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Scan(walk, path);
            if (walk.scan.tooMany) return;
            continue;
        }
        if (IsLeftOut(walk, entry, path)) continue;
        if (walk.scan.files.size() == walk.limit) {
            walk.scan.tooMany = true;
            return;
        }
        ScannedFile file;
        file.name = path.substr(walk.rootLength, kMaxPathLength);
        file.size = uint64_t(entry.nFileSizeHigh) << 32 | entry.nFileSizeLow;
        file.lastWrite = entry.ftLastWriteTime;
        walk.scan.files.push_back(std::move(file));
    } while (listing.Next());
}

} // namespace

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || IsSeparator(folder.back())) return folder + name;
    return folder + "\\" + name;
}

std::string CutPath(std::string path) {
    if (path.size() > kMaxPathLength) path.resize(kMaxPathLength);
    return path;
}

std::size_t LastNameStart(const std::string& path) {
    std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? 0 : cut + 1;
}

bool IsExistingFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFolder(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void DeleteFolderTree(const std::string& folder) {
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (IsLink(attributes)) {
        RemoveLink(folder);
        return;
    }
    DeleteContents(folder);
    RemoveDirectoryA(folder.c_str());
}

std::string ResolvedPath(const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) return {};
    std::string resolved(kMaxPathLength + 1, '\0');
    DWORD length = GetFinalPathNameByHandleA(file.Get(), resolved.data(), DWORD(resolved.size()),
                                             FILE_NAME_NORMALIZED);
    if (length >= resolved.size()) {
        resolved.resize(length);
        length = GetFinalPathNameByHandleA(file.Get(), resolved.data(), DWORD(resolved.size()),
                                           FILE_NAME_NORMALIZED);
    }
    resolved.resize(length < resolved.size() ? length : 0);
    return resolved;
}

std::optional<FileIdentity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

FolderScan ScanFolder(const std::string& folder, std::size_t limit, const LeftOutFile* leaveOut) {
    // Names start after the folder and its separator; a root ("/") brings its own.
    Walk walk{JoinPath(folder, "").size(), limit, leaveOut, {}};
    Scan(walk, folder);
    return std::move(walk.scan);
}

LONG StandardBias() {
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    return info.Bias;
}

int32_t FileTimeToPboTime(const FILETIME& time, LONG bias) {
    FILETIME local{};
    SYSTEMTIME fields{};
    FileTimeToLocalFileTime(&time, &local);
    FileTimeToSystemTime(&local, &fields);
    int64_t seconds = DaysFromCivil(fields.wYear, fields.wMonth, fields.wDay) * 86400 +
                      fields.wHour * 3600 + fields.wMinute * 60 + fields.wSecond;
    return int32_t(uint32_t(seconds + int64_t(bias) * 60));
}

std::optional<FILETIME> PboTimeToFileTime(int32_t timeStamp, LONG bias) {
    int64_t local = int64_t(timeStamp) - int64_t(bias) * 60;
    int64_t days = FloorDiv(local, 86400);
    int64_t secondOfDay = local - days * 86400;
    CivilDate date = CivilFromDays(days);
    if (date.year < 1980 || date.year > 2107) return std::nullopt;
    WORD dosDate = WORD((date.year - 1980) << 9 | date.month << 5 | date.day);
    WORD dosTime =
        WORD((secondOfDay / 3600) << 11 | (secondOfDay / 60 % 60) << 5 | (secondOfDay % 60) / 2);
    FILETIME localTime{};
    FILETIME utc{};
    if (!DosDateTimeToFileTime(dosDate, dosTime, &localTime) ||
        !LocalFileTimeToFileTime(&localTime, &utc))
        return std::nullopt;
    return utc;
}

} // namespace pbo
