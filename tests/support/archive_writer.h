// Archives written byte by byte for the tests, apart from the library's own packer: records,
// the end record, stored entries and compressed ones, the form real add-ons have (a header
// extension in front, a checksum behind); and a reader of the stored archives the packer
// writes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pbo/core/entry_table.h"
#include "pbo/core/sha1.h"
#include "support/scratch.h"

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline std::string TextOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline void PutU32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

inline void PutRecord(Bytes& out, const std::string& name, uint32_t method, int32_t original,
                      int32_t timeStamp, int32_t dataSize) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    PutU32(out, method);
    PutU32(out, uint32_t(original));
    PutU32(out, 0);
    PutU32(out, uint32_t(timeStamp));
    PutU32(out, uint32_t(dataSize));
}

inline void PutEnd(Bytes& out) {
    out.insert(out.end(), 21, 0);
}

inline void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// The compressed block of "aaaaa": two literals, then a reference of distance 2, length 3.
inline const Bytes kFiveA = {0x03, 0x61, 0x61, 0x02, 0x00, 0xE5, 0x01, 0x00, 0x00};

// The compressed block of data with literals only: groups of up to eight (every flag bit 1),
// then the byte sum.
inline Bytes LiteralBlock(const std::string& data) {
    Bytes block;
    uint32_t sum = 0;
    for (size_t at = 0; at < data.size(); at += 8) {
        const size_t count = std::min<size_t>(8, data.size() - at);
        block.push_back(uint8_t((1u << count) - 1));
        block.insert(block.end(), data.begin() + long(at), data.begin() + long(at + count));
    }
    for (unsigned char c : data)
        sum += c;
    if (!data.empty()) PutU32(block, sum);
    return block;
}

struct ArchiveEntry {
    std::string name; // with "\" between folder levels
    std::string data;
    bool compressed = false; // as a block of literals
};

// An archive of these entries, each with this time stamp.
inline Bytes ArchiveOf(const std::vector<ArchiveEntry>& entries, int32_t timeStamp = 0) {
    Bytes table, blocks;
    for (const ArchiveEntry& e : entries) {
        const Bytes block = e.compressed ? LiteralBlock(e.data) : Text(e.data);
        PutRecord(table, e.name, e.compressed ? pbo::kCompressedMethod : 0,
                  e.compressed ? int32_t(e.data.size()) : 0, timeStamp, int32_t(block.size()));
        Append(blocks, block);
    }
    PutEnd(table);
    Append(table, blocks);
    return table;
}

// An archive of stored entries with the given names and contents.
inline Bytes StoredArchive(const std::vector<std::pair<std::string, std::string>>& files,
                           int32_t timeStamp = 0) {
    std::vector<ArchiveEntry> entries;
    for (const auto& [name, content] : files)
        entries.push_back({name, content});
    return ArchiveOf(entries, timeStamp);
}

// An archive in the form real add-ons have: a header extension of these texts, the entries,
// then a zero byte and the SHA-1 of every byte before it.
inline Bytes AddonArchive(const std::vector<std::string>& texts,
                          const std::vector<ArchiveEntry>& entries, int32_t timeStamp = 0) {
    Bytes archive = pbo::LayOutHeaderExtension(texts);
    Append(archive, ArchiveOf(entries, timeStamp));
    const pbo::Sha1Digest digest = pbo::Sha1Of(archive);
    archive.push_back(0);
    archive.insert(archive.end(), digest.begin(), digest.end());
    return archive;
}

// The entries of an archive of stored entries, by name; an entry that is compressed or
// runs past the end makes the result empty.
inline std::map<std::string, std::string> StoredEntriesOf(const std::string& bytes) {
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
        if (r.method == pbo::kCompressedMethod || at + r.size > bytes.size()) return {};
        files[r.name] = bytes.substr(at, r.size);
        at += r.size;
    }
    return files;
}
