// The install's work in a window against the same work in the pbo tool. A window with a
// progress bar and a percentage label, as the installer's main window has, is shown on the
// display (run under xvfb-run or on a desktop); velkor.dll unpacks a compressed add-on into a
// folder and packs it back, driving the bar and the label, as the installer does. The same
// archive goes through `pbo unpack` and `pbo pack` in the same run as the reference. Then the
// unpacking of a large compressed archive, the same way. Figures: seconds, and the ratio of
// the window's time to the tool's (the window should stay within 2).
//
// Usage: pbo_window_bench [BIN_FOLDER]   (default: the folder of this program; it holds
//        velkor.dll and pbo)

#include "bench_support.h"
#include "velkor_library.h"

#include "pbo/velkor.h"
#include "platform/display.h"
#include "win32.h"
#include "win32/commctrl.h"

namespace fs = std::filesystem;

namespace {

// Progress positions the bar was sent, and the bar's own procedure.
long g_positions = 0;
WNDPROC g_barProc = nullptr;

LRESULT CALLBACK CountingBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PBM_SETPOS) ++g_positions;
    return CallWindowProcA(g_barProc, window, message, wParam, lParam);
}

// The installer's main window in small: a bar and a label, on the display.
struct ProgressWindow {
    HWND window = nullptr, bar = nullptr, label = nullptr;
    ProgressWindow() {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "BenchProgress";
        RegisterClassExA(&wc);
        window = CreateWindowExA(0, "BenchProgress", "Bench", WS_OVERLAPPED | WS_CAPTION, 100, 100,
                                 420, 140, nullptr, nullptr, nullptr, nullptr);
        bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 40, 300, 20,
                              window, nullptr, nullptr, nullptr);
        label = CreateWindowExA(0, "STATIC", "0 %", WS_CHILD | WS_VISIBLE, 320, 40, 60, 20, window,
                                nullptr, nullptr, nullptr);
        g_barProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingBarProc)));
        ShowWindow(window, SW_SHOW);
        Pump();
    }
    ~ProgressWindow() {
        if (window) DestroyWindow(window);
    }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
};

// `count` files of about `bytes` in all, in nested folders; every `randomEvery`-th file is
// random bytes (0: none), the rest text.
void MakeTree(const fs::path& root, int count, size_t bytes, int randomEvery) {
    bench::Lcg lcg{7};
    const size_t average = bytes / size_t(count);
    for (int i = 0; i < count; ++i) {
        const fs::path dir = root / ("folder" + std::to_string(i % 24)) / (i % 3 ? "" : "deeper");
        fs::create_directories(dir);
        const size_t size = average / 2 + lcg.Next() % average;
        const fs::path path = dir / ("file" + std::to_string(i) + ".sqf");
        if (randomEvery && i % randomEvery == 0) {
            std::vector<uint8_t> data(size);
            for (uint8_t& b : data)
                b = uint8_t(lcg.Next());
            bench::WriteFile(path, data);
        } else {
            bench::WriteText(path, size, lcg);
        }
    }
}

// Best of `runs`: `reset` before each run, not timed, then `work`, timed; false if any failed.
double Timed(int runs, const std::function<void()>& reset, const std::function<bool()>& work,
             bool* ok) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        reset();
        const auto start = std::chrono::steady_clock::now();
        if (!work()) *ok = false;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void Clear(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
}

struct Row {
    const char* name;
    double tool, window;
};

} // namespace

int main(int argc, char** argv) {
    const fs::path bin = argc > 1 ? fs::path(argv[1]) : fs::path(argv[0]).parent_path();
    const std::string pbo = (bin / "pbo").string();
    bench::Library lib((bin / "velkor.dll").string());
    if (!lib.ok() || !fs::exists(pbo)) {
        std::fprintf(stderr, "pbo_window_bench: no velkor.dll or pbo in %s\n", bin.c_str());
        return 1;
    }
    // The library drives a host's windows only when the host exports all five window
    // functions it uses; this program calls no message box of its own.
    [[maybe_unused]] volatile auto keepMessageBox = &MessageBoxA;
    std::string error;
    if (!platform::StartWindowSystem(&error)) {
        std::fprintf(stderr, "pbo_window_bench: %s\n", error.c_str());
        return 1;
    }
    bench::ScratchFolder scratch;
    bool ok = true;
    std::vector<Row> rows;
    {
        ProgressWindow shown;
        auto call = [&](PboWorkExport work, const fs::path& source, const fs::path& destination,
                        bool window) {
            HWND owner = window ? shown.window : nullptr;
            BOOLEAN result = work(owner, source.c_str(), destination.c_str(),
                                  window ? shown.bar : nullptr, window ? shown.label : nullptr);
            return (result & 0xFF) != 0;
        };
        auto compressTree = [&](const fs::path& tree, const fs::path& archives) {
            fs::create_directories(archives);
            if (!call(lib.compress, tree, archives, false)) ok = false;
            return archives / (tree.filename().string() + ".pbo");
        };

        // The add-on: unpack, then pack back, as the installer patches it.
        const fs::path addonTree = scratch.path / "Brannock_Scripts";
        MakeTree(addonTree, 1200, 330u << 20, 0);
        const fs::path addon = compressTree(addonTree, scratch.path / "addons");
        fs::remove_all(addonTree);
        const fs::path work = scratch.path / "work", out = scratch.path / "out";
        const fs::path unpacked = work / "Brannock_Scripts";
        auto reset = [&] { Clear(work), Clear(out); };
        const double addonTool = Timed(
            3, reset,
            [&] {
                return bench::Run({pbo, "unpack", "-q", addon.string(), work.string()}) &&
                       bench::Run({pbo, "pack", "-q", unpacked.string(), "-o",
                                   (out / "Brannock_Scripts.pbo").string()});
            },
            &ok);
        const double addonWindow = Timed(
            3, reset,
            [&] {
                return call(lib.decompress, addon, work, true) &&
                       call(lib.pack, unpacked, out, true);
            },
            &ok);
        std::printf("add-on: 1200 entries, %.0f MB compressed, %ld progress steps a run\n",
                    bench::Mb(double(fs::file_size(addon))), g_positions / 3);
        g_positions = 0;
        rows.push_back({"install (unpack + pack)", addonTool, addonWindow});

        // A large compressed archive, a third of its entries random bytes.
        const fs::path largeTree = scratch.path / "Large";
        MakeTree(largeTree, 900, size_t(2100) << 20, 3);
        const fs::path large = compressTree(largeTree, scratch.path / "large");
        fs::remove_all(largeTree);
        auto clearWork = [&] { Clear(work); };
        const double largeTool = Timed(
            2, clearWork,
            [&] {
                return bench::Run({pbo, "unpack", "-q", large.string(), work.string()});
            },
            &ok);
        const double largeWindow = Timed(
            2, clearWork, [&] { return call(lib.decompress, large, work, true); }, &ok);
        std::printf("large archive: 900 entries, %.0f MB compressed, %ld progress steps a run\n",
                    bench::Mb(double(fs::file_size(large))), g_positions / 2);
        rows.push_back({"large unpack", largeTool, largeWindow});
    }
    platform::StopWindowSystem();

    std::printf("%-26s %10s %10s %12s\n", "work", "tool s", "window s", "window/tool");
    for (const Row& row : rows)
        std::printf("%-26s %10.3f %10.3f %12.2f\n", row.name, row.tool, row.window,
                    row.window / row.tool);
    if (!ok) std::fprintf(stderr, "pbo_window_bench: a call failed\n");
    return ok ? 0 : 1;
}
