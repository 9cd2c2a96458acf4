// The five exports. Each work export builds its report, runs its operation and turns every
// failure that is not already shown into the failure value or an error box: nothing but the
// result crosses. Running out of memory ends an operation wherever it happens and is turned
// into its failure here, and only here.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "info.h"
#include "operations.h"
#include "pbo/velkor.h"
#include "texts.h"
#include "win32/kernel.h"

// The build may say how an export is marked (on Windows the .def file names them).
#ifndef VELKOR_EXPORT
#define VELKOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

std::string Text(LPCSTR text) {
    return text != nullptr ? std::string(text) : std::string();
}

// The failure as the host's request asked for it.
void HandOn(const VelkorRequest& request, const pbo::Failure& failure) {
    const std::string box = pbo::BoxTextOf(failure);
    const DWORD error = failure.systemError.value_or(ERROR_SUCCESS);
    const VelkorFailure given{failure.problem.c_str(), failure.path.c_str(),
                              failure.lastLine,        error,
                              pbo::ReasonText(error),  box.c_str()};
    request.failed(request.context, &given);
}

// The progress note as the host's request asked for it.
void HandOn(const VelkorRequest& request, const pbo::ProgressNote& note) {
    const VelkorProgress given{ULONGLONG(std::max<int64_t>(note.done, 0)),
                               ULONGLONG(std::max<int64_t>(note.total, 0)),
                               note.entry ? note.entry->c_str() : nullptr, note.written ? 1u : 0u};
    request.progress(request.context, &given);
}

static_assert(int(pbo::LeftOutCause::excluded) + VELKOR_LEFT_OUT_EXCLUDED ==
                  VELKOR_LEFT_OUT_EXCLUDED &&
              int(pbo::LeftOutCause::unreadable) + VELKOR_LEFT_OUT_EXCLUDED ==
                  VELKOR_LEFT_OUT_UNREADABLE);

// A file or folder the walk left out, as the host's request asked to be told.
void TellLeftOut(const VelkorRequest& request, const pbo::LeftOut& left) {
    const VelkorLeftOut told{DWORD(left.cause) + VELKOR_LEFT_OUT_EXCLUDED,
                             left.path.c_str(),
                             left.name.c_str(),
                             left.folder ? TRUE : FALSE,
                             left.pattern.empty() ? nullptr : left.pattern.c_str(),
                             DWORD(left.patternIndex),
                             left.systemError,
                             left.systemError ? pbo::ReasonText(left.systemError) : nullptr};
    request.leftOut(request.context, &told);
}

// What an export does, for the failures its operation does not report itself: `what` names
// it in a box, `noMemory` is its failure when memory runs out, on `path`.
struct Doing {
    const char* what;
    const char* noMemory;
    LPCSTR path;
};

constexpr Doing Unpacking(LPCSTR archive) {
    return {pbo::texts::kUnpacking, pbo::texts::kNoMemoryToUnpack, archive};
}

constexpr Doing Packing(bool compress, LPCSTR source) {
    return {compress ? pbo::texts::kPackingCompressed : pbo::texts::kPacking,
            pbo::texts::kNoMemoryToPack, source};
}

// What the walk leaves out and whether it follows links, as the request asks.
void SetSelection(const VelkorRequest& request, pbo::PackOptions& options) {
    pbo::PackSelection& selection = options.selection;
    for (DWORD p = 0; request.excludes && p < request.excludeCount; ++p)
        selection.excludes.push_back(Text(request.excludes[p]));
    selection.leaveOutLeftovers = (request.flags & VELKOR_LEAVE_OUT_LEFTOVERS) != 0;
    selection.followLinks = (request.flags & VELKOR_FOLLOW_LINKS) != 0;
    if (request.leftOut != nullptr)
        selection.leftOut = [&request](const pbo::LeftOut& left) { TellLeftOut(request, left); };
}

template <typename Work>
BOOLEAN Guarded(HWND owner, HWND bar, HWND label, const Doing& doing, Work work,
                const VelkorRequest* request = nullptr) noexcept {
    const char* what = doing.what;
    pbo::Report report;
    try {
        report = pbo::MakeReport(owner, bar, label);
        if (request && request->failed)
            report.failed = [request](const pbo::Failure& failure) { HandOn(*request, failure); };
        if (request && request->progress)
            report.progress = [request](const pbo::ProgressNote& note) { HandOn(*request, note); };
        return work(report) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        try {
            pbo::ShowFailure(report, {doing.noMemory, Text(doing.path)});
        } catch (...) {
        }
    } catch (const std::exception& error) {
        try {
            pbo::ShowErrorBox(report,
                              std::string(what) + pbo::texts::kFailed + ": " + error.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            pbo::ShowErrorBox(report, std::string(what) + pbo::texts::kFailed);
        } catch (...) {
        }
    }
    return 0;
}

std::optional<std::string> Optional(LPCSTR text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// The request as this library knows it: what the host's form does not reach reads as zero.
VelkorRequest Known(const VelkorRequest& given) {
    VelkorRequest request{};
    std::memcpy(&request, &given, std::min<std::size_t>(given.size, sizeof request));
    request.size = sizeof request;
    return request;
}

// What a packing request asks of its archive's bytes: times, compression, order, header texts.
void SetReproducible(const VelkorRequest& request, pbo::PackOptions& options) {
    if (request.flags & VELKOR_SET_TIME) options.entryTime = request.entryTime;
    if (request.flags & VELKOR_CLAMP_TIME) options.latestTime = request.latestTime;
    options.storeUnshrunk = (request.flags & VELKOR_STORE_UNSHRUNK) != 0;
    options.nameOrder = (request.flags & VELKOR_NAME_ORDER) != 0;
    for (DWORD h = 0; request.headers && h < request.headerCount; ++h)
        options.headers.emplace_back(Text(request.headers[2 * h]),
                                     Text(request.headers[2 * h + 1]));
}

} // namespace

VELKOR_EXPORT BOOLEAN WINAPI _PackPbo(HWND owner, LPCSTR source, LPCSTR destination, HWND bar,
                                      HWND label) {
    return Guarded(owner, bar, label, Packing(false, source), [&](const pbo::Report& report) {
        return pbo::PackFolder(report, Text(source), Text(destination), pbo::PackKind::stored);
    });
}

VELKOR_EXPORT BOOLEAN WINAPI _CompressPbo(HWND owner, LPCSTR source, LPCSTR destination, HWND bar,
                                          HWND label) {
    return Guarded(owner, bar, label, Packing(true, source), [&](const pbo::Report& report) {
        return pbo::PackFolder(report, Text(source), Text(destination), pbo::PackKind::compressed);
    });
}

VELKOR_EXPORT BOOLEAN WINAPI _DecompressPbo(HWND owner, LPCSTR source, LPCSTR destination, HWND bar,
                                            HWND label) {
    return Guarded(owner, bar, label, Unpacking(source), [&](const pbo::Report& report) {
        return pbo::UnpackArchive(report, Text(source), Text(destination));
    });
}

VELKOR_EXPORT LPCSTR WINAPI _GetInfoDll(void) {
    return pbo::InfoBanner();
}

VELKOR_EXPORT BOOLEAN WINAPI _RunPbo(const VelkorRequest* given) {
    if (given == nullptr || given->size < offsetof(VelkorRequest, prefix)) return 0;
    const VelkorRequest request = Known(*given);
    if (request.operation == VELKOR_OPERATION_UNPACK) {
        return Guarded(
            request.owner, request.bar, request.label, Unpacking(request.source),
            [&](const pbo::Report& report) {
                pbo::UnpackOptions options;
                options.keepFolder = (request.flags & VELKOR_KEEP_FOLDER) != 0;
                for (DWORD p = 0; request.patterns && p < request.patternCount; ++p)
                    options.patterns.push_back(Text(request.patterns[p]));
                return pbo::UnpackArchive(report, Text(request.source), Text(request.destination),
                                          options);
            },
            &request);
    }
    const bool compress = request.operation == VELKOR_OPERATION_COMPRESS;
    if (!compress && request.operation != VELKOR_OPERATION_PACK) return 0;
    pbo::PackOptions options{.prefix = Optional(request.prefix),
                             .archive = Optional(request.archive),
                             .replaceByRename = (request.flags & VELKOR_REPLACE_BY_RENAME) != 0,
                             .keepBackup = (request.flags & VELKOR_NO_BACKUP) == 0};
    if (request.temporaryFile != nullptr)
        options.temporaryFile = [&request](const char* path) {
            request.temporaryFile(request.context, path);
        };
    return Guarded(
        request.owner, request.bar, request.label, Packing(compress, request.source),
        [&](const pbo::Report& report) {
            SetReproducible(request, options); // inside, as it takes memory
            SetSelection(request, options);
            return pbo::PackFolder(report, Text(request.source), Text(request.destination),
                                   compress ? pbo::PackKind::compressed : pbo::PackKind::stored,
                                   options);
        },
        &request);
}
