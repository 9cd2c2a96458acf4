// The installer's own texts: its status line, its boxes and its files. Users and tests
// compare them byte for byte, misspellings included ("occured"): change none of them to
// tidy it up.
#pragma once

namespace installer::texts {

// The status line; "Unpacking ", "Packing " and "Successfully patched: " are followed by
// the target's name.
inline constexpr char kStatusIdle[] = "Status: Idle";
inline constexpr char kStatusExtracting[] = "Status: Extracting resources";
inline constexpr char kStatusUnpacking[] = "Status: Unpacking ";
inline constexpr char kStatusCopying[] = "Status: Copying files";
inline constexpr char kStatusPacking[] = "Status: Packing ";
inline constexpr char kStatusPatched[] = "Status: Successfully patched: ";
inline constexpr char kStatusDeleting[] = "Status: Deleting temporary files";
inline constexpr char kStatusDone[] = "Status: Done";

// The numbered error box: kPatchFailed, then kErrorCode and the code, then for a target
// kNotPatched and the target's name.
inline constexpr char kErrorCaption[] = "Error";
inline constexpr char kPatchFailed[] = "Error occured during patching.";
inline constexpr char kErrorCode[] = " Errorcode=";
inline constexpr char kNotPatched[] = "\r\nFile not patched: ";

// The library binding's boxes, also captioned kErrorCaption; kExportMissing is followed by
// the export's name.
inline constexpr char kLibraryMissing[] = "DLL not found : velkor.dll";
inline constexpr char kExportMissing[] = "Function not found : ";

// The work area, below the temporary folder: the root of the replacement files, where
// archives are unpacked, and the replacement file's place (its second component is the
// target's base name, as unpacking names its output folder). The library's file name in
// the system folder.
inline constexpr char kExtractFolder[] = "extract";
inline constexpr char kUnpackFolder[] = "unpack";
inline constexpr char kReplacementFile[] = "extract\\Brannock_Scripts\\config.cpp";
inline constexpr char kLibraryFile[] = "velkor.dll";
// The file in the temporary folder whose lock marks the work area as taken by a run.
inline constexpr char kWorkAreaLock[] = "brannock-patch.lock";

// Added to the code 4 box when the pack would replace the chosen file itself: the name it is
// there under (the archive's or its backup's), then the chosen path.
inline constexpr char kChosenIsReplaced[] = "\r\nThe chosen file is ";
inline constexpr char kChosenIsReplacedEnd[] = ", which patching replaces:\r\n";

} // namespace installer::texts
