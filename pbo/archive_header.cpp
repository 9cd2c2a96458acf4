#include "archive_header.h"

#include <algorithm>
#include <memory>

#include "files.h"
#include "paths.h"
#include "pbo/core/entry_table.h"
#include "pbo/core/header_files.h"
#include "pbo/core/sha1.h"
#include "platform/in_folder.h"
#include "texts.h"

namespace pbo {
namespace {

// A header file's content; nothing when there is no plain file of that name (a link is
// never read through, as the walk never packs one). False when it cannot be read.
bool ReadHeaderFile(const std::string& path, std::optional<std::string>& content) {
    content.reset();
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return true;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    content.emplace(bytes.begin(), bytes.end());
    return true;
}

bool WriteHeaderFile(HANDLE folder, const char* name, const std::string& content) {
    FileHandle file(platform::OpenInFolder(folder, name, GENERIC_WRITE, FILE_SHARE_READ,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    return file.IsOpen() &&
           WriteAll(file.Get(),
                    {reinterpret_cast<const uint8_t*>(content.data()), content.size()}) &&
           file.Close();
}

} // namespace

bool ReadFolderHeader(const Report& report, const std::string& source,
                      const std::vector<std::string>& names, const PackOptions& options,
                      std::optional<std::vector<std::string>>& texts) {
    texts.reset();
    HeaderFiles files;
    auto refuse = [&](const std::string& problem) {
        ShowFailure(report, {(texts::kCannotReadHeaderTexts + problem).c_str(), source});
        return false;
    };
    for (const std::string& name : names) {
        const char* file = HeaderFileOf(name);
        std::optional<std::string>& content = file == kPrefixFileName ? files.prefix : files.header;
        if (content) return refuse(std::string("two files stand for ") + file);
        std::string path = JoinPath(source, name);
        if (!ReadHeaderFile(path, content)) {
            ShowFailure(report, {texts::kCannotReadFile, path});
            return false;
        }
    }
    if (files.prefix || files.header) {
        ParsedHeader parsed = ParseHeaderFiles(files);
        if (!parsed.problem.empty()) return refuse(parsed.problem);
        texts = std::move(parsed.texts);
    }
    if (options.prefix) {
        if (!texts) texts.emplace();
        std::string prefix = *options.prefix;
        std::replace(prefix.begin(), prefix.end(), '/', '\\');
        SetPrefix(*texts, prefix);
    }
    for (const auto& [key, value] : options.headers) {
        // An empty text would end the header's list early.
        if (key.empty() || value.empty()) {
            ShowFailure(report, {texts::kCannotKeepHeaderTexts, source});
            return false;
        }
        if (!texts) texts.emplace();
        std::string text = value;
        if (key == kPrefixKey) std::replace(text.begin(), text.end(), '/', '\\');
        SetHeaderText(*texts, key, text);
    }
    // What the packers write, the unpacker keeps: texts its files could not hold are refused.
    if (texts && !FormatHeaderFiles(*texts)) {
        ShowFailure(report, {texts::kCannotKeepHeaderTexts, source});
        return false;
    }
    return true;
}

bool CheckHeaderKeepable(const Report& report, const std::string& archive,
                         const std::vector<std::string>& texts) {
    if (FormatHeaderFiles(texts)) return true;
    ShowFailure(report, {texts::kCannotKeepHeaderTexts, archive});
    return false;
}

bool WriteFolderHeader(const Report& report, const std::string& folder, HANDLE handle,
                       const std::vector<std::string>& texts) {
    std::optional<HeaderFiles> files = FormatHeaderFiles(texts);
    if (!files) return false;
    for (auto [name, content] :
         {std::pair{kPrefixFileName, &files->prefix}, std::pair{kHeaderFileName, &files->header}}) {
        if (!*content) continue;
        std::string path = JoinPath(folder, name);
        if (!WriteHeaderFile(handle, name, **content)) {
            ShowFailure(report, {texts::kCannotCreateFile, path});
            return false;
        }
    }
    return true;
}

bool AppendArchiveHash(HANDLE file, int64_t size) {
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kPiece);
    Sha1 hash;
    if (!SeekTo(file, 0)) return false;
    for (int64_t left = size; left > 0;) {
        std::size_t piece = std::size_t(std::min<int64_t>(left, int64_t(kPiece)));
        std::optional<std::size_t> read = ReadUpTo(file, buffer.get(), piece);
        if (!read || *read != piece) return false;
        hash.Update({buffer.get(), piece});
        left -= int64_t(piece);
    }
    Sha1Digest digest = hash.Finish();
    uint8_t tail[kArchiveHashSize] = {0};
    std::copy(digest.begin(), digest.end(), tail + 1);
    return SeekTo(file, size) && WriteAll(file, tail);
}

} // namespace pbo
