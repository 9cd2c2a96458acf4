// Small archives written byte by byte for the installer's tests, and a reader for the
// stored archives the packer writes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pbo/core/entry_table.h"
#include "pbo/core/sha1.h"

struct FixtureEntry {
    std::string name; // with "\" between folder levels
    std::string data;
    bool compressed = false;
};

inline void PutLe32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A compressed block: groups of up to eight literals (every flag bit 1), then the byte sum.
inline std::string CompressLiterals(const std::string& data) {
    std::string block;
    uint32_t sum = 0;
    for (size_t at = 0; at < data.size(); at += 8) {
        const size_t count = std::min<size_t>(8, data.size() - at);
        block += static_cast<char>((1u << count) - 1);
        block += data.substr(at, count);
    }
    for (unsigned char c : data)
        sum += c;
    if (!data.empty()) PutLe32(block, sum);
    return block;
}

inline std::string MakeArchive(const std::vector<FixtureEntry>& entries) {
    std::string table, blocks;
    for (const FixtureEntry& e : entries) {
        const std::string block = e.compressed ? CompressLiterals(e.data) : e.data;
        table += e.name;
        table += '\0';
        PutLe32(table, e.compressed ? 0x43707273u : 0);
        PutLe32(table, e.compressed ? uint32_t(e.data.size()) : 0);
        PutLe32(table, 0);
        PutLe32(table, 1120737600); // 2005-07-07 12:00 UTC
        PutLe32(table, uint32_t(block.size()));
        blocks += block;
    }
    table += std::string(21, '\0');
    return table + blocks;
}

// An archive in the form real add-ons have: a header extension of these texts, the entries,
// then a zero byte and the SHA-1 of every byte before it.
inline std::string MakeRealArchive(const std::vector<std::string>& texts,
                                   const std::vector<FixtureEntry>& entries) {
    std::vector<uint8_t> header = pbo::LayOutHeaderExtension(texts);
    std::string archive = std::string(header.begin(), header.end()) + MakeArchive(entries);
    pbo::Sha1Digest digest =
        pbo::Sha1Of({reinterpret_cast<const uint8_t*>(archive.data()), archive.size()});
    return archive + '\0' + std::string(digest.begin(), digest.end());
}

// The entries of an archive of stored entries, by name; an entry that is compressed or
// runs past the end makes the result empty.
inline std::map<std::string, std::string> ReadStoredArchive(const std::string& bytes) {
    auto le = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    struct Record {
        std::string name;
        uint32_t method, size;
    };
    std::vector<Record> records;
    size_t at = 0;
    while (true) {
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos || end + 21 > bytes.size()) return {};
        const std::string name = bytes.substr(at, end - at);
        const uint32_t method = le(end + 1), size = le(end + 17);
        at = end + 21;
        if (name.empty()) break;
        records.push_back({name, method, size});
    }
    std::map<std::string, std::string> files;
    for (const Record& r : records) {
        if (r.method == 0x43707273u || at + r.size > bytes.size()) return {};
        files[r.name] = bytes.substr(at, r.size);
        at += r.size;
    }
    return files;
}
