#include "stdctl/clipboard.h"

#include "backend/backend.h"

#include <SDL.h>

namespace platform::stdctl {
namespace {

ClipboardReader& Reader() {
    static ClipboardReader reader;
    return reader;
}

// SDL's clipboard belongs to the SDL backend's thread; the headless backend has none.
std::string ReadSdlClipboard() {
    backend::Backend* current = backend::Current();
    if (!current || current->Headless() || !backend::OnBackendThread()) return {};
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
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

} // namespace platform::stdctl
