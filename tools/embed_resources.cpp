// Turns a resource list into a C++ source that embeds every listed file in the program and
// registers the table with platform::RegisterProgramResources.
//
//   embed_resources LIST OUTPUT.cpp DEPFILE FUNCTION [-DNAME=VALUE]...
//   embed_resources LIST OUTPUT.rc DEPFILE - [-DNAME=VALUE]...
//
// An OUTPUT ending in ".rc" is a resource script for the Windows build instead, compiled by
// windres (resource_script.h).
//
// Each line of the list is "TYPE NAME FILE"; blank lines and lines starting with "//" are
// skipped. TYPE is one of the well-known types BITMAP, ICON (an icon group, a .ico file),
// CURSOR (a cursor group, a .cur file) and DIALOG, a number or "#N" for a numbered type, or
// any other text for a type named by text. NAME is a text, or a number or "#N" for a
// numbered resource. FILE is relative to the list's folder and may use ${NAME} for a value
// given with -D; a FILE that expands to nothing is refused.
//
// The data go in with the assembler's .incbin, so large files cost no compile time. The
// output carries each file's size and fingerprint, so it changes (and is compiled again)
// whenever an embedded file does; DEPFILE tells the build which files those are.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resource_script.h"

namespace {

struct Entry {
    std::string type;
    std::string name;
    std::string path;
    uint64_t size = 0;
    uint64_t fingerprint = 0;
};

struct Failure {
    std::string message;
};

bool IsNumber(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return std::stoul(text) <= 0xFFFF;
}

std::string NumberedOrText(const std::string& text) {
    if (IsNumber(text)) return "#" + std::to_string(std::stoul(text));
    if (text.size() > 1 && text[0] == '#' && IsNumber(text.substr(1)))
        return "#" + std::to_string(std::stoul(text.substr(1)));
    return text;
}

std::string TypeId(const std::string& type) {
    static const std::map<std::string, std::string> wellKnown = {
        {"BITMAP", "#2"}, {"ICON", "#14"}, {"CURSOR", "#12"}, {"DIALOG", "#5"}};
    auto it = wellKnown.find(type);
    return it != wellKnown.end() ? it->second : NumberedOrText(type);
}

std::string Expand(const std::string& text, const std::map<std::string, std::string>& values,
                   int line) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "${") != 0) {
            out += text[i];
            continue;
        }
        const size_t end = text.find('}', i);
        if (end == std::string::npos)
            throw Failure{"line " + std::to_string(line) + ": unclosed ${"};
        const std::string key = text.substr(i + 2, end - i - 2);
        auto it = values.find(key);
        if (it == values.end())
            throw Failure{"line " + std::to_string(line) + ": no value given for ${" + key + "}"};
        out += it->second;
        i = end;
    }
    return out;
}

// Resource types and names given as text match without regard to case.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Reads the file for its size and FNV-1a fingerprint.
void Measure(Entry& entry) {
    std::ifstream in(entry.path, std::ios::binary);
    if (!in) throw Failure{"cannot read " + entry.path};
    uint64_t hash = 14695981039346656037ull;
    char block[65536];
    while (in) {
        in.read(block, sizeof block);
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(block[i]);
            hash *= 1099511628211ull;
        }
        entry.size += static_cast<uint64_t>(got);
    }
    entry.fingerprint = hash;
}

std::vector<Entry> ReadList(const std::string& listPath,
                            const std::map<std::string, std::string>& values) {
    std::ifstream in(listPath);
    if (!in) throw Failure{"cannot read " + listPath};
    std::vector<Entry> entries;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream fields(text);
        std::string type, name, file, extra;
        if (!(fields >> type) || type.rfind("//", 0) == 0) continue;
        if (!(fields >> name >> file) || (fields >> extra))
            throw Failure{listPath + ":" + std::to_string(line) + ": expected TYPE NAME FILE"};
        Entry entry{TypeId(type), NumberedOrText(name), Expand(file, values, line)};
        if (entry.path.empty())
            throw Failure{listPath + ":" + std::to_string(line) + ": " + file + " names no file"};
        if (entry.path[0] != '/') entry.path = FolderOf(listPath) + "/" + entry.path;
        for (const Entry& seen : entries)
            if (SameText(seen.type, entry.type) && SameText(seen.name, entry.name))
                throw Failure{listPath + ":" + std::to_string(line) + ": " + type + " " + name +
                              " is listed twice"};
        Measure(entry);
        entries.push_back(entry);
    }
    return entries;
}

std::string CString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Generate(const std::vector<Entry>& entries, const std::string& function) {
    std::ostringstream out;
    out << "// Generated by embed_resources from the resource list; do not edit.\n"
           "#include <stddef.h>\n\n#include \"platform/resources.h\"\n\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string symbol = function + "_data_" + std::to_string(i);
        const Entry& e = entries[i];
        out << "// " << e.type << " " << e.name << ": " << e.size << " bytes, fingerprint "
            << std::hex << e.fingerprint << std::dec << "\n";
        const std::string assembly = ".pushsection .rodata\n.balign 16\n.globl " + symbol +
                                     "\n.hidden " + symbol + "\n" + symbol + ":\n.incbin " +
                                     CString(e.path) + "\n.byte 0\n.popsection\n";
        out << "asm(" << CString(assembly) << ");\n";
        out << "extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char " << symbol
            << "[];\n\n";
    }
    out << "namespace {\nconst platform::EmbeddedResource kTable[] = {\n";
    for (size_t i = 0; i < entries.size(); ++i)
        out << "    {" << CString(entries[i].type) << ", " << CString(entries[i].name) << ", "
            << function << "_data_" << i << ", " << entries[i].size << "},\n";
    if (entries.empty()) out << "    {nullptr, nullptr, nullptr, 0},\n";
    out << "};\n}  // namespace\n\n";
    out << "void " << function << "() {\n    platform::RegisterProgramResources(kTable, "
        << entries.size() << ");\n}\n";
    return out.str();
}

std::string DepfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// Writes text to path unless the file already holds it, so an unchanged output is not
// compiled again.
void WriteIfChanged(const std::string& path, const std::string& text) {
    std::ifstream old(path, std::ios::binary);
    if (old) {
        std::ostringstream current;
        current << old.rdbuf();
        if (current.str() == text) return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw Failure{"cannot write " + path};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: embed_resources LIST OUTPUT.cpp DEPFILE FUNCTION [-DNAME=VALUE]...\n";
        return 2;
    }
    try {
        std::map<std::string, std::string> values;
        for (int i = 5; i < argc; ++i) {
            const std::string arg = argv[i];
            const size_t eq = arg.find('=');
            if (arg.rfind("-D", 0) != 0 || eq == std::string::npos)
                throw Failure{"bad argument " + arg + " (expected -DNAME=VALUE)"};
            values[arg.substr(2, eq - 2)] = arg.substr(eq + 1);
        }
        const std::string output = argv[2];
        const std::vector<Entry> entries = ReadList(argv[1], values);
        if (output.size() > 3 && output.compare(output.size() - 3, 3, ".rc") == 0) {
            std::vector<ScriptEntry> script;
            for (const Entry& e : entries)
                script.push_back({e.type, e.name, e.path,
                                  std::to_string(e.size) + " bytes, fingerprint " +
                                      std::to_string(e.fingerprint)});
            WriteIfChanged(output, ResourceScript(script));
        } else {
            WriteIfChanged(output, Generate(entries, argv[4]));
        }
        std::string deps = DepfileEscape(output) + ":";
        deps += " " + DepfileEscape(argv[1]);
        for (const Entry& e : entries)
            deps += " " + DepfileEscape(e.path);
        WriteIfChanged(argv[3], deps + "\n");
        return 0;
    } catch (const Failure& failure) {
        std::cerr << "embed_resources: " << failure.message << "\n";
    } catch (const std::exception& error) {
        std::cerr << "embed_resources: " << error.what() << "\n";
    }
    return 1;
}
