/*
 * Turns raw bytes into text fit for a terminal and writes the tool's messages. Say ends the
 * progress line, flattens the message to one line, passes it through Printable and writes it to
 * standard error. Printable walks the bytes with Utf8Length, which decides what is kept as a
 * character and what is escaped.
 */
#include "text.h"

#include <cstdint>
#include <cstdio>

#include "progress_line.h"

namespace cli {

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and above only values past 0x10FFFF,
    // so they are no lead bytes.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // The mask keeps the lead's own bits. For E2 82 AC it is 0x0F, leaving 2; the next bytes make
    // that 0x82 and then 0x20AC.
    uint32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
        code = code << 6 | (byte(i + k) & 0x3F);
    // A longer form than needed is refused: E0 80 80 decodes to 0, below the 0x800 that three
    // bytes require.
    bool shortest = length == 1 || (length == 2 && code >= 0x80) ||
                    (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000);
    // Surrogates are refused too: ED A0 80 would be 0xD800.
    bool scalar = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return shortest && scalar ? length : 0;
}

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether the byte at text[i] is shown as an escape.
bool ShownEscaped(const std::string& text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    return Utf8Length(text, i) == 0 || c < 0x20 || c == 0x7F;
}

// Whether a backslash before text[i] would read as the start of an escape: what follows
// shows as a backslash, or is "x" and two hex digits.
bool ReadsAsEscape(const std::string& text, std::size_t i) {
    if (i >= text.size()) return false;
    if (text[i] == '\\' || ShownEscaped(text, i)) return true;
    return text[i] == 'x' && i + 2 < text.size() && IsHexDigit(text[i + 1]) &&
           IsHexDigit(text[i + 2]);
}

} // namespace

std::string Printable(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        // Longer sequences are copied whole; what goes on from here is a single byte, valid or
        // not.
        if (length > 1) {
            shown.append(text, i, length);
            i += length;
            continue;
        }
        if (ShownEscaped(text, i)) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i]));
            // Only this byte is consumed, and the one after it is judged afresh. In E9 74 the E9
            // becomes \xE9 and the 74 stays "t".
            shown += escape;
        } else if (text[i] == '\\' && ReadsAsEscape(text, i + 1)) {
            // The four characters \x41 come out as \\x41, while \n written as two characters stays
            // as it is.
            shown += "\\\\";
        } else {
            shown += text[i];
        }
        ++i;
    }
    return shown;
}

void Say(const std::string& text) {
    DropProgress();
    std::string flat;
    for (char c : text) {
        bool space = c == '\r' || c == '\n' || c == '\t';
        // Breaks and tabs at the start, or after a space, are dropped, so "a\r\n\tb" becomes "a
        // b". Plain spaces are kept.
        if (space && (flat.empty() || flat.back() == ' ')) continue;
        flat += space ? ' ' : c;
    }
    while (!flat.empty() && flat.back() == ' ')
        flat.pop_back();
    // Printable comes after the flattening, or line breaks would already have become \x0A.
    std::string line = "pbo: " + Printable(flat) + "\n";
    // Buffered output goes first, so that lines on a shared terminal keep their order.
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string SystemPath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

} // namespace cli
