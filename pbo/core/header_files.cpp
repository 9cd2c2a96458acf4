/*
 * Converts header texts between a flat list, where even positions are keys and odd ones values,
 * and the contents of two small text files, and edits such lists in place. Formatting and parsing
 * rely on the same line rules: a text that would break a line is refused on the way out, and
 * parsing splits each line at its first "=". The setters walk the list two at a time, so a value
 * that happens to equal a key is never mistaken for one. No state is kept between calls.
 */
#include "pbo/core/header_files.h"

#include <algorithm>

namespace pbo {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// A prefix value that reads back the same from its one line.
bool IsCleanLine(const std::string& text) {
    return !text.empty() && !HoldsLineBreak(text) && !IsBlank(text.front()) &&
           !IsBlank(text.back());
}

std::string TrimmedBlanks(const std::string& text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// A file's lines: a leading byte-order mark dropped, "\n", "\r\n" and "\r" each ending a line.
std::vector<std::string> Lines(const std::string& content) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string_view rest = content;
    if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
    std::vector<std::string> lines;
    while (!rest.empty()) {
        // Without a further break find_first_of gives npos, which min turns into the rest of the
        // text: a last line needs no line end.
        std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
        lines.emplace_back(rest.substr(0, end));
        // Takes "\r\n" as one break; otherwise "a\r\nb" would give an empty line between the two
        // and throw off the line numbers in problem messages.
        if (end < rest.size() && rest[end] == '\r' && end + 1 < rest.size() &&
            rest[end + 1] == '\n')
            ++end;
        // The last line may end at the text's end, where end + 1 would be one past what
        // remove_prefix allows.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return lines;
}

// Folds only A to Z, whatever the locale. Sizes are compared first because std::equal reads as
// many characters of b as a has.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

std::optional<HeaderFiles> FormatHeaderFiles(std::span<const std::string> texts) {
    HeaderFiles files;
    std::size_t first = 0;
    if (texts.size() >= 2 && texts[0] == kPrefixKey && IsCleanLine(texts[1])) {
        files.prefix = texts[1] + "\n";
        first = 2;
    }
    // A prefix alone needs no second file. An empty list goes on instead and gets an empty header,
    // so that the extension itself is not forgotten.
    if (first == texts.size() && files.prefix) return files;
    std::string header;
    for (std::size_t i = first; i < texts.size(); i += 2) {
        const std::string& key = texts[i];
        // A key "a=b" with value "c" would be written "a=b=c" and read back as "a" and "b=c". A
        // value may hold "=", since only the first one splits.
        if (HoldsLineBreak(key) || key.find('=') != std::string::npos) return std::nullopt;
        header += key;
        if (i + 1 < texts.size()) {
            if (HoldsLineBreak(texts[i + 1])) return std::nullopt;
            header += "=" + texts[i + 1];
        }
        header += "\n";
    }
    files.header = std::move(header);
    return files;
}

// On a problem, texts may already hold what was read before the bad line, so callers must look at
// problem first.
ParsedHeader ParseHeaderFiles(const HeaderFiles& files) {
    ParsedHeader parsed;
    if (files.prefix) {
        if (files.prefix->find('\0') != std::string::npos) {
            parsed.problem = std::string(kPrefixFileName) + " holds a zero byte";
            return parsed;
        }
        std::string value;
        for (const std::string& line : Lines(*files.prefix)) {
            std::string text = TrimmedBlanks(line);
            if (text.empty()) continue;
            if (!value.empty()) {
                parsed.problem = std::string(kPrefixFileName) + " holds more than one line";
                return parsed;
            }
            value = text;
        }
        std::replace(value.begin(), value.end(), '/', '\\');
        if (!value.empty()) parsed.texts = {kPrefixKey, value};
    }
    if (!files.header) return parsed;
    std::size_t lineNumber = 0;
    for (const std::string& line : Lines(*files.header)) {
        // Counted before empty lines are skipped, so the number reported is the line's place in
        // the file.
        ++lineNumber;
        if (line.empty()) continue;
        std::size_t equals = line.find('=');
        bool pair = equals != std::string::npos;
        // True for "=x" and "x=", and for "=" alone.
        bool emptyText = pair && (equals == 0 || equals + 1 == line.size());
        if (emptyText || line.find('\0') != std::string::npos) {
            parsed.problem = std::string(kHeaderFileName) + " line " + std::to_string(lineNumber) +
                             (emptyText ? " gives an empty text" : " holds a zero byte");
            return parsed;
        }
        if (!pair) {
            parsed.texts.push_back(line);
            continue;
        }
        parsed.texts.push_back(line.substr(0, equals));
        parsed.texts.push_back(line.substr(equals + 1));
    }
    return parsed;
}

void SetPrefix(std::vector<std::string>& texts, const std::string& value) {
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        if (texts[i] == kPrefixKey) {
            texts[i + 1] = value;
            return;
        }
    }
    // Inserting two texts at the front keeps every later key at an even position.
    texts.insert(texts.begin(), {kPrefixKey, value});
}

void SetHeaderText(std::vector<std::string>& texts, const std::string& key,
                   const std::string& value) {
    if (key == kPrefixKey) {
        SetPrefix(texts, value);
        return;
    }
    // The list's size stands for "not found yet". Nothing is erased before the first match, so the
    // size holds still until found is set.
    std::size_t found = texts.size();
    for (std::size_t i = 0; i + 1 < texts.size();) {
        if (texts[i] != key) {
            i += 2;
        } else if (found == texts.size()) {
            texts[i + 1] = value;
            found = i;
            i += 2;
        } else {
            // The next pair slides into position i, so i does not advance. Only pairs after found
            // are erased, which leaves found valid.
            texts.erase(texts.begin() + std::ptrdiff_t(i), texts.begin() + std::ptrdiff_t(i + 2));
        }
    }
    if (found != texts.size()) return;
    // Rounds down to whole pairs: with 5 texts the new pair goes in at 4, before the lone last
    // text, which would otherwise become its key's partner.
    const std::size_t pairsEnd = texts.size() - texts.size() % 2;
    texts.insert(texts.begin() + std::ptrdiff_t(pairsEnd), {key, value});
}

const char* HeaderFileOf(const std::string& name) {
    // Levels of "" or "." before the last name all spell the root.
    std::size_t last = name.find_last_of("\\/");
    std::string_view base = last == std::string::npos ? std::string_view(name)
                                                      : std::string_view(name).substr(last + 1);
    for (std::size_t start = 0; last != std::string::npos && start < last;) {
        // Cuts each level at the next separator, at most at the last one. ".\$PBOPREFIX$" has the
        // single level "." and passes; "a\$PBOPREFIX$" stops at "a" and gives null, as does "..".
        std::size_t end = std::min(name.find_first_of("\\/", start), last);
        std::string_view level = std::string_view(name).substr(start, end - start);
        if (!level.empty() && level != ".") return nullptr;
        start = end + 1;
    }
    // Returns the constant itself, not the caller's spelling, so the pointer outlives name.
    for (const char* file : {kPrefixFileName, kHeaderFileName})
        if (EqualIgnoringCase(base, file)) return file;
    return nullptr;
}

bool IsHeaderFileName(const std::string& name) {
    return HeaderFileOf(name) != nullptr;
}

} // namespace pbo
