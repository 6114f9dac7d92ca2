// Writes the archive of listing reports that scripts/grep-speed and the
// search benchmark read, into a folder made when missing.
// Run: make_text_archive FOLDER
#include "fixture/TextArchive.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_text_archive FOLDER\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        const int pages = rpt::fixture::WriteTextArchive(argv[1]);
        std::printf("%d\n", pages);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_text_archive: %s\n", e.what());
        return 1;
    }
    return 0;
}
