/*
 * Joins the banner from adjacent string literals at compile time, so both macros must expand to
 * literals; a build that defines either replaces its default.
 */
#include "info.h"

#ifndef VELKOR_AUTHOR
#define VELKOR_AUTHOR "Written by the Velkor authors"
#endif
#ifndef VELKOR_CONTACT
#define VELKOR_CONTACT "<velkor@example.com>"
#endif

namespace pbo {

const char* InfoBanner() {
    static constexpr char kBanner[] = "Velkor Dynamic-link library\r\n"
                                      "version 1.7 (build 07.07.2005)\r\n"
                                      "\r\n" VELKOR_AUTHOR "\r\n" VELKOR_CONTACT;
    return kBanner;
}

} // namespace pbo
