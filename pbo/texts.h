// The library's own texts: its error boxes, their caption and the words of the progress
// label. Hosts, scripts and tests compare them byte for byte, misspellings included
// ("Cann't", "abortred", "occured", "does not exists"): they are the texts users of the
// library know, so none of them is to be corrected. A box that ends a call is AbortText of
// a problem below and a path (pbo/report.h). Three kinds stand elsewhere: the info export's
// banner (info.cpp), and what the pure core gives: the header files' problems after
// kCannotReadHeaderTexts (core/header_files.cpp) and why an entry is left out
// (core/stored_names.cpp).
#pragma once

namespace pbo::texts {

// The caption of every box, and the last line of a box that ends a call.
inline constexpr char kErrorCaption[] = "Error has occured";
inline constexpr char kProcessAborted[] = "Process abortred.";

// The progress label while a call reads, and the sign after its percentage.
inline constexpr char kLoadFile[] = "load file";
inline constexpr char kReadEntries[] = "read entries";
inline constexpr char kPercentSign[] = " %";

// Problems, each followed by ": " and a path.
inline constexpr char kFileDoesNotExist[] = "File does not exists";
inline constexpr char kDirectoryDoesNotExist[] = "Directory does not exists";
inline constexpr char kCannotReadFile[] = "Cann't read file";
inline constexpr char kCannotWriteFile[] = "Cann't write file";
inline constexpr char kCannotCreateFile[] = "Cann't create file";
inline constexpr char kCannotCreateFolder[] = "Cann't create folder";
inline constexpr char kCannotMakeBackup[] = "Cann't make the backup file";
inline constexpr char kCannotUnpackIntoArchiveFolder[] =
    "Cann't unpack into the folder that holds the archive";
inline constexpr char kCannotReadHeaderTexts[] = "Cann't read header texts: "; // + why
inline constexpr char kCannotKeepHeaderTexts[] =
    "Cann't keep header texts holding line breaks or a key with \"=\"";
inline constexpr char kFolderPathTooLong[] = "Folder path is too long";
inline constexpr char kFilePathTooLong[] = "File path is too long";
inline constexpr char kNoFolderName[] = "Archive name gives no folder name";
inline constexpr char kNoArchiveName[] = "Folder gives no archive name";
inline constexpr char kFileTooLarge[] = "File is too large to pack";
inline constexpr char kFileChanged[] = "File has changed since it was listed";
inline constexpr char kTableCut[] = "Archive ends inside its entry table";
inline constexpr char kDataCut[] = "Archive ends inside the data of ";                   // + entry
inline constexpr char kDamagedEndLost[] = "Cann't find the end of the damaged data of "; // + entry
inline constexpr char kNoMemoryToUnpack[] = "Not enough memory to unpack";
inline constexpr char kNoMemoryToPack[] = "Not enough memory to pack";
inline constexpr char kNoEntryMatches[] = "No entry matches "; // + pattern

// The box of the entries an unpack leaves out: the text, the output folder, then a line for
// each entry: its name, " (", the reason the pure core gives (core/stored_names.cpp), ")".
inline constexpr char kEntriesLeftOut[] = "Left out entries that cannot be written safely";

// Boxes of a problem, a path and a line of their own in place of kProcessAborted.
inline constexpr char kTooManyFiles[] = "Too many files in folder";
inline constexpr char kTooManyEntries[] = "Too many entries in archive";
inline constexpr char kAtMostEntries[] = "An archive holds at most 9999 entries.";
inline constexpr char kCannotPackFolder[] = "Cann't pack folder";
inline constexpr char kWouldReadAsHeaderBlock[] =
    "Its archive would begin like a header block and not read back.";
inline constexpr char kOpenedByOther[] = "File can be opened by other process.";

// The box of a compressed entry that did not decode to its checksum: the first text, the
// entry's name, then each label with its checksum as a signed decimal.
inline constexpr char kChecksumMismatch[] = "CRC is not matched. File is corrupted: ";
inline constexpr char kStoredChecksum[] = "\r\nOriginal crc:\t";
inline constexpr char kComputedChecksum[] = "\r\nCurrent crc:\t";

// An export's failure that no operation reported: the kind of work below, kFailed and what
// was thrown, if anything.
inline constexpr char kFailed[] = " failed";
inline constexpr char kPacking[] = "packing";
inline constexpr char kPackingCompressed[] = "packing with compression";
inline constexpr char kUnpacking[] = "unpacking";

} // namespace pbo::texts
