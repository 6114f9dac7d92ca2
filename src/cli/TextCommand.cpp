// rpt text: the texts each page draws, in playback order, one text operation
// a line, pages ended by a form feed; or laid out in lines that keep their
// columns, or placed, as JSON.
#include "cli/CliCommand.h"
#include "cli/ErrorCountingInterface.h"
#include "cli/PageRangeArgument.h"
#include "cli/PlacedTextOutput.h"
#include "cli/UsageError.h"
#include "preview/TTextExtractor.h"

#include <optional>
#include <string>

namespace rpt::cli {

int RunText(std::span<const std::string_view> args, std::FILE* out) {
    PageRange pages{1, 0};
    std::vector<std::string_view> positional;
    bool layout = false, json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--layout") {
            layout = true;
        } else if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "-p" || args[i] == "--pages") {
            if (i + 1 >= args.size())
                throw UsageError("text: " + std::string(args[i]) + " needs a value");
            pages = PageRangeArgument("text", args[++i]);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError("text: unknown option '" + std::string(args[i]) + "'");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1)
        throw UsageError("text: expects one FILE");
    if (layout && json)
        throw UsageError("text: --layout and --json cannot be used together");

    // A page that fails says so in a box; the command then fails too.
    const ErrorCountingInterface boxes;
    TTextExtractor extractor(nullptr);
    extractor.SetFileName(std::string(positional[0]));
    extractor.SetStreamMode(smFile);
    extractor.SetPlacing(layout || json);
    extractor.SetCharacterPlaces(false);
    if (!extractor.Open())
        return 1;
    std::optional<JsonPagesWriter> jsonPages;
    if (json)
        jsonPages.emplace(out);
    int32_t last = pages.Last == 0 ? extractor.TotalPages : pages.Last;
    for (int32_t page = pages.First; page <= last; ++page) {
        const std::vector<std::string> lines = extractor.PageText(page);
        // Past the end of the chain the last page is read: a range that
        // runs past it ends there, the last page listed once.
        const bool pastTheEnd = extractor.CurrentPage < page;
        if (pastTheEnd && page > pages.First)
            break;
        if (jsonPages) {
            jsonPages->Page(extractor.PlacedTexts());
        } else if (layout) {
            WriteLayoutPage(extractor.PlacedTexts(), out);
        } else {
            for (const std::string& line : lines)
                std::fprintf(out, "%s\n", line.c_str());
            std::fputc('\f', out);
        }
        if (pastTheEnd)
            break;
    }
    if (jsonPages)
        jsonPages->Finish();
    return boxes.Errors() > 0 ? 1 : 0;
}

} // namespace rpt::cli
