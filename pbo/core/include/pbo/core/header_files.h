// The folder form of an archive's header texts: the files an unpacked folder keeps them in,
// which the packers turn back into the header extension. Pure: texts and file contents.
//
// $PBOPREFIX$ holds the value of a leading "prefix" pair as one line, the way add-on source
// trees carry their prefix. $PBOHEADER$ holds the texts after it (all of them when the first
// pair is not a clean prefix) as "key=value" lines in archive order; a last text without a
// partner stands alone on its line. Either file present means the archive has a header
// extension, so an empty $PBOHEADER$ stands for one without texts.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pbo {

inline constexpr char kPrefixFileName[] = "$PBOPREFIX$";
inline constexpr char kHeaderFileName[] = "$PBOHEADER$";
inline constexpr char kPrefixKey[] = "prefix";

// The contents of the two files; nothing where the file is not there.
struct HeaderFiles {
    std::optional<std::string> prefix;
    std::optional<std::string> header;
};

// The files that keep these texts; nothing when a text cannot stand on a line of its own
// (it holds a line break, or a key holds "=").
std::optional<HeaderFiles> FormatHeaderFiles(std::span<const std::string> texts);

struct ParsedHeader {
    std::vector<std::string> texts;
    std::string problem; // empty when the files read well
};

// The texts the files hold. In both files a leading byte-order mark is dropped and "\n",
// "\r\n" and "\r" each end a line. The prefix pair comes first: the one line of $PBOPREFIX$
// that is not blank, its surrounding blanks trimmed and each "/" made "\" (an empty file
// gives no pair; a second line is a problem). Then the lines of $PBOHEADER$, empty lines
// skipped. A line giving an empty text, or a zero byte, is a problem: an empty text would end
// the header early.
ParsedHeader ParseHeaderFiles(const HeaderFiles& files);

// Gives the first "prefix" pair this value, or puts the pair first when there is none.
void SetPrefix(std::vector<std::string>& texts, const std::string& value);

// Gives the first pair of this key the value and removes the later pairs of it, or adds the
// pair after the others (before a last text without a partner). A "prefix" key is SetPrefix.
void SetHeaderText(std::vector<std::string>& texts, const std::string& key,
                   const std::string& value);

// The header file a name stands for (kPrefixFileName or kHeaderFileName), or null: a name at
// the root, however the root is spelled (".\$PBOPREFIX$"), equal to one of the two without
// regard to case. Such a name is never an entry: the packers read it as header texts, the
// unpacker leaves an entry of that name out.
const char* HeaderFileOf(const std::string& name);
bool IsHeaderFileName(const std::string& name);

} // namespace pbo
