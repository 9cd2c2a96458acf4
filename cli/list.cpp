#include "list.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "pbo/core/entry_table.h"

namespace cli {
namespace {

std::string TimeText(int32_t timeStamp) {
    std::time_t seconds = timeStamp;
    std::tm fields{};
    if (::gmtime_r(&seconds, &fields) == nullptr) return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

// Names and header texts come from the archive: control bytes are shown as \xNN, so that
// they cannot move the cursor or change the terminal.
std::string Printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        } else {
            shown += char(c);
        }
    }
    return shown;
}

} // namespace

int ListArchive(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pbo: cannot open %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "pbo: cannot read %s\n", path.c_str());
        return 1;
    }
    pbo::EntryTable table = pbo::ReadEntryTable(image);
    if (table.resistanceBlock) std::printf("header block: Resistance (46 bytes)\n");
    for (const std::string& text : table.headerTexts)
        std::printf("header: %s\n", Printable(text).c_str());
    std::printf("%-10s %10s %10s  %-19s  %s\n", "method", "original", "size", "time (UTC)", "name");
    int64_t original = 0;
    int64_t data = 0;
    for (const pbo::PboEntry& entry : table.entries) {
        std::printf("%-10s %10d %10d  %-19s  %s\n",
                    pbo::IsCompressed(entry) ? "compressed" : "stored", entry.originalSize,
                    entry.dataSize, TimeText(entry.timeStamp).c_str(),
                    Printable(entry.fileName).c_str());
        original += entry.originalSize;
        data += entry.dataSize;
    }
    std::printf("%zu %s, %lld bytes original, %lld bytes of data\n", table.entries.size(),
                table.entries.size() == 1 ? "entry" : "entries", static_cast<long long>(original),
                static_cast<long long>(data));
    std::fflush(stdout);
    switch (table.status) {
    case pbo::TableStatus::complete:
        return 0;
    case pbo::TableStatus::truncated:
        std::fprintf(stderr, "pbo: %s ends inside its entry table\n", path.c_str());
        return 1;
    case pbo::TableStatus::tooManyEntries:
        std::fprintf(stderr, "pbo: %s holds more than %zu entries\n", path.c_str(),
                     pbo::kMaxEntries);
        return 1;
    }
    return 1;
}

} // namespace cli
