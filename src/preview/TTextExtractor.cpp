/*
 * Plays report pages through TFilePrinter onto a device context that only gathers text. Open
 * starts the job, and PageText then plays one page at a time and answers its lines. Every text
 * override runs through Operation. Operation keeps one decoded line when the context gained texts,
 * joins those pieces into a PositionedText while placing, and empties the context after each
 * outermost operation.
 */
#include "preview/TTextExtractor.h"

#include "base/DateTime.h"
#include "engine/FormattedText.h"
#include "gdi/SymbolFaces.h"

namespace rpt {

namespace {

// PageText empties the font cache once this many pages have been played since it was last emptied.
constexpr int32_t kPagesPerFontCache = 64;

// Gives the text with its formatting codes removed. A text without kBlockStart comes back
// unchanged; otherwise the runs SplitRun reads from pos onward are concatenated and their codes
// dropped.
std::string WithoutCodes(const std::string& text) {
    if (text.find(kBlockStart) == std::string::npos)
        return text;
    std::string plain, run, codes;
    int32_t pos = 1;
    while (pos <= static_cast<int32_t>(text.size())) {
        SplitRun(text, pos, run, codes);
        plain += run;
    }
    return plain;
}

} // namespace

TTextExtractor::TTextExtractor(TComponent* owner, int32_t dpi)
    : TFilePrinter(owner, kOutputPreview), dpi_(dpi), context_(dpi, dpi * 17 / 2, dpi * 11) {
    context_.SetPlacing(placing_);
    canvas_.SetHandle(&context_);
    canvas_.Font().SetPixelsPerInch(dpi);
}

TTextExtractor::~TTextExtractor() {
    Finish();
    canvas_.SetHandle(nullptr);
}

bool TTextExtractor::Open() {
    if (Printing)
        return true;
    JobDateTime = Now();
    XDPI = YDPI = dpi_;
    if (!OpenReportFile())
        return false;
    // If BeginJobState throws, this guard's destructor clears Printing and closes the stream, so a
    // failed start leaves no open file. A false from OpenReportFile returns before the guard
    // exists.
    struct IdleUnlessStarted {
        TTextExtractor& extractor;
        bool started = false;
        ~IdleUnlessStarted() {
            if (!started) {
                extractor.Printing = false;
                extractor.CloseStream();
            }
        }
    } idle{*this};
    BeginJobState();
    idle.started = true;
    return true;
}

void TTextExtractor::Finish() {
    if (!Printing)
        return;
    Printing = false;
    CloseStream();
}

void TTextExtractor::SetPlacing(bool placing) {
    placing_ = placing;
    context_.SetPlacing(placing);
}

std::vector<std::string> TTextExtractor::PageText(int32_t n) {
    lines_.clear();
    placed_.clear();
    // The realised fonts stay from page to page: this context's resolution
    // and zoom never change, and realising a page's fonts again costs more
    // than reading its texts. Each page selects its fonts afresh from the
    // cache, which is emptied now and then so that it stays short.
    FontRecord.Handle.reset();
    // The counter includes the page being played: the 65th page since the last emptying clears the
    // cache and counts as the first of the next 64.
    if (++pagesOfFonts_ > kPagesPerFontCache) {
        ClearFontCache();
        pagesOfFonts_ = 1;
    }
    EnterPage(n);
    PlayPageCommands();
    KeepNextPageStart(n);
    return std::move(lines_);
}

template <typename Body> void TTextExtractor::Operation(const std::string& text, Body body) {
    const size_t before = context_.Texts().size();
    const double size = FontRecord.Size;
    // depth_ counts nested text operations, and only the outermost one (depth 1) keeps a line and
    // clears the context. The guard lowers the count even if body throws.
    ++depth_;
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{depth_};
    body();
    if (depth_ == 1 && context_.Texts().size() > before) {
        lines_.push_back(DecodeTextOfFace(WithoutCodes(text), FontRecord.Name, FontRecord.Charset));
        if (placing_) {
            const auto& pieces = context_.Texts();
            // Places in inches of the page whatever the zoom it is played at.
            PositionedText& placed = placed_.emplace_back(JoinPieces(
                lines_.back(), std::span(pieces).subspan(before), dpi_ * ZoomFactor / 100,
                characterPlaces_ ? CharacterPlaces::Kept : CharacterPlaces::Dropped));
            placed.Page = CurrentPage;
            placed.Size = size;
        }
    }
    if (depth_ == 1)
        context_.Clear();
}

void TTextExtractor::PrintCenter(const std::string& text, double x) {
    Operation(text, [&] { TFilePrinter::PrintCenter(text, x); });
}
void TTextExtractor::PrintLeft(const std::string& text, double x) {
    Operation(text, [&] { TFilePrinter::PrintLeft(text, x); });
}
void TTextExtractor::PrintRight(const std::string& text, double x) {
    Operation(text, [&] { TFilePrinter::PrintRight(text, x); });
}
void TTextExtractor::PrintBlock(const std::string& text, double x, double width) {
    Operation(text, [&] { TFilePrinter::PrintBlock(text, x, width); });
}
void TTextExtractor::TextRect(const TRect& rect, double x, double y, const std::string& text) {
    Operation(text, [&] { TFilePrinter::TextRect(rect, x, y, text); });
}

} // namespace rpt
