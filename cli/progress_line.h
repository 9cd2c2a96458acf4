// The progress line on standard error, drawn only when that is a terminal: bytes done and
// the total, the share done, the rate, the time left and what is at hand, redrawn in place a
// few times a second.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// -q: no progress line even on a terminal.
void SetProgressShown(bool shown);

// Where the work stands: `done` bytes of `total` (0: not known), and what is at hand, shown
// as given (an entry's name, as the tool shows names). The first state of a job is drawn at
// once, later ones at most every few tenths of a second; the rate counts from the first.
void ShowProgress(uint64_t done, uint64_t total, const std::string& what);

// Erases the line so that other output can take its place; the job's next state draws it
// again below that output.
void ClearProgress();

// Writes a line to standard output, erasing the progress line first where the two share a
// terminal.
void PrintLine(const std::string& text);

// Ends the job's line: its last state drawn and a line break, when the line is there or a
// newer state waits; a line a message erased (Say) stays erased. Without `keep` the line is
// erased. The next state starts a new job.
void FinishProgress(bool keep = true);

// Erases the line and forgets the state held back: what follows is the end of the job.
void DropProgress();

// The sizes and times as the line shows them ("1.50 GiB", "0:07", "1:02:03").
std::string SizeText(uint64_t bytes);
std::string DurationText(uint64_t seconds);

} // namespace cli
