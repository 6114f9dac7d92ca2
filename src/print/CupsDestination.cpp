/*
 * Wraps one CUPS destination with its copied destination info and answers questions about it
 * through IPP attributes. These cover options, supported values, defaults, media, resolution,
 * copies, input bins, duplex, collation and colour, and most queries fall back to a fixed answer
 * when info_ is null. Media selection runs RequestedPaper, then Media and ChooseMedia, and
 * DefaultSettings gathers the printer's defaults into a TDevMode. Sizes are in hundredths of a
 * millimetre, as cups_size_t gives them, while TDevMode paper dimensions are in tenths.
 */
#include "print/CupsDestination.h"

#include "print/PaperSizes.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace rpt {

namespace {

// Used when the printer reports no resolution, or one outside 72 to kMaxResolution.
constexpr int kDefaultResolution = 600;
// Beyond any real printer; keeps a hostile answer from becoming a huge page.
constexpr int kMaxResolution = 4800;

// Copies the name, size and margins unchanged, in cups_size_t's units.
PrinterMedia FromCupsSize(const cups_size_t& size) {
    PrinterMedia media;
    media.Name = size.media;
    media.Width = size.width;
    media.Length = size.length;
    media.Left = size.left;
    media.Right = size.right;
    media.Top = size.top;
    media.Bottom = size.bottom;
    return media;
}

// Rejects media with a zero or negative side, or with a side above 1000000.
bool Plausible(const cups_size_t& size) {
    return size.width > 0 && size.length > 0 && size.width <= 1000000 && size.length <= 1000000;
}

} // namespace

// The name is split at its first slash, so "office/draft" asks for queue "office" and instance
// "draft"; without a slash the whole name is the queue. Gives null when the scheduler knows no
// such destination. The info may be null, which the queries check, and the object owns both and
// frees them on destruction.
std::unique_ptr<CupsDestination> CupsDestination::Find(const std::string& name) {
    const size_t slash = name.find('/');
    const std::string queue = name.substr(0, slash);
    const std::string instance = slash == std::string::npos ? "" : name.substr(slash + 1);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                         instance.empty() ? nullptr : instance.c_str());
    if (!dest)
        return nullptr;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    return std::unique_ptr<CupsDestination>(new CupsDestination(dest, info));
}

CupsDestination::~CupsDestination() {
    if (info_)
        cupsFreeDestInfo(info_);
    // Frees the single destination that cupsGetNamedDest returned.
    cupsFreeDests(1, dest_);
}

std::string CupsDestination::Name() const {
    // Gives back the queue/instance form that Find accepts.
    std::string name = dest_->name;
    if (dest_->instance)
        name += std::string("/") + dest_->instance;
    return name;
}

std::optional<std::string> CupsDestination::Option(const char* name) const {
    // Reads the destination's own option list, not the printer's reported defaults.
    if (const char* value = cupsGetOption(name, dest_->num_options, dest_->options))
        return std::string(value);
    return std::nullopt;
}

// Gives the string values of the attribute the printer lists as supported. The list is empty
// without info or attribute, and values that ippGetString gives no string for are skipped.
std::vector<std::string> CupsDestination::Supported(const char* option) const {
    std::vector<std::string> values;
    if (!info_)
        return values;
    ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest_, info_, option);
    const int count = attr ? ippGetCount(attr) : 0;
    for (int i = 0; i < count; ++i)
        if (const char* value = ippGetString(attr, i, nullptr))
            values.emplace_back(value);
    return values;
}

bool CupsDestination::IsSupported(const char* option, const char* value) const {
    return info_ && cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest_, info_, option, value);
}

std::optional<std::string> CupsDestination::DefaultKeyword(const char* option) const {
    // The destination's own option wins over the printer's default.
    if (auto own = Option(option))
        return own;
    if (!info_)
        return std::nullopt;
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest_, info_, option);
    if (const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr)
        return std::string(value);
    return std::nullopt;
}

std::optional<int> CupsDestination::DefaultInteger(const char* option) const {
    if (!info_)
        return std::nullopt;
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest_, info_, option);
    if (!attr)
        return std::nullopt;
    const ipp_tag_t tag = ippGetValueTag(attr);
    // Only integer or enum defaults are answered.
    if (tag != IPP_TAG_INTEGER && tag != IPP_TAG_ENUM)
        return std::nullopt;
    return ippGetInteger(attr, 0);
}

int CupsDestination::MaxCopies() const {
    if (!info_)
        return 1;
    ipp_attribute_t* attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest_, info_, "copies");
    if (!attr)
        return 1;
    // A range gives its upper bound and a single integer gives its value. Either way the answer is
    // at least 1, and it is 1 when the printer says nothing.
    if (ippGetValueTag(attr) == IPP_TAG_RANGE) {
        int upper = 1;
        ippGetRange(attr, 0, &upper);
        return std::max(1, upper);
    }
    if (ippGetValueTag(attr) == IPP_TAG_INTEGER)
        return std::max(1, ippGetInteger(attr, 0));
    return 1;
}

int CupsDestination::Resolution() const {
    if (!info_)
        return kDefaultResolution;
    ipp_attribute_t* attr =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest_, info_, "printer-resolution");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
        return kDefaultResolution;
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    int xres = ippGetResolution(attr, 0, &yres, &units);
    // Per-centimetre values become per inch and are rounded: 118 becomes 299.72, plus 0.5,
    // truncated to 300. Only the horizontal resolution is used.
    if (units == IPP_RES_PER_CM)
        xres = static_cast<int>(xres * 2.54 + 0.5);
    if (xres < 72 || xres > kMaxResolution)
        return kDefaultResolution;
    return xres;
}

PrinterMedia CupsDestination::DefaultMedia() const {
    cups_size_t size{};
    // Falls back to a default-constructed PrinterMedia named after its own size when the printer
    // gives no plausible default.
    if (info_ && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest_, info_, 0, &size) &&
        Plausible(size))
        return FromCupsSize(size);
    PrinterMedia letter;
    letter.Name = MediaNameForSize(letter.Width, letter.Length);
    return letter;
}

PrinterMedia CupsDestination::MediaOfSize(int32_t width, int32_t length) const {
    cups_size_t size{};
    // Without a plausible match from the printer, the answer is a media of exactly the asked size,
    // named by MediaNameForSize, with default margins.
    if (info_ && cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest_, info_, width, length, 0, &size) &&
        Plausible(size))
        return FromCupsSize(size);
    PrinterMedia media;
    media.Name = MediaNameForSize(width, length);
    media.Width = width;
    media.Length = length;
    return media;
}

std::string UriWithoutCredentials(const std::string& uri) {
    const size_t scheme = uri.find("://");
    if (scheme == std::string::npos)
        return uri;
    const size_t start = scheme + 3;
    const size_t end = uri.find_first_of("/?#", start);
    const std::string_view authority = std::string_view(uri).substr(
        start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return uri;
    return uri.substr(0, start) + uri.substr(start + at + 1);
}

} // namespace rpt

namespace rpt {

namespace {

struct KnownSource {
    const char* Keyword;
    uint16_t Bin;
};

// The platform's bin numbers for the sources it has a name for.
constexpr KnownSource kKnownSources[] = {
    {"top", 1},      {"bottom", 2}, {"middle", 3},          {"manual", 4},
    {"envelope", 5}, {"auto", 7},   {"large-capacity", 11}, {"main", 15},
};
// Sources without a known keyword are numbered from here upward, in the order the printer lists
// them.
constexpr uint16_t kFirstOtherBin = 256;

} // namespace

std::vector<PrinterMedia> CupsDestination::Media() const {
    std::vector<PrinterMedia> media;
    if (!info_)
        return media;
    const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest_, info_, 0);
    // Only plausible media are kept, in the printer's order.
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest_, info_, i, 0, &size) &&
            Plausible(size))
            media.push_back(FromCupsSize(size));
    }
    return media;
}

std::pair<int32_t, int32_t> CupsDestination::RequestedPaper(const TDevMode& settings) const {
    // A known paper code gives its size. Otherwise positive custom width and length in tenths of a
    // millimetre are scaled by 10 (2100 becomes 21000). Failing both, the printer's default media
    // is used.
    if (settings.dmPaperSize != DMPAPER_USER)
        if (const auto paper = PaperByCode(settings.dmPaperSize))
            return {paper->Width, paper->Length};
    if (settings.dmPaperWidth > 0 && settings.dmPaperLength > 0)
        return {settings.dmPaperWidth * 10, settings.dmPaperLength * 10};
    const PrinterMedia media = DefaultMedia();
    return {media.Width, media.Length};
}

MediaChoice CupsDestination::MediaChoiceFor(const TDevMode& settings) const {
    const auto [width, length] = RequestedPaper(settings);
    const std::vector<PrinterMedia> media = Media();
    // A printer that lists no media is asked for the paper by its size.
    if (media.empty())
        return {MediaOfSize(width, length), TMediaFit::mfSame};
    return ChooseMedia(media, DefaultMedia(), width, length);
}

PrinterMedia CupsDestination::MediaFor(const TDevMode& settings) const {
    const MediaChoice choice = MediaChoiceFor(settings);
    // For a scaled fit the chosen media keeps its other fields but takes the requested size and a
    // name to match it.
    if (choice.Fit != TMediaFit::mfScaled)
        return choice.Media;
    PrinterMedia page = choice.Media;
    std::tie(page.Width, page.Length) = RequestedPaper(settings);
    page.Name = MediaNameForSize(page.Width, page.Length);
    return page;
}

bool CupsDestination::IsRaw() const {
    // The scheduler's model name for every queue it has no driver for.
    return Option("printer-make-and-model") == "Local Raw Printer";
}

bool CupsDestination::MonochromeOnly() const {
    const std::vector<std::string> modes = Supported("print-color-mode");
    // A printer that lists no colour modes is not taken as monochrome; otherwise every listed mode
    // must be one of the monochrome kinds.
    if (modes.empty())
        return false;
    return std::all_of(modes.begin(), modes.end(), [](const std::string& mode) {
        return mode == "monochrome" || mode == "auto-monochrome" || mode == "process-monochrome" ||
               mode == "bi-level";
    });
}

std::vector<std::pair<std::string, uint16_t>> CupsDestination::Bins() const {
    std::vector<std::pair<std::string, uint16_t>> bins;
    // The numbers depend on the printer's listed order, and SourceOfBin and DefaultSettings call
    // Bins afresh to get them. Two sources with the same known keyword share one number.
    uint16_t next = kFirstOtherBin;
    for (const std::string& source : Supported("media-source")) {
        uint16_t number = 0;
        for (const KnownSource& known : kKnownSources)
            if (source == known.Keyword)
                number = known.Bin;
        bins.emplace_back(source, number ? number : next++);
    }
    return bins;
}

std::optional<std::string> CupsDestination::SourceOfBin(uint16_t bin) const {
    // Gives the first source with that number.
    for (const auto& [source, number] : Bins())
        if (number == bin)
            return source;
    return std::nullopt;
}

bool CupsDestination::SupportsDuplex() const {
    for (const std::string& sides : Supported("sides"))
        if (sides.starts_with("two-sided"))
            return true;
    return false;
}

bool CupsDestination::SupportsCollate() const {
    // Collation is offered only when both kinds of copy handling are supported.
    return IsSupported("multiple-document-handling", "separate-documents-collated-copies") &&
           IsSupported("multiple-document-handling", "separate-documents-uncollated-copies");
}

TDevMode CupsDestination::DefaultSettings() const {
    TDevMode settings;
    settings.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
    const PrinterMedia media = DefaultMedia();
    settings.dmPaperSize = PaperCodeForSize(media.Width, media.Length);
    // Hundredths of a millimetre become tenths, clamped to 1..32767 to fit int16_t.
    settings.dmPaperWidth = static_cast<int16_t>(std::clamp(media.Width / 10, 1, 32767));
    settings.dmPaperLength = static_cast<int16_t>(std::clamp(media.Length / 10, 1, 32767));
    const auto orientation = DefaultInteger("orientation-requested");
    // Portrait unless the printer's default is landscape, including when it reports no default.
    settings.dmOrientation =
        orientation == IPP_ORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    int copies = 1;
    // atoi gives 0 for a value that is not a number, and the clamp raises that to 1.
    if (const auto own = Option("copies"))
        copies = std::atoi(own->c_str());
    else if (const auto reported = DefaultInteger("copies"))
        copies = *reported;
    settings.dmCopies = static_cast<int16_t>(std::clamp(copies, 1, 32767));
    if (!Supported("media-source").empty()) {
        settings.dmFields |= DM_DEFAULTSOURCE;
        const auto source = DefaultKeyword("media-source");
        // dmDefaultSource is set only when the default source matches a bin; otherwise it keeps
        // TDevMode's initial value.
        for (const auto& [name, number] : Bins())
            if (source && name == *source)
                settings.dmDefaultSource = static_cast<int16_t>(number);
    }
    if (SupportsDuplex()) {
        settings.dmFields |= DM_DUPLEX;
        const std::string sides = DefaultKeyword("sides").value_or("one-sided");
        // Long-edge two-sided maps to DMDUP_VERTICAL and short-edge to DMDUP_HORIZONTAL; anything
        // else is simplex.
        settings.dmDuplex = sides == "two-sided-long-edge"    ? DMDUP_VERTICAL
                            : sides == "two-sided-short-edge" ? DMDUP_HORIZONTAL
                                                              : DMDUP_SIMPLEX;
    }
    // Colour is offered only when both colour and monochrome are supported. The default is colour
    // unless the printer's default is monochrome.
    if (IsSupported("print-color-mode", "color") && IsSupported("print-color-mode", "monochrome")) {
        settings.dmFields |= DM_COLOR;
        settings.dmColor =
            DefaultKeyword("print-color-mode") == "monochrome" ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    }
    if (SupportsCollate()) {
        settings.dmFields |= DM_COLLATE;
        // Collated unless the default is uncollated copies.
        settings.dmCollate =
            DefaultKeyword("multiple-document-handling") == "separate-documents-uncollated-copies"
                ? DMCOLLATE_FALSE
                : DMCOLLATE_TRUE;
    }
    return settings;
}

} // namespace rpt
