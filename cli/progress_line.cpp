#include "progress_line.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include "system.h"
#include "text.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

// A few redraws a second; a state in between is held back and drawn at the next redraw or at
// the end, so the line ends on the last state.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// The rate, and with it the time left, is shown once the job has run this long; it is the
// rate over about the last few seconds, so that it follows a change of pace.
constexpr auto kRateAfter = std::chrono::milliseconds(500);
constexpr auto kRateWindow = std::chrono::seconds(5);

struct Line {
    bool terminal = sys::StandardErrorIsTerminal();
    bool shown = true;
    bool started = false; // a job's first state has come
    bool drawn = false;   // the line is on the screen
    bool waiting = false; // a state newer than the one drawn is held back
    Clock::time_point start{};
    Clock::time_point lastDraw{};
    Clock::time_point at{}; // when the state came
    uint64_t done = 0;
    uint64_t total = 0;
    std::string what;
    std::string onScreen;                                           // the line as last drawn
    std::deque<std::pair<Clock::time_point, uint64_t>> drawnStates; // within the rate's window
};

Line& TheLine() {
    static Line line;
    return line;
}

// The code point of the UTF-8 sequence of `length` bytes at text[i].
uint32_t CodePoint(const std::string& text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    uint32_t code = length == 1 ? byte(i) : byte(i) & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
        code = code << 6 | (byte(i + k) & 0x3F);
    return code;
}

// Columns a character takes on a terminal: two for the wide ones of East Asian scripts and
// pictographs, one for the others.
std::size_t ColumnsOf(uint32_t code) {
    static constexpr std::pair<uint32_t, uint32_t> kWide[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},  {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},  {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},  {0x1F300, 0x1F64F},
        {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};
    for (const auto& [first, last] : kWide)
        if (code >= first && code <= last) return 2;
    return 1;
}

// The columns of each character of a text shown as the tool shows it (valid UTF-8).
std::vector<std::pair<std::size_t, std::size_t>> Characters(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> characters; // start, columns
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = std::max<std::size_t>(Utf8Length(text, i), 1);
        characters.emplace_back(i, ColumnsOf(CodePoint(text, i, length)));
        i += length;
    }
    return characters;
}

std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (const auto& character : Characters(text))
        columns += character.second;
    return columns;
}

// The text's last characters that fit in `columns`, led by "..." when cut.
std::string LastColumns(const std::string& text, std::size_t columns) {
    if (Columns(text) <= columns) return text;
    if (columns <= 3) return std::string(columns, '.');
    const auto characters = Characters(text);
    std::size_t start = text.size(), kept = 0;
    for (auto it = characters.rbegin(); it != characters.rend() && kept + it->second <= columns - 3;
         ++it) {
        kept += it->second;
        start = it->first;
    }
    return "..." + text.substr(start);
}

// The text padded to `width` columns on the left (right > 0) or on the right.
std::string Padded(const std::string& text, int width) {
    const std::size_t columns = Columns(text), want = std::size_t(width < 0 ? -width : width);
    if (columns >= want) return text;
    const std::string pad(want - columns, ' ');
    return width > 0 ? pad + text : text + pad;
}

std::string Compose(const Line& line) {
    const Clock::duration elapsed = line.at - line.start;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const bool rated = elapsed >= kRateAfter && seconds > 0;
    const bool known = line.total > 0;
    // From the oldest state drawn within the window, or from the start; a finished job's
    // over the whole.
    const bool finished = known && line.done >= line.total;
    Clock::time_point since = line.start;
    uint64_t from = 0;
    if (!finished && !line.drawnStates.empty() && line.done >= line.drawnStates.front().second &&
        line.at - line.drawnStates.front().first >= kRateAfter) {
        since = line.drawnStates.front().first;
        from = line.drawnStates.front().second;
    }
    const double span = std::chrono::duration<double>(line.at - since).count();
    const double rate =
        rated && span > 0 ? double(line.done - std::min(from, line.done)) / span : 0;
    const uint64_t done = known ? std::min(line.done, line.total) : line.done;
    std::string share, time;
    if (known) share = std::to_string(done * 100 / line.total) + "%";
    if (known && done == line.total)
        time = DurationText(uint64_t(seconds)) + " in all";
    else if (known && rate > 0)
        time = DurationText(uint64_t(double(line.total - done) / rate + 0.5)) + " left";
    else if (known)
        time = "--:-- left";
    else if (rated)
        time = DurationText(uint64_t(seconds));
    const std::string rateText = rated ? SizeText(uint64_t(rate)) + "/s" : "";
    // In columns that stay put from one redraw to the next; run together where that leaves
    // the entry too little room.
    std::string fields = Padded(share, 4) + "  " + Padded(SizeText(done), 8) +
                         (known ? " / " + Padded(SizeText(line.total), -8) : "") + "  " +
                         Padded(rateText, 10) + "  " + Padded(time, -10);
    // One column short of the width, so that the terminal never wraps the line.
    const std::size_t width = std::size_t(std::max(sys::TerminalColumns() - 1, 20));
    const std::size_t room = std::min<std::size_t>(Columns(line.what), 24);
    if (Columns(fields) + 2 + room > width) {
        fields.clear();
        for (const std::string& field :
             {share, SizeText(done) + (known ? "/" + SizeText(line.total) : ""), rateText, time})
            if (!field.empty()) fields += (fields.empty() ? "" : " ") + field;
    }
    std::string shown = fields;
    if (!line.what.empty() && Columns(fields) + 2 < width)
        shown += "  " + LastColumns(line.what, width - Columns(fields) - 2);
    return "\r" + LastColumns(shown, width) + "\x1b[K";
}

void Draw(Line& line) {
    const std::string text = Compose(line);
    line.waiting = false;
    if (line.drawn && text == line.onScreen) return;
    line.onScreen = text;
    line.drawnStates.emplace_back(line.at, line.done);
    while (line.at - line.drawnStates.front().first > kRateWindow)
        line.drawnStates.pop_front();
    std::fflush(stdout);
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    line.drawn = true;
    line.waiting = false;
    line.lastDraw = Clock::now();
}

void Erase(Line& line) {
    if (!line.drawn) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    line.drawn = false;
}

} // namespace

void SetProgressShown(bool shown) {
    TheLine().shown = shown;
}

void ShowProgress(uint64_t done, uint64_t total, const std::string& what) {
    Line& line = TheLine();
    if (!line.terminal || !line.shown) return;
    if (!line.started) {
        line.started = true;
        line.start = Clock::now();
        line.lastDraw = {};
    }
    line.at = Clock::now();
    line.done = done;
    line.total = total;
    line.what = what;
    line.waiting = true;
    if (line.at - line.lastDraw >= kRedrawInterval) Draw(line);
}

void ClearProgress() {
    Erase(TheLine());
}

void PrintLine(const std::string& text) {
    static const bool shared = sys::StandardOutputIsTerminal();
    if (shared) ClearProgress();
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void DropProgress() {
    Line& line = TheLine();
    Erase(line);
    line.waiting = false;
}

void FinishProgress(bool keep) {
    Line& line = TheLine();
    if (!keep) {
        Erase(line);
    } else if (line.drawn || line.waiting) {
        if (line.waiting) Draw(line);
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
    Line next;
    next.terminal = line.terminal;
    next.shown = line.shown;
    line = next;
}

std::string SizeText(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = double(bytes) / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    // Three figures: 1.50, 15.0, 150.
    const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, kUnits[unit]);
    return text;
}

std::string DurationText(uint64_t seconds) {
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02u:%02u",
                      static_cast<unsigned long long>(seconds / 3600), unsigned(seconds / 60 % 60),
                      unsigned(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%u:%02u", unsigned(seconds / 60), unsigned(seconds % 60));
    return text;
}

} // namespace cli
