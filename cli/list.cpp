#include "list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "archive_file.h"
#include "progress_line.h"
#include "system.h"
#include "text.h"

namespace cli {
namespace {

std::string TimeText(int32_t timeStamp, const char* format) {
    std::time_t seconds = timeStamp;
    std::tm fields{};
    if (!sys::UtcFields(seconds, &fields)) return "?";
    char text[32];
    std::strftime(text, sizeof text, format, &fields);
    return text;
}

const char* MethodName(const pbo::PboEntry& entry) {
    return pbo::IsCompressed(entry) ? "compressed" : "stored";
}

// The size the entry unpacks to: its data's for a stored entry.
int64_t UnpackedSize(const pbo::PboEntry& entry) {
    return pbo::IsCompressed(entry) ? entry.originalSize : entry.dataSize;
}

const char* HashWords(HashState state) {
    switch (state) {
    case HashState::none:
        return "none";
    case HashState::matches:
        return "matches";
    case HashState::differs:
    case HashState::cut:
        break;
    }
    return "does not match";
}

void PrintText(const ArchiveFile& archive, HashState hash) {
    const pbo::EntryTable& table = archive.table;
    if (table.resistanceBlock) std::printf("header block: Resistance (46 bytes)\n");
    // Texts go in pairs; a last text without a partner stands alone.
    for (std::size_t i = 0; i < table.headerTexts.size(); i += 2) {
        std::string line = Printable(table.headerTexts[i]);
        if (i + 1 < table.headerTexts.size()) line += " = " + Printable(table.headerTexts[i + 1]);
        std::printf("%s\n", line.c_str());
    }
    std::printf("%-10s %10s %10s  %-19s  %s\n", "method", "original", "size", "time (UTC)", "name");
    int64_t original = 0;
    int64_t data = 0;
    for (const pbo::PboEntry& entry : table.entries) {
        std::printf("%-10s %10lld %10d  %-19s  %s\n", MethodName(entry),
                    static_cast<long long>(UnpackedSize(entry)), entry.dataSize,
                    TimeText(entry.timeStamp, "%Y-%m-%d %H:%M:%S").c_str(),
                    Printable(entry.fileName).c_str());
        original += UnpackedSize(entry);
        data += entry.dataSize;
    }
    std::printf("%zu %s, %lld bytes original, %lld bytes of data, %s\n", table.entries.size(),
                table.entries.size() == 1 ? "entry" : "entries", static_cast<long long>(original),
                static_cast<long long>(data),
                hash == HashState::none ? "no hash"
                                        : (std::string("hash ") + HashWords(hash)).c_str());
}

// Whether the text is UTF-8 without control characters, so that its JSON string is all a
// reader needs to have its bytes.
bool IsPlainText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (length == 0 || c < 0x20 || c == 0x7F) return false;
        i += length;
    }
    return true;
}

// A JSON string of the text, which stays valid UTF-8 whatever the archive holds: each byte
// that does not belong to a UTF-8 sequence becomes U+FFFD.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t length = Utf8Length(text, i);
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (length == 1 && c >= 0x20 && c != 0x7F) {
            out += char(c);
        } else if (length > 1) {
            out.append(text, i, length);
            i += length;
            continue;
        } else if (length == 0) {
            out += "\\uFFFD";
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        }
        ++i;
    }
    return out + "\"";
}

// "KEY": the text, then "KEYBytes": its bytes in hex where the text is not plain UTF-8, else
// null; the pair keeps any name exactly.
std::string JsonExact(const char* key, const std::string& text) {
    std::string bytes = "null";
    if (!IsPlainText(text)) {
        bytes = "\"";
        for (unsigned char c : text) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", c);
            bytes += hex;
        }
        bytes += "\"";
    }
    return std::string("\"") + key + "\": " + Json(text) + ", \"" + key + "Bytes\": " + bytes;
}

std::string JsonDocument(const ArchiveFile& archive, HashState hash) {
    const pbo::EntryTable& table = archive.table;
    std::string out = "  {\n    \"archive\": " + Json(archive.path) + ",\n    \"hash\": \"" +
                      HashWords(hash) + "\",\n    \"header\": [";
    for (std::size_t i = 0; i < table.headerTexts.size(); i += 2) {
        out += i == 0 ? "\n" : ",\n";
        std::string value = i + 1 < table.headerTexts.size()
                                ? JsonExact("value", table.headerTexts[i + 1])
                                : "\"value\": null, \"valueBytes\": null";
        out += "      {" + JsonExact("key", table.headerTexts[i]) + ", " + value + "}";
    }
    out += table.headerTexts.empty() ? "],\n" : "\n    ],\n";
    out += "    \"entries\": [";
    bool first = true;
    for (const pbo::PboEntry& entry : table.entries) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "      {" + JsonExact("name", entry.fileName) + ", \"method\": \"" +
               MethodName(entry) + "\", \"originalSize\": " + std::to_string(UnpackedSize(entry)) +
               ", \"size\": " + std::to_string(entry.dataSize) + ", \"time\": \"" +
               TimeText(entry.timeStamp, "%Y-%m-%dT%H:%M:%SZ") + "\"}";
    }
    out += table.entries.empty() ? "]\n  }" : "\n    ]\n  }";
    return out;
}

} // namespace

int ListArchives(const std::vector<std::string>& paths, bool json) {
    int status = 0;
    // Always an array, one object per archive listed, whatever the count.
    std::string documents;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Read whole only when there is a hash to check; the line shows that reading and is
        // erased before the listing.
        std::optional<ArchiveFile> archive = ReadArchive(paths[i], Extent::hashed, true);
        FinishProgress(false);
        if (!archive) {
            status = 1;
            continue;
        }
        const HashState hash = archive->hash;
        if (json) {
            documents += (documents.empty() ? "\n" : ",\n") + JsonDocument(*archive, hash);
        } else {
            if (paths.size() > 1)
                std::printf("%s%s:\n", i > 0 ? "\n" : "", Printable(paths[i]).c_str());
            PrintText(*archive, hash);
            std::fflush(stdout);
        }
        if (SayTableProblem(*archive)) status = 1;
    }
    if (json) std::printf("[%s]\n", documents.empty() ? "" : (documents + "\n").c_str());
    std::fflush(stdout);
    return status;
}

} // namespace cli
