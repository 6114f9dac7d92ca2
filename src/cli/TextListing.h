#pragma once
// What rpt text lists of one report, for the command and for the copies
// that lay reports out for rpt grep.
#include "cli/PageRangeArgument.h"

#include <cstdio>
#include <string>

namespace rpt::cli {

struct TextListing {
    std::string File;
    PageRange Pages{1, 0};
    bool Layout = false;
    bool Json = false;
    // A range that starts past the chain's last page fails ("no page N"),
    // unless it is only a part of the report searched, which has no lines.
    bool PastTheEndIsEmpty = false;
};

// Writes the texts of the pages and answers the exit status.
int ListTexts(const TextListing& listing, std::FILE* out);

} // namespace rpt::cli
