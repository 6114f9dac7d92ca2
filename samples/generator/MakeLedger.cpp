// Writes a long text report for timing the converters on: PAGES pages
// (default 1,000) of 50 lines of figures each.
// Run: make_ledger ledger.rpt [PAGES]
#include "fixture/SampleReports.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_ledger OUTPUT.rpt [PAGES]\n");
        return 2;
    }
    const int pages = argc == 3 ? std::atoi(argv[2]) : 1000;
    if (pages < 1 || pages > 32767) {
        std::fprintf(stderr, "make_ledger: PAGES must be 1 to 32767\n");
        return 2;
    }
    const rpt::fixture::Bytes bytes = rpt::fixture::LedgerReport(pages);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
