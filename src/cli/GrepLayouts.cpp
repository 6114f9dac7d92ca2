#include "cli/GrepLayouts.h"

#include "base/Exceptions.h"
#include "base/TextCodec.h"
#include "cli/TextListing.h"
#include "cli/UsageError.h"

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace rpt::cli {

namespace {

// Lays the pages of one report out as `rpt text --layout` does into `out`,
// its messages on the standard error, which the caller points at the
// report's error file. Pages past the chain's end have no lines: the
// header's page count, by which the report was split, may promise more.
int LayOutOne(std::string_view file, std::string_view pages, std::FILE* out) {
    try {
        return ListTexts(TextListing{.File = std::string(file),
                                     .Pages = PageRangeArgument("grep", pages),
                                     .Layout = true,
                                     .PastTheEndIsEmpty = true},
                         out);
    } catch (const Exception& e) {
        std::fprintf(stderr, "rpt: %s\n", MessageToUtf8(e.Message()).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rpt: %s\n", e.what());
    }
    return 1;
}

void LayOut(const std::string& folder, size_t index, std::string_view range,
            std::string_view file) {
    const std::string errors = LaidOutPath(folder, index, ".err");
    std::FILE* out = std::fopen(LaidOutPath(folder, index, ".txt").c_str(), "wb");
    std::FILE* err = std::fopen(errors.c_str(), "wb");
    if (!out || !err) {
        if (out)
            std::fclose(out);
        if (err)
            std::fclose(err);
        return; // the search reports a report it finds no layout of
    }
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    const int status = range == "none" ? 0 : LayOutOne(file, range, out);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    const bool written = std::fclose(out) == 0;
    if (status == 0 && written)
        std::remove(errors.c_str());
    else if (status == 0)
        std::fputs("rpt: the layout could not be written\n", err);
    else if (std::ftell(err) == 0)
        std::fputs("rpt: cannot be read\n", err);
    std::fclose(err);
}

// The next field of a request, without its NUL; false at the end of input.
bool ReadField(std::string& field) {
    field.clear();
    for (int c; (c = std::getchar()) != EOF;) {
        if (c == '\0')
            return true;
        field += static_cast<char>(c);
    }
    return false;
}

} // namespace

std::string LaidOutPath(const std::string& folder, size_t index, const char* extension) {
    return folder + "/" + std::to_string(index) + extension;
}

std::string LayoutRequest(size_t index, std::string_view range, std::string_view file) {
    std::string request = std::to_string(index);
    request += '\0';
    request += range;
    request += '\0';
    request += file;
    request += '\0';
    return request;
}

int ServeLayouts(std::span<const std::string_view> args, std::FILE* replies) {
    if (args.size() != 2)
        throw UsageError("grep: " + std::string(kLayOutInto) + " needs a folder");
    const std::string folder(args[1]);
    std::string number, range, file;
    while (ReadField(number) && ReadField(range) && ReadField(file)) {
        char* end = nullptr;
        const unsigned long long index = std::strtoull(number.c_str(), &end, 10);
        if (number.empty() || *end != '\0')
            throw UsageError("grep: a layout request without its number");
        LayOut(folder, static_cast<size_t>(index), range, file);
        std::fprintf(replies, "%llu\n", index);
        std::fflush(replies);
    }
    return 0;
}

} // namespace rpt::cli
