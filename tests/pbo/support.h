// Fixtures for the library's tests: file times and trees, hand-made archives (from
// support/archive_writer.h) and a recording host whose window functions note every message
// sent to its two windows.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "pbo/report.h"
#include "support/archive_writer.h"
#include "support/scratch.h"
#include "support/time_zone.h"
#include "win32/commctrl.h"

namespace fs = std::filesystem;

// Text-like bytes: `words` in random order, with a random byte in place of about one piece in
// `oneIn`, so that the encoder finds references of every length and distance.
inline Bytes GeneratedText(std::size_t size, unsigned seed, std::span<const char* const> words,
                           unsigned oneIn) {
    std::mt19937 random(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        if (random() % oneIn == 0) {
            out.push_back(uint8_t(random()));
            continue;
        }
        for (const char* p = words[random() % words.size()]; *p && out.size() < size; ++p)
            out.push_back(uint8_t(*p));
    }
    return out;
}

inline void SetModified(const std::string& path, int64_t seconds, long nanoseconds = 0) {
    timespec times[2] = {{time_t(seconds), nanoseconds}, {time_t(seconds), nanoseconds}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

inline int64_t ModifiedSeconds(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim.tv_sec;
}

// Every file below root, by relative path with "/", with its content.
inline std::map<std::string, Bytes> TreeOf(const std::string& root) {
    std::map<std::string, Bytes> tree;
    if (!fs::exists(root)) return tree;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file())
            tree[fs::relative(item.path(), root).string()] = ReadBytes(item.path().string());
    return tree;
}

// Names and texts as the files TreeOf gives.
inline std::map<std::string, Bytes>
Files(std::initializer_list<std::pair<std::string, std::string>> list) {
    std::map<std::string, Bytes> files;
    for (const auto& [name, content] : list)
        files[name] = Text(content);
    return files;
}

// ---- the recording host ----
struct Sent {
    HWND window;
    UINT message;
    WPARAM wParam;
    std::string text; // WM_SETTEXT's text
    LPARAM lParam;
};

struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};

struct Recorder {
    std::vector<Sent> sent;
    std::vector<Box> boxes;
    std::deque<MSG> queue; // handed out by PeekMessageA
    std::vector<MSG> translated;
    std::vector<MSG> dispatched;
    void (*onSend)(const Sent&) = nullptr; // runs for every message sent

    // The messages sent, as short texts: "range 0 1000", "pos 375", "text 37 %".
    std::vector<std::string> Trace(HWND bar, HWND label) const {
        std::vector<std::string> trace;
        for (const Sent& s : sent) {
            if (s.window == bar && s.message == PBM_SETRANGE)
                trace.push_back("range " + std::to_string(LOWORD(s.lParam)) + " " +
                                std::to_string(HIWORD(s.lParam)));
            else if (s.window == bar && s.message == PBM_SETPOS)
                trace.push_back("pos " + std::to_string(s.wParam));
            else if (s.window == label && s.message == WM_SETTEXT)
                trace.push_back("text " + s.text);
            else
                trace.push_back("other " + std::to_string(s.message));
        }
        return trace;
    }
};

inline Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

inline LRESULT WINAPI RecordSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Sent s{window, message, wParam, {}, lParam};
    if (message == WM_SETTEXT && lParam != 0) s.text = reinterpret_cast<const char*>(lParam);
    TheRecorder().sent.push_back(s);
    if (TheRecorder().onSend) TheRecorder().onSend(s);
    return 0;
}

inline BOOL WINAPI RecordPeek(LPMSG msg, HWND, UINT, UINT, UINT remove) {
    Recorder& r = TheRecorder();
    if (r.queue.empty()) return FALSE;
    *msg = r.queue.front();
    if (remove & PM_REMOVE) r.queue.pop_front();
    return TRUE;
}

inline BOOL WINAPI RecordTranslate(const MSG* msg) {
    TheRecorder().translated.push_back(*msg);
    return FALSE;
}

inline LRESULT WINAPI RecordDispatch(const MSG* msg) {
    TheRecorder().dispatched.push_back(*msg);
    return 0;
}

inline int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    TheRecorder().boxes.push_back(Box{owner, text ? text : "", caption ? caption : "", style});
    return IDOK;
}

inline HWND FakeWindow(uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}

// A report whose host is the recorder (cleared first), with windows 1 (owner), 2 (bar) and
// 3 (label).
inline pbo::Report RecordingReport() {
    TheRecorder() = Recorder{};
    pbo::Report report;
    report.host =
        pbo::HostFunctions{&RecordSend, &RecordPeek, &RecordTranslate, &RecordDispatch, &RecordBox};
    report.owner = FakeWindow(1);
    report.controls = pbo::ProgressControls{FakeWindow(2), FakeWindow(3)};
    return report;
}

inline std::vector<std::string> Trace() {
    return TheRecorder().Trace(FakeWindow(2), FakeWindow(3));
}

inline std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const Box& box : TheRecorder().boxes)
        texts.push_back(box.text);
    return texts;
}

// The text of the library's box for a failure that stops the call.
inline std::string Abort(const std::string& problem, const std::string& path) {
    return problem + ": \r\n" + path + "\r\nProcess abortred.";
}
