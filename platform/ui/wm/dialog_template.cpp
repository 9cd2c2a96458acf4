// The text form of dialog templates: one statement per line (docs/dialog-templates.md).
#include "wm/dialog_template.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform::wm {

namespace {

// isText keeps a quoted "12" apart from the number 12, and a quoted "DIALOG" apart from the
// keyword.
struct Token {
    bool isText = false;
    std::string text; // a text, or the word / number as written
};

// Splits a line into words, numbers and quoted texts; false on an unclosed quote or an
// unknown escape.
bool Tokenize(std::string_view line, std::vector<Token>* out, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            Token t{true, {}};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash may precede a quote or another backslash and nothing else; the pair
                // adds one character to the text. A backslash at the end of the line fails as
                // well.
                if (d == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        *error = "unknown escape in a text (only \\\" and \\\\)";
                        return false;
                    }
                    d = line[i++];
                }
                t.text += d;
            }
            if (!closed) {
                *error = "a text has no closing quote";
                return false;
            }
            // An empty pair of quotes still yields a token, so a control without text keeps its
            // place in the statement.
            out->push_back(std::move(t));
            continue;
        }
        // A quote also ends a word, so 10"Button" splits into the number 10 and the text Button
        // without a space between them.
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
               line[i] != '"')
            ++i;
        out->push_back(Token{false, std::string(line.substr(start, i - start))});
    }
    return true;
}

// Reads a whole token as decimal or 0x hexadecimal with an optional minus: -0x10 gives -16. A
// leading zero does not mean octal, so 010 is 10. Any stray character rejects the token.
std::optional<long long> Number(const Token& t) {
    if (t.isText || t.text.empty()) return std::nullopt;
    const char* s = t.text.c_str();
    bool negative = *s == '-';
    if (negative) ++s;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    // Catches a lone minus sign or a bare 0x.
    if (!*s) return std::nullopt;
    for (const char* p = s; *p; ++p)
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(*p))
                         : std::isdigit(static_cast<unsigned char>(*p))))
            return std::nullopt;
    // Ten digits at most, prefix and sign not counted, fit easily into a long long, so strtoll
    // cannot overflow.
    if (std::strlen(s) > 10) return std::nullopt;
    long long value = std::strtoll(s, nullptr, base);
    return negative ? -value : value;
}

} // namespace

// Builds the template in a local and moves it to *out at the very end, so a failed parse leaves
// *out as it was. The error pointer may be null.
bool ParseDialogTemplate(std::string_view text, DialogTemplate* out, std::string* error) {
    DialogTemplate result;
    bool haveDialog = false;
    int lineNumber = 0;
    std::string problem;
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    size_t pos = 0;
    // The limit is inclusive, so an empty text still counts as one empty line. A skipped last line
    // leaves pos one past the size, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        size_t first = line.find_first_not_of(" \t\r");
        // Blank lines are skipped here, which guarantees that t[0] exists below. A comment is
        // recognised at the start of a line alone, so // later in a line is read as a word.
        if (first == std::string_view::npos || line.substr(first, 2) == "//") continue;
        std::vector<Token> t;
        if (!Tokenize(line, &t, &problem)) return fail(problem);
        const std::string& word = t[0].text;
        // Reads `count` consecutive numbers and fails if one is missing or malformed; callers must
        // not use the values after a failure.
        auto numbers = [&](size_t from, size_t count, long long* values) {
            for (size_t k = 0; k < count; ++k) {
                auto v = from + k < t.size() ? Number(t[from + k]) : std::nullopt;
                if (!v) return false;
                values[k] = *v;
            }
            return true;
        };
        auto style = [](long long v) { return DWORD(uint32_t(v)); };
        long long v[6];
        if (t[0].isText) return fail("a statement starts with a keyword, not a text");
        if (word == "DIALOG") {
            if (t.size() != 5 || !numbers(1, 4, v))
                return fail("DIALOG needs four numbers: x y width height");
            // Positions may be negative, sizes may not.
            if (v[2] < 0 || v[3] < 0) return fail("DIALOG size is negative");
            result.x = int(v[0]);
            result.y = int(v[1]);
            result.width = int(v[2]);
            result.height = int(v[3]);
            haveDialog = true;
        } else if (word == "STYLE" || word == "EXSTYLE") {
            // The range test is needed on top of Number(): 0x100000000 has nine digits and passes
            // there, but would lose its top bit in a DWORD.
            if (t.size() != 2 || !numbers(1, 1, v) || v[0] < 0 || v[0] > 0xFFFFFFFFll)
                return fail(word + " needs one number");
            (word == "STYLE" ? result.style : result.exStyle) = style(v[0]);
        } else if (word == "CAPTION") {
            if (t.size() != 2 || !t[1].isText) return fail("CAPTION needs one text");
            result.caption = t[1].text;
        } else if (word == "FONT") {
            if (t.size() != 3 || !numbers(1, 1, v) || !t[2].isText || v[0] <= 0 || v[0] > 200)
                return fail("FONT needs a size in points and a face name");
            result.fontPoints = int(v[0]);
            result.fontFace = t[2].text;
        } else if (word == "CONTROL") {
            // CONTROL "text" id "class" style x y width height [exstyle]
            if ((t.size() != 9 && t.size() != 10) || !t[1].isText || !t[3].isText)
                return fail("CONTROL needs: \"text\" id \"class\" style x y width height "
                            "[exstyle]");
            DialogControl c;
            c.text = t[1].text;
            long long id;
            // -1 is accepted besides the 16-bit range, for controls that need no id of their own.
            if (!numbers(2, 1, &id) || id < -1 || id > 0xFFFF)
                return fail("CONTROL id is not a number from -1 to 65535");
            c.id = int(id);
            c.className = t[3].text;
            if (c.className.empty()) return fail("CONTROL class is empty");
            // Five values from token 4 on: the style in v[0], then x, y, width and height in v[1]
            // to v[4].
            if (!numbers(4, 5, v) || v[0] < 0 || v[0] > 0xFFFFFFFFll)
                return fail("CONTROL style, position and size must be numbers");
            if (v[3] < 0 || v[4] < 0) return fail("CONTROL size is negative");
            c.style = style(v[0]);
            c.x = int(v[1]);
            c.y = int(v[2]);
            c.width = int(v[3]);
            c.height = int(v[4]);
            if (t.size() == 10) {
                // v is reused here, which works because position and size have already been copied
                // into c.
                if (!numbers(9, 1, v) || v[0] < 0 || v[0] > 0xFFFFFFFFll)
                    return fail("CONTROL exstyle must be a number");
                c.exStyle = style(v[0]);
            }
            result.controls.push_back(std::move(c));
        } else {
            return fail("unknown statement \"" + word + "\"");
        }
        // Ends the loop when the last line has no newline after it.
        if (end == text.size()) break;
    }
    // DIALOG may stand anywhere among the statements, so its absence is known only now, and the
    // message carries no line number.
    if (!haveDialog) {
        if (error) *error = "no DIALOG statement";
        return false;
    }
    *out = std::move(result);
    return true;
}

} // namespace platform::wm
