#include "install_command.h"

#include <cstddef>
#include <cstring>
#include <optional>

#include "installer/work_area.h"
#include "library_binding.h"
#include "paths/path_rules.h"
#include "paths/unpack_folder.h"
#include "resources/resource_ids.h"
#include "texts.h"

namespace installer {

const char* const kTargetArchives[] = {"Brannock_Scripts.pbo"};
const size_t kTargetArchiveCount = sizeof kTargetArchives / sizeof kTargetArchives[0];

namespace {

using resources::main_window::kPercentLabel;
using resources::main_window::kStatusLabel;

// The library takes at most this many characters of the archive's path.
constexpr size_t kLibraryPathLimit = 255;

bool g_running = false;

// Marks a run for its whole length, on every path out of it.
struct RunGuard {
    RunGuard() { g_running = true; }
    ~RunGuard() { g_running = false; }
};

void SetStatus(HWND window, const std::string& text) {
    SendMessageA(GetDlgItem(window, kStatusLabel), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(text.c_str()));
}

void ShowError(HWND window, const std::string& text) {
    ShowErrorBox(window, texts::kErrorCaption, text.c_str(), resources::kErrorBoxIcon);
}

// The numbered box; for a target its name, then the cause when one is given.
void ShowPatchError(HWND window, int code, const char* archive, const std::string& cause = {}) {
    std::string text = std::string(texts::kPatchFailed) + texts::kErrorCode + std::to_string(code);
    if (archive) text += std::string(texts::kNotPatched) + archive;
    ShowError(window, text + cause);
}

// The name under which packing into the chosen file's folder would replace the chosen file
// itself, or nothing. Packing writes `archive` and first moves a file there to `archive` +
// ".bak", deleting the backup before. So the chosen file would be lost when it is that backup,
// or, chosen under another name, the archive: told by identity, whatever names or links lead
// to it. A chosen file named as the archive is what the sequence moves to the backup.
std::optional<std::string> ReplacedName(const std::string& chosen, const std::string& archive) {
    const std::optional<paths::FileIdentity> identity = paths::IdentityAt(chosen);
    if (!identity) return std::nullopt;
    const std::string backup = archive + ".bak";
    if (paths::IdentityAt(backup) == identity) return backup.substr(paths::LastNameStart(backup));
    if (chosen != archive && paths::IdentityAt(archive) == identity)
        return archive.substr(paths::LastNameStart(archive));
    return std::nullopt;
}

// One target: choose, unpack, copy the replacement files over it, pack, delete its folder.
void PatchTarget(HWND window, const std::string& name) {
    const std::string base = BaseName(name);
    // The filter "name\0name\0\0": one entry whose description and pattern are the name.
    const std::string filter = name + '\0' + name + '\0' + '\0';
    const std::string chosen = ChooseArchive(window, filter.c_str());
    if (chosen.empty()) return;

    SetStatus(window, texts::kStatusUnpacking + name);
    const std::string archive = chosen.substr(0, kLibraryPathLimit);
    const std::string unpack = UnpackDestination();
    if (!UnpackArchive(window, archive.c_str(), unpack.c_str())) {
        ShowPatchError(window, 2, name.c_str());
        return;
    }

    // Where the library unpacks an archive named like the target, and where the replacement
    // files are copied. A chosen file of another name unpacks into a folder of its own name,
    // so that only the replacements are packed.
    const std::string unpacked = pbo::UnpackFolder(name, unpack);
    SetStatus(window, texts::kStatusCopying);
    const std::string replacements = ExtractFolder() + "\\" + base;
    if (!ShellCopyFolder(replacements.c_str(), unpack.c_str())) {
        ShowPatchError(window, 3, name.c_str());
    } else if (const std::optional<std::string> replaced =
                   ReplacedName(chosen, FolderOf(chosen) + base + ".pbo")) {
        ShowPatchError(window, 4, name.c_str(),
                       texts::kChosenIsReplaced + *replaced + texts::kChosenIsReplacedEnd + chosen);
    } else {
        SetStatus(window, texts::kStatusPacking + name);
        if (PackFolder(window, unpacked.c_str(), FolderOf(chosen).c_str()))
            SetStatus(window, texts::kStatusPatched + name);
        else
            ShowPatchError(window, 4, name.c_str());
    }
    ShellDeleteFolder(unpacked.c_str());
}

void RunInstall(HWND window) {
    SetStatus(window, texts::kStatusExtracting);
    // Another copy at work keeps the work area and the library it has loaded: this run ends as
    // one whose files cannot be written, at once, rather than wait for a run that may sit in
    // its file dialog for as long as its user likes.
    WorkAreaLock lock;
    if (!lock.Held() || !ExtractResources()) {
        // The work area is left as it is: nothing is deleted on this path.
        ShowPatchError(window, 1, nullptr);
        return;
    }
    for (size_t i = 0; i < kTargetArchiveCount; ++i)
        PatchTarget(window, kTargetArchives[i]);
    SetStatus(window, texts::kStatusDeleting);
    ShellDeleteFolder(ExtractFolder().c_str());
    ShellDeleteFolder(UnpackDestination().c_str());
}

} // namespace

void InstallCommand(HWND window) {
    if (g_running) return;
    RunGuard guard;
    EnableWindow(GetDlgItem(window, kStatusLabel), TRUE);
    EnableWindow(GetDlgItem(window, kPercentLabel), TRUE);
    try {
        RunInstall(window);
    } catch (...) {
        // Only running out of memory can get here; the run ends as any failed one does.
        ShowErrorBox(window, texts::kErrorCaption, texts::kPatchFailed, resources::kErrorBoxIcon);
    }
    SetStatus(window, texts::kStatusDone);
    EnableWindow(GetDlgItem(window, kStatusLabel), FALSE);
    EnableWindow(GetDlgItem(window, kPercentLabel), FALSE);
}

std::string BaseName(const std::string& name) {
    return paths::WithoutExtension(name);
}

std::string FolderOf(const std::string& path) {
    return path.substr(0, paths::LastNameStart(path));
}

std::string ChooseArchive(HWND owner, LPCSTR filter) {
    char file[MAX_PATH];
    std::memset(file, 0, sizeof file);
    OPENFILENAMEA ofn{};
    // The structure's older layout, which ends with the template name: 76 bytes on 32-bit
    // Windows, and the same fields at the platform's own sizes elsewhere. A system shows
    // nothing of its newer dialog parts (the places bar) for it.
    constexpr std::size_t kOlderLayout =
        offsetof(OPENFILENAMEA, lpTemplateName) + sizeof ofn.lpTemplateName;
    static_assert(sizeof(void*) != 4 || kOlderLayout == 76);
    ofn.lStructSize = DWORD(kOlderLayout);
    ofn.hwndOwner = owner;
    ofn.hInstance = GetModuleHandleA(nullptr);
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
    if (!GetOpenFileNameA(&ofn)) return {};
    file[sizeof file - 1] = '\0';
    return file;
}

int ShowErrorBox(HWND owner, LPCSTR caption, LPCSTR text, int icon) {
    MSGBOXPARAMSA params{};
    // 40 bytes on 32-bit Windows; the platform's own size elsewhere.
    static_assert(sizeof(void*) != 4 || sizeof params == 40);
    params.cbSize = sizeof params;
    params.hwndOwner = owner;
    params.hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    params.lpszText = text;
    params.lpszCaption = caption;
    params.dwStyle = MB_OK | MB_USERICON | MB_TOPMOST;
    params.lpszIcon = MAKEINTRESOURCEA(icon);
    params.dwLanguageId = GetSystemDefaultLangID();
    return MessageBoxIndirectA(&params);
}

} // namespace installer
