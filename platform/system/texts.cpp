// Text helpers and the system language.
#include "internal.h"

#include <cstdlib>
#include <cstring>

int WINAPI lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Copies at most size - 1 characters and always ends the copy with a zero.
LPSTR WINAPI lstrcpynA(LPSTR dest, LPCSTR source, int size) {
    if (!dest || size <= 0) return dest;
    int i = 0;
    for (; source && i < size - 1 && source[i]; ++i)
        dest[i] = source[i];
    dest[i] = 0;
    return dest;
}

// number * numerator / denominator with a 64-bit product, rounded half away from zero;
// -1 for a zero denominator or a result beyond 32 bits.
int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const long long product = static_cast<long long>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const unsigned long long magnitude = product < 0
                                             ? 0ull - static_cast<unsigned long long>(product)
                                             : static_cast<unsigned long long>(product);
    const unsigned long long divisor =
        denominator < 0
            ? 0ull - static_cast<unsigned long long>(static_cast<long long>(denominator))
            : static_cast<unsigned long long>(denominator);
    const unsigned long long quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > (negative ? 2147483648ull : 2147483647ull)) return -1;
    return negative ? static_cast<int>(-static_cast<long long>(quotient))
                    : static_cast<int>(quotient);
}

// The language of the user's locale settings as a language identifier (primary language
// in the low ten bits, the default sub-language above); English where none is set.
LANGID WINAPI GetSystemDefaultLangID(void) {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    static const struct {
        const char* code;
        LANGID primary;
    } languages[] = {
        {"cs", 0x05}, {"da", 0x06}, {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A},
        {"fi", 0x0B}, {"fr", 0x0C}, {"hu", 0x0E}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
        {"nl", 0x13}, {"nb", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ru", 0x19}, {"sk", 0x1B},
        {"sv", 0x1D}, {"tr", 0x1F}, {"uk", 0x22}, {"zh", 0x04},
    };
    LANGID primary = 0x09;
    if (locale)
        for (const auto& language : languages)
            if (std::strncmp(locale, language.code, 2) == 0 &&
                (locale[2] == 0 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@'))
                primary = language.primary;
    return static_cast<LANGID>((1u << 10) | primary);
}
