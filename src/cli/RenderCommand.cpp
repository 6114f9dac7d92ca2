// rpt render: plays pages through the preview exactly as the viewer shows
// them and writes each page bitmap, frame included, to a picture file whose
// extension chooses the format; or, with --size, the page alone made small
// enough for a file manager's thumbnail.
#include "base/Convert.h"
#include "base/Stream.h"
#include "cli/CliCommand.h"
#include "cli/PageRangeArgument.h"
#include "cli/UsageError.h"
#include "gdi/Graphics.h"
#include "gdi/MemoryScrollBox.h"
#include "gdi/PictureScaling.h"
#include "image/ImageFile.h"
#include "image/ImageFileFormat.h"
#include "preview/TFilePreview.h"

#include <algorithm>
#include <string>

namespace rpt::cli {

namespace {

struct RenderOptions {
    PageRange pages;
    std::string zoom = "100";
    int32_t dpi = 96;
    TRulerType rulers = rtNone;
    int32_t shadow = 0;
    double gridHoriz = 0, gridVert = 0;
    double margin = 2.5;
    TMarginMethod marginMethod = mmFixed;
    bool mono = false;
    int32_t boxWidth = 608, boxHeight = 364;
    // A thumbnail's size (0: none), and the first option that sets up the
    // view, which a thumbnail does not take.
    int32_t thumbnailSize = 0;
    std::string_view viewOption;
    std::string file, output;
};

constexpr int32_t kLargestThumbnail = 2048;

[[noreturn]] void Bad(const std::string& what) {
    throw UsageError("render: " + what);
}

int32_t WholeNumber(std::string_view option, std::string_view text, int32_t low, int32_t high) {
    auto value = TryStrToInt(text);
    if (!value || *value < low || *value > high)
        Bad("'" + std::string(text) + "' is not a valid value for " + std::string(option));
    return *value;
}

double Number(std::string_view option, std::string_view text, double low, double high) {
    auto value = TryStrToFloat(text);
    if (!value || *value < low || *value > high)
        Bad("'" + std::string(text) + "' is not a valid value for " + std::string(option));
    return *value;
}

TRulerType Rulers(std::string_view text) {
    struct Name {
        const char* text;
        TRulerType type;
    } names[] = {{"none", rtNone},  {"in", rtBothIn},   {"cm", rtBothCm}, {"hin", rtHorizIn},
                 {"vin", rtVertIn}, {"hcm", rtHorizCm}, {"vcm", rtVertCm}};
    for (const Name& n : names)
        if (text == n.text)
            return n.type;
    Bad("--rulers takes none, in, cm, hin, vin, hcm or vcm");
}

// "%d" stands for the page number and "%%" for a "%" (a report name that
// holds "%d" can still be part of the pattern).
std::string OutputName(const std::string& pattern, int32_t page) {
    std::string name;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            name += IntToStr(page);
            ++i;
        } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
            name += '%';
            ++i;
        } else {
            name += pattern[i];
        }
    }
    return name;
}

bool HoldsPageNumber(const std::string& pattern) {
    return OutputName(pattern, 1) != OutputName(pattern, 2);
}

// The options that frame and zoom the page as the viewer's properties do.
bool SetsUpTheView(std::string_view option) {
    for (std::string_view view : {"-z", "--zoom", "-r", "--dpi", "--rulers", "--shadow", "--grid",
                                  "--margin", "--margin-method", "--box"})
        if (option == view)
            return true;
    return false;
}

RenderOptions Parse(std::span<const std::string_view> args) {
    RenderOptions o;
    std::vector<std::string_view> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= args.size())
                Bad(std::string(a) + " needs a value");
            return args[++i];
        };
        if (SetsUpTheView(a) && o.viewOption.empty())
            o.viewOption = a;
        if (a == "-p" || a == "--pages")
            o.pages = PageRangeArgument("render", value());
        else if (a == "--size")
            o.thumbnailSize = WholeNumber(a, value(), 1, kLargestThumbnail);
        else if (a == "-z" || a == "--zoom")
            o.zoom = std::string(value());
        else if (a == "-r" || a == "--dpi")
            o.dpi = WholeNumber(a, value(), 10, 2400);
        else if (a == "--rulers")
            o.rulers = Rulers(value());
        else if (a == "--shadow")
            o.shadow = WholeNumber(a, value(), 0, 100);
        else if (a == "--grid") {
            std::string_view g = value();
            size_t comma = g.find(',');
            o.gridHoriz = Number(a, g.substr(0, comma), 0, 100);
            o.gridVert = comma == std::string_view::npos ? o.gridHoriz
                                                         : Number(a, g.substr(comma + 1), 0, 100);
        } else if (a == "--margin")
            o.margin = Number(a, value(), 0, 100);
        else if (a == "--margin-method") {
            std::string_view m = value();
            if (m == "fixed")
                o.marginMethod = mmFixed;
            else if (m == "scaled")
                o.marginMethod = mmScaled;
            else
                Bad("--margin-method takes fixed or scaled");
        } else if (a == "--mono")
            o.mono = true;
        else if (a == "--box") {
            std::string_view b = value();
            size_t x = b.find('x');
            if (x == std::string_view::npos)
                Bad("--box takes WIDTHxHEIGHT");
            o.boxWidth = WholeNumber(a, b.substr(0, x), 50, 20000);
            o.boxHeight = WholeNumber(a, b.substr(x + 1), 50, 20000);
        } else if (a.size() > 1 && a[0] == '-')
            Bad("unknown option '" + std::string(a) + "'");
        else
            positional.push_back(a);
    }
    if (o.thumbnailSize > 0 && !o.viewOption.empty())
        Bad("--size cannot be combined with " + std::string(o.viewOption));
    if (positional.size() != 2)
        Bad("expects FILE and OUTPUT");
    o.file = positional[0];
    o.output = positional[1];
    if (o.zoom != "width" && o.zoom != "page")
        Number("--zoom", o.zoom, 10, 200);
    if (o.pages.First != o.pages.Last && !HoldsPageNumber(o.output))
        Bad("OUTPUT must hold %d when more than one page is rendered");
    if (!ImageFileFormatForName(o.output))
        Bad(std::string("OUTPUT must end in ") + ImageFileExtensions());
    return o;
}

// The screen scale at which the page is twice the thumbnail's size, so that
// scaling down averages away the jagged edges of text and lines; at least
// 10 pixels an inch, and within what a screen can be scaled by.
double ThumbnailPixelRatio(const TFilePreview& preview, int32_t size, int32_t dpi) {
    const double longestSide = std::max(preview.PageWidth, preview.PageHeight);
    return std::clamp(2 * size / longestSide / dpi, 10.0 / dpi, 16.0);
}

} // namespace

int RunRender(std::span<const std::string_view> args, std::FILE* out) {
    RenderOptions o = Parse(args);
    TMemoryScrollBox box(nullptr, o.boxWidth, o.boxHeight, o.dpi, o.dpi);
    TFilePreview preview(nullptr);
    preview.SetFileName(o.file);
    preview.SetStreamMode(smFile);
    preview.SetScrollBox(&box);
    preview.RulerType = o.rulers;
    preview.MarginPercent = o.margin;
    preview.MarginMethod = o.marginMethod;
    preview.GridHoriz = o.gridHoriz;
    preview.GridVert = o.gridVert;
    if (o.mono)
        preview.SetMonochrome(true);
    else
        preview.SetShadowDepth(o.shadow);
    if (o.zoom != "width" && o.zoom != "page")
        preview.SetZoomFactor(StrToFloat(o.zoom));

    // Without a page of its own the first page is played by Start; the
    // pages asked for are played again after the zoom is fitted.
    preview.Start();
    if (!preview.Printing)
        return 1;
    if (o.thumbnailSize > 0)
        static_cast<TMemoryImage*>(preview.PageImage())
            ->SetDevicePixelRatio(ThumbnailPixelRatio(preview, o.thumbnailSize, o.dpi));
    if (o.zoom == "width")
        preview.SetZoomFactor(-2);
    else if (o.zoom == "page")
        preview.SetZoomFactor(-1);

    int32_t last = o.pages.Last == 0 ? preview.TotalPages : o.pages.Last;
    for (int32_t page = o.pages.First; page <= last; ++page) {
        preview.PrintPage(page);
        // Past the end of the chain the preview shows the last page: a
        // range that runs past it ends there; one that starts past it has
        // no page to write.
        if (preview.CurrentPage < page) {
            if (page > o.pages.First)
                break;
            preview.Finish();
            std::fprintf(stderr, "rpt: render: no page %d in %s\n", page, o.file.c_str());
            return 1;
        }
        std::string name = OutputName(o.output, preview.CurrentPage);
        const Dib& pixels = preview.PageBitmap()->Pixels();
        SaveImage(o.thumbnailSize > 0 ? ScaledToFit(pixels, preview.SheetArea(), o.thumbnailSize)
                                      : pixels,
                  name);
        std::fprintf(out, "%s\n", name.c_str());
    }
    preview.Finish();
    return 0;
}

} // namespace rpt::cli
