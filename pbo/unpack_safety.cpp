#include "pbo/unpack_safety.h"

#include <algorithm>

#include "pbo/core/header_files.h"
#include "pbo/paths.h"
#include "pbo/texts.h"

namespace pbo {

const char* OutputFolderProblem(const std::string& output) {
    if (output.size() > kMaxPathLength) return texts::kFolderPathTooLong;
    std::string name = output.substr(LastNameStart(output));
    if (name.empty() || name == "." || name == "..") return texts::kNoFolderName;
    return nullptr;
}

bool LiesInside(const std::string& archive, const std::string& folder) {
    std::string file = ResolvedPath(archive);
    std::string root = ResolvedPath(folder);
    return !file.empty() && !root.empty() && file.size() > root.size() &&
           file.compare(0, root.size(), root) == 0 && IsSeparator(file[root.size()]);
}

std::vector<std::string> Levels(const std::string& name) {
    std::vector<std::string> levels(1);
    for (char c : name) {
        if (c == '\\')
            levels.emplace_back();
        else
            levels.back() += c;
    }
    return levels;
}

bool LeadsOut(const std::string& name) {
    if (name.empty() || name.front() == '\\' || name.find(':') != std::string::npos) return true;
    std::vector<std::string> levels = Levels(name);
    return std::find(levels.begin(), levels.end(), "..") != levels.end();
}

const char* LeftOutReason(const std::string& name) {
    if (LeadsOut(name)) return texts::kNameLeadsOut;
    if (IsHeaderFileName(name)) return texts::kNameOfHeaderFile;
    return nullptr;
}

const char* NoFileNameReason(const std::string& name) {
    std::string last = Levels(name).back();
    return last.empty() || last == "." ? texts::kNameGivesNoFile : nullptr;
}

std::vector<std::string> FoldersBelow(const std::string& root, const std::string& relative) {
    std::vector<std::string> folders;
    std::string path = root;
    for (const std::string& level : Levels(relative)) {
        if (level.empty()) continue;
        path = CutPath(JoinPath(path, level));
        folders.push_back(path);
    }
    return folders;
}

bool CreateFoldersBelow(const std::string& root, const std::string& relative,
                        std::vector<std::string>* made) {
    for (const std::string& path : FoldersBelow(root, relative)) {
        if (IsLinkAt(path)) return false;
        if (IsExistingFolder(path)) continue;
        if (CreateDirectoryA(path.c_str(), nullptr)) {
            if (made) made->push_back(path);
        } else if (GetLastError() != ERROR_ALREADY_EXISTS || IsLinkAt(path) ||
                   !IsExistingFolder(path)) {
            return false;
        }
    }
    return true;
}

} // namespace pbo
