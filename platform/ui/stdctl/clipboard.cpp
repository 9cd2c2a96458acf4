/*
 * Gives controls plain-text clipboard access through a replaceable reader and writer, held in
 * function-local statics. Each read or write first looks for an installed function and otherwise
 * goes to SDL, provided a non-headless backend is current, the call is on its thread and SDL video
 * is up. Failures and exceptions end as empty text or as no copy, so callers need no error
 * handling.
 */
#include "stdctl/clipboard.h"

#include "backend/backend.h"

#include <SDL.h>

namespace platform::stdctl {
namespace {

ClipboardReader& Reader() {
    static ClipboardReader reader;
    return reader;
}

ClipboardWriter& Writer() {
    static ClipboardWriter writer;
    return writer;
}

// SDL's clipboard belongs to the SDL backend's thread; the headless backend has none.
bool SdlClipboardHere() {
    backend::Backend* current = backend::Current();
    return current && !current->Headless() && backend::OnBackendThread() &&
           SDL_WasInit(SDL_INIT_VIDEO);
}

std::string ReadSdlClipboard() {
    if (!SdlClipboardHere() || !SDL_HasClipboardText()) return {};
    // SDL allocates this string for the caller, so it is copied and then returned with SDL_free.
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string result(text);
    SDL_free(text);
    return result;
}

} // namespace

void SetClipboardReader(ClipboardReader reader) {
    Reader() = std::move(reader);
}

std::string ReadClipboardText() {
    try {
        return Reader() ? Reader()() : ReadSdlClipboard();
    } catch (...) {
        return {};
    }
}

void SetClipboardWriter(ClipboardWriter writer) {
    Writer() = std::move(writer);
}

void WriteClipboardText(const std::string& text) {
    try {
        if (Writer())
            Writer()(text);
        else if (SdlClipboardHere())
            SDL_SetClipboardText(text.c_str());
    } catch (...) {
        // Nothing is copied.
    }
}

} // namespace platform::stdctl
