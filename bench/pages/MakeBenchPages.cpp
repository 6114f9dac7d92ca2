// Writes the pages the preview benchmarks play into a folder, as report
// files: bench-shapes.rpt, bench-bitmaps.rpt, bench-text.rpt and bench-empty.rpt.
// Run: make_bench_pages DIR
#include "fixture/BenchPages.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace rpt::fixture;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_bench_pages DIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::pair<const char*, Bytes (*)()> pages[] = {
        {"shapes", ShapesPage}, {"bitmaps", BitmapsPage}, {"text", TextPage}, {"empty", EmptyPage}};
    for (const auto& [name, page] : pages) {
        const Bytes bytes = page();
        std::ofstream out(folder + "/bench-" + name + ".rpt", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "make_bench_pages: cannot write %s/bench-%s.rpt\n", folder.c_str(),
                         name);
            return 1;
        }
    }
    return 0;
}
