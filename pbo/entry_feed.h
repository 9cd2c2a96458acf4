// The unpacker's data pass: each entry's data in table order, read from the archive in pieces
// no larger than one entry's block, and compressed blocks decoded on worker threads while
// the files before them are written. Memory in flight, with the entries handed out and not
// yet let go of, is bounded by a byte budget (an entry larger than it is taken alone), so it
// does not grow with the archive.
//
// Blocks are read ahead where the table says they lie (dataSize) and decoded from there,
// with the progress count the entries before would give if intact. The pass checks both
// when an entry's turn comes and starts again from the true place when they differ, and a
// block whose decoding may depend on bytes past its dataSize is decoded again on the whole
// of what it could reach: each entry gets exactly the bytes, checksum result and progress
// marks that decoding the rest of the archive in one pass would give.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "entry_bytes.h"
#include "flight_budget.h"
#include "ordered_pool.h"
#include "pbo/core/decoder.h"
#include "pbo/core/entry_table.h"
#include "win32/kernel.h"

namespace pbo {

// One entry's data, as the unpacker writes it. Valid until Release lets go of it.
struct EntryData {
    std::span<const uint8_t> bytes;
    bool cut = false;        // the archive ends inside the entry's data
    bool decoded = false;    // a compressed entry with a size: `result` tells how it went
    bool readFailed = false; // the archive could not be read
    // A block that did not decode cleanly to a matching checksum ends where its dataSize
    // says, and its stored checksum is read there; when that lies outside the archive (or
    // leaves no room for a checksum), no later entry can be found.
    bool endLost = false;
    uint32_t storedChecksum = 0;
    DecodeResult result;
};

class EntryFeed {
  public:
    // `file` is the open archive, of `size` bytes, whose data starts at `dataStart` (the size
    // when there is none); `entries` are its table's, and outlive the feed.
    EntryFeed(HANDLE file, uint64_t size, uint64_t dataStart, std::span<const PboEntry> entries,
              int threads);

    // The next entry's data. `processed` is the count of bytes produced before it; `live`
    // receives the decoder's progress marks (counted from there) as they are reached. Nothing
    // when the entry does not fit in the budget beside the entries handed out and nothing is
    // read ahead: the caller lets go of one (Release) and asks again.
    // Throws std::bad_alloc when memory runs out.
    std::optional<EntryData> Next(int64_t processed, ProgressHook live);
    // Lets go of the oldest entry handed out whose data is still held. What is held counts
    // against the budget of what may be read ahead.
    void Release();
    // The bytes the entries read ahead and handed out are counted as holding, and the most
    // they may hold together (an entry alone may hold more).
    const FlightBudget& Budget() const { return budget_; }

  private:
    struct Pending;
    // Once an entry's decoding is collected: counted again as what it still holds.
    void Settle(Pending& pending);
    // Reads ahead what the budget admits; false when not even the next entry fits.
    bool TopUp();
    void StartAgain(int64_t processed);
    // Appends up to `count` bytes read at `offset`; false when the read fails. A short read
    // marks the archive's end there.
    bool ReadAt(uint64_t offset, std::size_t count, EntryBytes& into);
    // A block read in pieces as the decoder reaches them, from `start` in the archive.
    struct Pieces {
        EntryFeed* feed;
        uint64_t start;
        EntryBytes bytes = {};
        std::size_t at = 0; // the block's offset of bytes[0]
        bool failed = false;
        static std::span<const uint8_t> More(void* context, std::size_t offset, std::size_t least);
    };

    HANDLE file_;
    uint64_t filePosition_ = std::numeric_limits<uint64_t>::max(); // the handle's, if known
    uint64_t end_;
    std::span<const PboEntry> entries_;
    std::size_t mostPending_;
    std::deque<std::shared_ptr<Pending>> pending_;
    FlightBudget budget_;      // the entries read ahead and handed out
    std::size_t taken_ = 0;    // entries handed out
    std::size_t nextRead_ = 0; // the next entry to read ahead
    uint64_t readAt_;          // where its data is taken to start
    int64_t readBase_ = 0;     // and the count of bytes produced before it, if all intact
    bool stopped_ = false;     // a read failed: nothing further is read ahead
    uint64_t position_;        // where the next entry handed out truly starts
    std::deque<std::shared_ptr<Pending>> handedOut_; // and not yet let go of
    OrderedPool pool_;                               // last: its workers end before the rest goes
};

} // namespace pbo
