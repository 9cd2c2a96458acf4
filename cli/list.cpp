#include "list.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "archive_file.h"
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

void PrintText(const ArchiveFile& archive) {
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
        std::printf("%-10s %10d %10d  %-19s  %s\n", MethodName(entry), entry.originalSize,
                    entry.dataSize, TimeText(entry.timeStamp, "%Y-%m-%d %H:%M:%S").c_str(),
                    Printable(entry.fileName).c_str());
        original += entry.originalSize;
        data += entry.dataSize;
    }
    std::printf("%zu %s, %lld bytes original, %lld bytes of data\n", table.entries.size(),
                table.entries.size() == 1 ? "entry" : "entries", static_cast<long long>(original),
                static_cast<long long>(data));
}

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
        code = code << 6 | (byte(i + k) & 0x3F);
    bool shortest = length == 1 || (length == 2 && code >= 0x80) ||
                    (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000);
    bool scalar = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return shortest && scalar ? length : 0;
}

// A JSON string. Names are bytes in the system code page; a byte that does not start a
// UTF-8 sequence is taken as the Latin-1 character of that value, so the document stays
// valid whatever the archive holds.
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
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        }
        ++i;
    }
    return out + "\"";
}

std::string JsonDocument(const ArchiveFile& archive) {
    const pbo::EntryTable& table = archive.table;
    std::string out = "{\n  \"archive\": " + Json(archive.path) + ",\n  \"header\": [";
    for (std::size_t i = 0; i < table.headerTexts.size(); i += 2) {
        out += i == 0 ? "\n" : ",\n";
        std::string value =
            i + 1 < table.headerTexts.size() ? Json(table.headerTexts[i + 1]) : "null";
        out += "    {\"key\": " + Json(table.headerTexts[i]) + ", \"value\": " + value + "}";
    }
    out += table.headerTexts.empty() ? "],\n" : "\n  ],\n";
    out += "  \"entries\": [";
    bool first = true;
    for (const pbo::PboEntry& entry : table.entries) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\"name\": " + Json(entry.fileName) + ", \"method\": \"" + MethodName(entry) +
               "\", \"originalSize\": " + std::to_string(entry.originalSize) +
               ", \"size\": " + std::to_string(entry.dataSize) + ", \"time\": \"" +
               TimeText(entry.timeStamp, "%Y-%m-%dT%H:%M:%SZ") + "\"}";
    }
    out += table.entries.empty() ? "]\n}" : "\n  ]\n}";
    return out;
}

} // namespace

int ListArchives(const std::vector<std::string>& paths, bool json) {
    int status = 0;
    std::vector<std::string> documents;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::optional<ArchiveFile> archive = ReadArchive(paths[i], false);
        if (!archive) {
            status = 1;
            continue;
        }
        if (json) {
            documents.push_back(JsonDocument(*archive));
        } else {
            if (paths.size() > 1) std::printf("%s%s:\n", i > 0 ? "\n" : "", paths[i].c_str());
            PrintText(*archive);
            std::fflush(stdout);
        }
        if (SayTableProblem(*archive)) status = 1;
    }
    if (json) {
        // One archive gives its object; several give an array of them.
        std::string out;
        if (paths.size() == 1) {
            out = documents.empty() ? "" : documents.front() + "\n";
        } else {
            out = "[";
            for (std::size_t i = 0; i < documents.size(); ++i) {
                std::string indented;
                for (char c : documents[i]) {
                    indented += c;
                    if (c == '\n') indented += "  ";
                }
                out += (i == 0 ? "\n  " : ",\n  ") + indented;
            }
            out += documents.empty() ? "]\n" : "\n]\n";
        }
        std::fputs(out.c_str(), stdout);
    }
    std::fflush(stdout);
    return status;
}

} // namespace cli
