// Writes the archive of text reports that scripts/grep-speed and the search
// benchmark read, into a folder made when missing, and prints its number of
// pages: listing pages (200 texts each) or with --ledger ledger pages (50
// lines each).
// Run: make_text_archive [--ledger] FOLDER
#include "fixture/TextArchive.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    const bool ledger = argc == 3 && std::strcmp(argv[1], "--ledger") == 0;
    if (argc != 2 && !ledger) {
        std::fprintf(stderr, "usage: make_text_archive [--ledger] FOLDER\n");
        return 2;
    }
    const char* folder = argv[argc - 1];
    try {
        std::filesystem::create_directories(folder);
        const int pages =
            rpt::fixture::WriteTextArchive(folder, ledger ? rpt::fixture::ArchivePages::Ledger
                                                          : rpt::fixture::ArchivePages::Listing);
        std::printf("%d\n", pages);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_text_archive: %s\n", e.what());
        return 1;
    }
    return 0;
}
