// rpt text: the texts each page draws, in playback order, one text operation
// a line, pages ended by a form feed; or laid out in lines that keep their
// columns, or placed, as JSON.
#include "cli/CliCommand.h"
#include "cli/ErrorCountingInterface.h"
#include "cli/PlacedTextOutput.h"
#include "cli/TextListing.h"
#include "cli/UsageError.h"
#include "preview/TTextExtractor.h"

#include <optional>
#include <string>

namespace rpt::cli {

int ListTexts(const TextListing& listing, std::FILE* out) {
    // A page that fails says so in a box; the command then fails too.
    const ErrorCountingInterface boxes;
    TTextExtractor extractor(nullptr);
    extractor.SetFileName(listing.File);
    extractor.SetStreamMode(smFile);
    extractor.SetPlacing(listing.Layout || listing.Json);
    extractor.SetCharacterPlaces(false);
    if (!extractor.Open())
        return 1;
    const PageRange& pages = listing.Pages;
    std::optional<JsonPagesWriter> jsonPages;
    int32_t last = pages.Last == 0 ? extractor.TotalPages : pages.Last;
    for (int32_t page = pages.First; page <= last; ++page) {
        const std::vector<std::string> lines = extractor.PageText(page);
        // Past the end of the chain the reader stays on the last page: a
        // range that runs past it ends there; one that starts past it has
        // no page to list.
        if (extractor.CurrentPage < page) {
            if (page > pages.First || listing.PastTheEndIsEmpty)
                break;
            std::fprintf(stderr, "rpt: text: no page %d in %s\n", page, listing.File.c_str());
            return 1;
        }
        if (listing.Json && !jsonPages)
            jsonPages.emplace(out);
        if (jsonPages) {
            jsonPages->Page(extractor.PlacedTexts());
        } else if (listing.Layout) {
            WriteLayoutPage(extractor.PlacedTexts(), out);
        } else {
            for (const std::string& line : lines)
                std::fprintf(out, "%s\n", line.c_str());
            std::fputc('\f', out);
        }
    }
    if (listing.Json && !jsonPages)
        jsonPages.emplace(out);
    if (jsonPages)
        jsonPages->Finish();
    return boxes.Errors() > 0 ? 1 : 0;
}

int RunText(std::span<const std::string_view> args, std::FILE* out) {
    TextListing listing;
    std::vector<std::string_view> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--layout") {
            listing.Layout = true;
        } else if (args[i] == "--json") {
            listing.Json = true;
        } else if (args[i] == "-p" || args[i] == "--pages") {
            if (i + 1 >= args.size())
                throw UsageError("text: " + std::string(args[i]) + " needs a value");
            listing.Pages = PageRangeArgument("text", args[++i]);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError("text: unknown option '" + std::string(args[i]) + "'");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1)
        throw UsageError("text: expects one FILE");
    if (listing.Layout && listing.Json)
        throw UsageError("text: --layout and --json cannot be used together");
    listing.File = std::string(positional[0]);
    return ListTexts(listing, out);
}

} // namespace rpt::cli
