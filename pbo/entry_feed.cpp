#include "entry_feed.h"

#include "files.h"
#include "pbo/core/block_end.h"
#include "pbo/core/decode_block.h"

#include <algorithm>
#include <limits>

namespace pbo {
namespace {

// Blocks read ahead and their outputs, with the entries handed out and not yet written, stay
// under the largest entry's size and this many bytes, well within the largest entry + 64 MB.
constexpr int64_t kBeyondLargest = int64_t(40) << 20;
// And at most this many entries: reading further ahead was measured slower, the blocks going
// cold in the cache before they are written.
constexpr std::size_t kMostReadAhead = 128;

// A compressed block longer than this is not read ahead whole: it is read in pieces of
// kPieceOfBlock bytes as it is decoded, when its turn comes, so that unpacking it takes little
// more memory than the entry.
constexpr uint64_t kStreamedBlock = uint64_t(48) << 20;
constexpr std::size_t kPieceOfBlock = std::size_t(4) << 20;

// The most input a block of `size` bytes can use: every item a literal and its flag bytes,
// a last reference that runs past the size, then the checksum.
uint64_t MostInputFor(int32_t size) {
    const uint64_t n = uint64_t(size);
    return n + n / 8 + 16;
}

// The most bytes of data one entry can give: a compressed entry's size as its block could
// decode to if it were the whole archive.
int64_t MostDataOf(const PboEntry& entry, uint64_t archiveSize) {
    const uint64_t cap = IsCompressed(entry) ? archiveSize / 17 * 144 + 144 : archiveSize;
    const int32_t size = IsCompressed(entry) ? entry.originalSize : entry.dataSize;
    return int64_t(std::min(uint64_t(std::max(size, 0)), cap));
}

// Whether decoding with more input after the block could have gone otherwise: only when it
// ran into the input's end, before its last item or before its checksum.
bool MayDependOnWhatFollows(const DecodeResult& result) {
    return result.fault == StreamFault::InputEnded ||
           (!result.checksumPresent &&
            (result.fault == StreamFault::None || result.fault == StreamFault::ReferencePastSize));
}

// Hands marks on to the caller's hook once each: a block decoded again repeats the marks
// already handed on.
struct MarksOnce {
    ProgressHook live;
    int64_t last = std::numeric_limits<int64_t>::min();
    static void Step(void* context, int64_t count) {
        auto* self = static_cast<MarksOnce*>(context);
        if (count <= self->last) return;
        self->last = count;
        if (self->live.step) self->live.step(self->live.context, count);
    }
    ProgressHook Hook() { return ProgressHook{&Step, this}; }
};

int64_t LargestOf(std::span<const PboEntry> entries, uint64_t archiveSize) {
    int64_t largest = 0;
    for (const PboEntry& entry : entries)
        largest = std::max(largest, MostDataOf(entry, archiveSize));
    return largest;
}

} // namespace

struct EntryFeed::Pending {
    std::size_t index;
    uint64_t start;     // where the data was read from
    int64_t base;       // the count of bytes produced before the entry, as taken when read
    int64_t outputCost; // the output's bytes
    int64_t inputCost;  // the input's, until its decoding is collected without it
    bool readFailed = false;
    bool reachesAll = false; // input holds all the block could use
    bool streamed = false;   // decoded in pieces read when its turn comes: input stays empty
    std::shared_ptr<EntryBytes> input = std::make_shared<EntryBytes>();
    std::shared_ptr<EntryBytes> output;
    std::shared_ptr<DecodeResult> result;
    bool decodedAhead = false; // by a job of the pool: compressed entries with a size
};

EntryFeed::EntryFeed(HANDLE file, uint64_t size, uint64_t dataStart,
                     std::span<const PboEntry> entries, int threads)
    : file_(file), end_(size), entries_(entries), mostPending_(threads > 1 ? kMostReadAhead : 1),
      budget_(kBeyondLargest + LargestOf(entries, size)), readAt_(std::min(dataStart, size)),
      position_(readAt_), pool_(threads > 1 ? threads : 0) {}

bool EntryFeed::ReadAt(uint64_t offset, std::size_t count, EntryBytes& into) {
    if (count == 0) return true;
    if (offset != filePosition_ && !SeekTo(file_, int64_t(offset))) return false;
    filePosition_ = std::numeric_limits<uint64_t>::max(); // unknown until the read succeeds
    const std::size_t had = into.size();
    into.resize(had + count);
    std::optional<std::size_t> read = ReadUpTo(file_, into.data() + had, count);
    if (!read) return false;
    into.resize(had + *read);
    filePosition_ = offset + *read;
    if (*read < count) end_ = offset + *read; // the archive shrank since its size was taken
    return true;
}

void EntryFeed::Settle(Pending& pending) {
    // A worker empties the input of a block that decoded intact; what is held is seen here,
    // once the decoding is collected.
    const int64_t input = std::min(pending.inputCost, int64_t(pending.input->capacity()));
    budget_.Recount(pending.inputCost, input);
    pending.inputCost = input;
}

void EntryFeed::Release() {
    if (handedOut_.empty()) return;
    const Pending& oldest = *handedOut_.front();
    budget_.LetGo(oldest.outputCost + oldest.inputCost);
    handedOut_.pop_front();
}

bool EntryFeed::TopUp() {
    while (!stopped_ && nextRead_ < entries_.size() && pending_.size() < mostPending_) {
        const PboEntry& entry = entries_[nextRead_];
        const bool compressed = IsCompressed(entry);
        const uint64_t left = end_ > readAt_ ? end_ - readAt_ : 0;
        uint64_t want = 0;
        int64_t produces = 0;
        if (!compressed) {
            want = std::min(uint64_t(std::max(entry.dataSize, 0)), left);
        } else if (entry.originalSize > 0) {
            const uint64_t most = MostInputFor(entry.originalSize);
            want = std::min(entry.dataSize > 0 ? std::min(uint64_t(entry.dataSize), most) : most,
                            left);
            produces = entry.originalSize;
        }
        const bool streamed = compressed && want > kStreamedBlock;
        const int64_t inputCost = streamed ? int64_t(kPieceOfBlock) : int64_t(want);
        if (!budget_.Admits(inputCost + produces)) return !pending_.empty();

        auto pending = std::make_shared<Pending>();
        pending->index = nextRead_;
        pending->start = readAt_;
        pending->base = readBase_;
        pending->outputCost = produces;
        pending->inputCost = inputCost;
        pending->streamed = streamed;
        const bool read = streamed || ReadAt(readAt_, std::size_t(want), *pending->input);
        // Taken now: once the job is submitted, its worker may let go of the input.
        const uint64_t got = streamed ? want : pending->input->size();
        if (streamed) {
            pending->reachesAll = true;
            pending->output = std::make_shared<EntryBytes>();
            pending->result = std::make_shared<DecodeResult>();
        } else if (!read) {
            pending->readFailed = true;
            stopped_ = true;
        } else if (compressed && entry.originalSize > 0) {
            const uint64_t reach =
                std::min(MostInputFor(entry.originalSize), end_ > readAt_ ? end_ - readAt_ : 0);
            pending->reachesAll = got >= reach;
            pending->output = std::make_shared<EntryBytes>();
            pending->result = std::make_shared<DecodeResult>();
            pending->decodedAhead = true;
            pool_.Submit([input = pending->input, output = pending->output,
                          result = pending->result, size = uint32_t(entry.originalSize),
                          base = readBase_](ProgressHook hook) {
                *result = DecodeBlock(*input, size, *output, base, hook);
                // Only a block that did not decode intact is looked at again.
                if (result->intact()) EntryBytes().swap(*input);
                return true;
            });
        }
        budget_.Hold(pending->outputCost + pending->inputCost);
        readAt_ += got;
        readBase_ += compressed ? produces : int64_t(got);
        pending_.push_back(std::move(pending));
        ++nextRead_;
    }
    return true;
}

std::span<const uint8_t> EntryFeed::Pieces::More(void* context, std::size_t offset,
                                                 std::size_t least) {
    auto* self = static_cast<Pieces*>(context);
    EntryBytes& bytes = self->bytes;
    // What is left of the piece before moves to the front, and the rest is read after it.
    const std::size_t kept = std::min<std::size_t>(offset - self->at, bytes.size());
    bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(kept));
    self->at = offset;
    const std::size_t want = std::max(least, kPieceOfBlock);
    if (bytes.size() < want &&
        !self->feed->ReadAt(self->start + self->at + bytes.size(), want - bytes.size(), bytes))
        self->failed = true;
    return bytes;
}

void EntryFeed::StartAgain(int64_t processed) {
    // Workers finish or drop what they hold; nothing of it is used.
    for (const std::shared_ptr<Pending>& dropped : pending_)
        budget_.LetGo(dropped->outputCost + dropped->inputCost);
    pending_.clear();
    pool_.DropAll();
    stopped_ = false;
    nextRead_ = taken_;
    readAt_ = position_;
    readBase_ = processed;
}

std::optional<EntryData> EntryFeed::Next(int64_t processed, ProgressHook live) {
    // With nothing read ahead (always so on one thread) the entry is read where it truly starts.
    if (pending_.empty()) StartAgain(processed);
    if (!TopUp()) return std::nullopt;
    if (!pending_.empty()) {
        const Pending& head = *pending_.front();
        if (head.start != position_ || head.base != processed) {
            StartAgain(processed);
            if (!TopUp()) return std::nullopt;
        }
    }
    EntryData data;
    if (pending_.empty()) { // called once more than there are entries
        data.readFailed = true;
        return data;
    }
    handedOut_.push_back(std::move(pending_.front()));
    pending_.pop_front();
    ++taken_;
    Pending& entryData = *handedOut_.back();
    const PboEntry& entry = entries_[entryData.index];
    const bool stored = !entryData.decodedAhead && !entryData.streamed;
    if (stored) Settle(entryData);
    if (entryData.readFailed) {
        data.readFailed = true;
        return data;
    }
    if (stored) {
        data.bytes = *entryData.input;
        data.cut = IsCompressed(entry)
                       ? false
                       : entryData.input->size() < uint64_t(std::max(entry.dataSize, 0));
        position_ = entryData.start + entryData.input->size();
        return data;
    }

    MarksOnce marks{live};
    if (entryData.streamed) {
        const uint64_t reach = std::min(MostInputFor(entry.originalSize),
                                        end_ > entryData.start ? end_ - entryData.start : 0);
        Pieces pieces{this, entryData.start};
        *entryData.result = DecodeBlock(InputRefill{&Pieces::More, &pieces}, std::size_t(reach),
                                        uint32_t(entry.originalSize), *entryData.output,
                                        entryData.base, marks.Hook());
        if (pieces.failed) {
            data.readFailed = true;
            return data;
        }
    } else {
        // Its jobs are collected in the order the entries are handed out: this is the oldest.
        pool_.Collect(marks.Hook());
    }
    if (MayDependOnWhatFollows(*entryData.result) && !entryData.reachesAll) {
        // Read all the block could reach and decode it here, as one pass would have.
        const uint64_t reach = std::min(MostInputFor(entry.originalSize),
                                        end_ > entryData.start ? end_ - entryData.start : 0);
        EntryBytes& input = *entryData.input;
        const uint64_t more = reach > input.size() ? reach - input.size() : 0;
        if (!ReadAt(entryData.start + input.size(), std::size_t(more), input)) {
            data.readFailed = true;
            return data;
        }
        *entryData.result = DecodeBlock(input, uint32_t(entry.originalSize), *entryData.output,
                                        entryData.base, marks.Hook());
    }
    Settle(entryData);
    const DecodeResult& result = *entryData.result;
    data.bytes = *entryData.output;
    data.decoded = true;
    data.result = result;
    const BlockEnd found =
        FindBlockEnd(result, entry.dataSize, end_ > entryData.start ? end_ - entryData.start : 0);
    data.cut = found.cut;
    if (found.lost) {
        data.endLost = true;
        return data;
    }
    if (!found.checksumAtEnd) {
        position_ = entryData.start + found.size;
        return data;
    }
    const uint64_t blockEnd = found.size;
    EntryBytes sum;
    const EntryBytes& input = *entryData.input;
    if (blockEnd <= input.size())
        sum.assign(input.begin() + std::ptrdiff_t(blockEnd - 4),
                   input.begin() + std::ptrdiff_t(blockEnd));
    else if (!ReadAt(entryData.start + blockEnd - 4, 4, sum) || sum.size() < 4) {
        data.readFailed = true;
        return data;
    }
    data.storedChecksum = StoredChecksum(sum.data());
    position_ = entryData.start + blockEnd;
    return data;
}

} // namespace pbo
