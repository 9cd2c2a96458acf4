// Interrupts (INT, TERM, HUP) while the tool packs: the temporary archive is removed and the
// tool ends as the signal ends it; so is a file of the tool's own at any time. Outside the time a
// temporary archive stands, an interrupt waits until the pack returns, so that no rename is cut in
// half.
#pragma once

namespace cli {

class InterruptGuard {
  public:
    InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    // Restores the signals' handling; an interrupt held back then ends the tool.
    ~InterruptGuard();

    // The packing's report of its temporary archive: the path once it exists, null before it
    // is renamed or removed.
    static void Temporary(const char* path);
};

// A file of the tool's own (standard input spooled, an archive on its way to standard
// output) and the private folder that holds it: while they are named here, an interrupt
// removes both before it ends the tool, at once outside an InterruptGuard, and so does a
// reader of standard output that goes away. Null for none.
void RemovedByInterrupt(const char* file, const char* folder);

} // namespace cli
