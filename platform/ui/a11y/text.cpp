// The text interfaces: a window's text as characters, an edit's caret and selection, and
// changes to an edit's text as the program's own calls make them.
#include "a11y/object_parts.h"

#include <algorithm>

namespace platform::a11y {

namespace {

// ---- AtkText: the window's text; an edit's caret and selection.

bool IsEdit(gpointer object) {
    return AsWindow(object)->kind == Kind::Edit;
}

// An edit's selection in characters: (anchor side, caret side) in text order.
std::pair<long, long> EditSelection(gpointer object, const std::string& text) {
    DWORD start = 0, end = 0;
    SendMessageA(AsWindow(object)->window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {CharAt(text, start), CharAt(text, end)};
}

char* TextGet(AtkText* text, gint start, gint end) {
    return Slice(TextNow(text), start, end);
}

gint TextCount(AtkText* text) {
    return gint(CharCount(TextNow(text)));
}

gint TextCaret(AtkText* text) {
    if (!IsEdit(text)) return 0;
    std::string now = TextNow(text);
    return gint(EditSelection(text, now).second);
}

gboolean TextSetCaret(AtkText* text, gint offset) {
    if (!IsEdit(text)) return FALSE;
    std::string now = TextNow(text);
    auto at = WPARAM(ByteAt(now, offset));
    SendMessageA(AsWindow(text)->window, EM_SETSEL, at, LPARAM(at));
    return TRUE;
}

gunichar TextCharAt(AtkText* text, gint offset) {
    std::string now = TextNow(text);
    if (offset < 0 || offset >= CharCount(now)) return 0;
    return g_utf8_get_char(now.c_str() + ByteAt(now, offset));
}

// The piece of `text` around `offset` at a granularity: a character, a word (with the
// blanks after it), or a line (with its line end); sentences and paragraphs go by lines.
char* Piece(const std::string& text, long offset, AtkTextGranularity granularity, gint* start,
            gint* end) {
    long count = CharCount(text);
    offset = std::clamp(offset, 0L, count);
    long from = offset, to = std::min(offset + 1, count);
    auto charAt = [&](long i) { return g_utf8_get_char(text.c_str() + ByteAt(text, i)); };
    if (granularity == ATK_TEXT_GRANULARITY_WORD) {
        while (from > 0 && !g_unichar_isspace(charAt(from - 1)))
            --from;
        while (to < count && !g_unichar_isspace(charAt(to)))
            ++to;
        while (to < count && g_unichar_isspace(charAt(to)) && charAt(to) != '\n')
            ++to;
    } else if (granularity != ATK_TEXT_GRANULARITY_CHAR) {
        while (from > 0 && charAt(from - 1) != '\n')
            --from;
        to = offset;
        while (to < count && charAt(to) != '\n')
            ++to;
        if (to < count) ++to;
    }
    if (start) *start = gint(from);
    if (end) *end = gint(to);
    return Slice(text, from, to);
}

char* TextStringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                   gint* end) {
    return Piece(TextNow(text), offset, granularity, start, end);
}

char* TextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
    if (boundary == ATK_TEXT_BOUNDARY_CHAR) granularity = ATK_TEXT_GRANULARITY_CHAR;
    if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END)
        granularity = ATK_TEXT_GRANULARITY_WORD;
    return Piece(TextNow(text), offset, granularity, start, end);
}

gint TextSelectionCount(AtkText* text) {
    if (!IsEdit(text)) return 0;
    auto [from, to] = EditSelection(text, TextNow(text));
    return from != to ? 1 : 0;
}

char* TextSelection(AtkText* text, gint index, gint* start, gint* end) {
    if (!IsEdit(text) || index != 0) return nullptr;
    std::string now = TextNow(text);
    auto [from, to] = EditSelection(text, now);
    if (from == to) return nullptr;
    if (start) *start = gint(std::min(from, to));
    if (end) *end = gint(std::max(from, to));
    return Slice(now, std::min(from, to), std::max(from, to));
}

gboolean TextSetSelection(AtkText* text, gint index, gint start, gint end) {
    if (!IsEdit(text) || index != 0) return FALSE;
    std::string now = TextNow(text);
    SendMessageA(AsWindow(text)->window, EM_SETSEL, WPARAM(ByteAt(now, start)),
                 LPARAM(ByteAt(now, end)));
    return TRUE;
}

gboolean TextAddSelection(AtkText* text, gint start, gint end) {
    return TextSetSelection(text, 0, start, end);
}

gboolean TextRemoveSelection(AtkText* text, gint index) {
    if (!IsEdit(text) || index != 0) return FALSE;
    gint caret = TextCaret(text);
    return TextSetCaret(text, caret);
}

// ---- AtkEditableText: the new text goes in as the program's own SetWindowText would put
// it, with the caret after the change.

void PutText(gpointer object, const std::string& text, long caretChars) {
    HWND window = AsWindow(object)->window;
    WindowFacts facts;
    if (!window || !Describe(window, &facts) || !facts.enabled) return;
    SetWindowTextA(window, text.c_str());
    auto at = WPARAM(ByteAt(text, caretChars));
    SendMessageA(window, EM_SETSEL, at, LPARAM(at));
}

void EditableSetContents(AtkEditableText* text, const gchar* contents) {
    std::string value = contents ? contents : "";
    PutText(text, value, CharCount(value));
}

void EditableInsert(AtkEditableText* text, const gchar* piece, gint length, gint* position) {
    if (!piece || !position) return;
    std::string now = TextNow(text);
    std::string add = length < 0 ? std::string(piece) : std::string(piece, size_t(length));
    size_t at = ByteAt(now, *position);
    now.insert(at, add);
    *position = gint(CharAt(now, at + add.size()));
    PutText(text, now, *position);
}

void EditableDelete(AtkEditableText* text, gint start, gint end) {
    std::string now = TextNow(text);
    size_t from = ByteAt(now, start), to = ByteAt(now, end < 0 ? CharCount(now) : end);
    if (to <= from) return;
    now.erase(from, to - from);
    PutText(text, now, CharAt(now, from));
}

} // namespace

long CharCount(const std::string& text) {
    return g_utf8_strlen(text.c_str(), gssize(text.size()));
}

size_t ByteAt(const std::string& text, long chars) {
    long count = CharCount(text);
    if (chars < 0 || chars > count) chars = count;
    return size_t(g_utf8_offset_to_pointer(text.c_str(), chars) - text.c_str());
}

long CharAt(const std::string& text, size_t bytes) {
    bytes = std::min(bytes, text.size());
    return g_utf8_pointer_to_offset(text.c_str(), text.c_str() + bytes);
}

char* Slice(const std::string& text, long start, long end) {
    long count = CharCount(text);
    if (end < 0 || end > count) end = count;
    start = std::clamp(start, 0L, end);
    size_t from = ByteAt(text, start), to = ByteAt(text, end);
    return g_utf8_make_valid(text.c_str() + from, gssize(to - from));
}

std::string TextNow(gpointer object) {
    WindowFacts facts;
    if (!Facts(object, &facts)) return {};
    char* valid = g_utf8_make_valid(facts.text.c_str(), gssize(facts.text.size()));
    std::string text = ShownText(ATK_OBJECT(object), valid);
    g_free(valid);
    return text;
}

void TextInit(gpointer iface, gpointer) {
    auto* text = static_cast<AtkTextIface*>(iface);
    text->get_text = TextGet;
    text->get_character_count = TextCount;
    text->get_caret_offset = TextCaret;
    text->set_caret_offset = TextSetCaret;
    text->get_character_at_offset = TextCharAt;
    text->get_string_at_offset = TextStringAt;
    text->get_text_at_offset = TextAtOffset;
    text->get_n_selections = TextSelectionCount;
    text->get_selection = TextSelection;
    text->set_selection = TextSetSelection;
    text->add_selection = TextAddSelection;
    text->remove_selection = TextRemoveSelection;
}

void EditableInit(gpointer iface, gpointer) {
    auto* editable = static_cast<AtkEditableTextIface*>(iface);
    editable->set_text_contents = EditableSetContents;
    editable->insert_text = EditableInsert;
    editable->delete_text = EditableDelete;
}

} // namespace platform::a11y
