#include "header_files.h"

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

std::string Trimmed(std::string text) {
    std::size_t lineEnd = text.find('\n');
    if (lineEnd != std::string::npos) text.resize(lineEnd);
    auto blank = [](char c) { return IsBlank(c) || c == '\r'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

} // namespace

std::optional<HeaderFiles> FormatHeaderFiles(std::span<const std::string> texts) {
    HeaderFiles files;
    std::size_t first = 0;
    if (texts.size() >= 2 && texts[0] == kPrefixKey && IsCleanLine(texts[1])) {
        files.prefix = texts[1] + "\n";
        first = 2;
    }
    if (first == texts.size() && files.prefix) return files;
    std::string header;
    for (std::size_t i = first; i < texts.size(); i += 2) {
        const std::string& key = texts[i];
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

ParsedHeader ParseHeaderFiles(const HeaderFiles& files) {
    ParsedHeader parsed;
    if (files.prefix) {
        if (files.prefix->find('\0') != std::string::npos) {
            parsed.problem = std::string(kPrefixFileName) + " holds a zero byte";
            return parsed;
        }
        std::string value = Trimmed(*files.prefix);
        if (!value.empty()) parsed.texts = {kPrefixKey, value};
    }
    if (!files.header) return parsed;
    const std::string& header = *files.header;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < header.size();) {
        std::size_t end = std::min(header.find('\n', start), header.size());
        std::string line = header.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::size_t equals = line.find('=');
        bool pair = equals != std::string::npos;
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
    texts.insert(texts.begin(), {kPrefixKey, value});
}

bool IsHeaderFileName(const std::string& name) {
    return name == kPrefixFileName || name == kHeaderFileName;
}

} // namespace pbo
