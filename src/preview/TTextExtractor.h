#pragma once
// Plays pages as the preview does onto a context that only collects text, and
// answers each page's text operations, one line each: the text after macro
// expansion with its formatting codes removed, decoded with its font's
// character set. `rpt text` is built on it, so it cannot drift from what the
// preview draws.
#include "reader/TFilePrinter.h"

#include "gdi/Canvas.h"
#include "gdi/TextCollectorDeviceContext.h"
#include "preview/PositionedText.h"

#include <string>
#include <vector>

namespace rpt {

class TTextExtractor : public TFilePrinter {
public:
    // Plays at `dpi` pixels per inch and the engine's ZoomFactor, set before
    // Open: the preview's resolution and zoom give the places of its pixels.
    explicit TTextExtractor(TComponent* owner, int32_t dpi = 96);
    ~TTextExtractor() override;

    TCanvas& GetCanvas() override { return canvas_; }
    // Opens the file and reads its header; false when it cannot be opened.
    bool Open();
    void Start() override { Open(); }
    void Finish() override;
    void Execute() override { Open(); }

    // Plays page n (the nearest end of the chain for a number past it) and
    // answers its lines.
    std::vector<std::string> PageText(int32_t n);
    // The texts of the page PageText played last, with their places, in
    // playback order; kept only while placing.
    void SetPlacing(bool placing);
    const std::vector<PositionedText>& PlacedTexts() const { return placed_; }
    // Whether placed texts say where each of their characters starts (find
    // and selection need it; layouts and listings of texts do not, and are
    // made faster without).
    void SetCharacterPlaces(bool wanted) { characterPlaces_ = wanted; }

    void PrintCenter(const std::string& text, double x) override;
    void PrintLeft(const std::string& text, double x) override;
    void PrintRight(const std::string& text, double x) override;
    void PrintBlock(const std::string& text, double x, double width) override;
    void TextRect(const TRect& rect, double x, double y, const std::string& text) override;

private:
    // Runs one text operation and keeps its line when it drew anything.
    template <typename Body> void Operation(const std::string& text, Body body);

    int32_t dpi_;
    TextCollectorDeviceContext context_;
    TCanvas canvas_;
    std::vector<std::string> lines_;
    std::vector<PositionedText> placed_;
    bool placing_ = false;
    bool characterPlaces_ = true;
    int depth_ = 0;
    int32_t pagesOfFonts_ = 0; // pages played since the font cache was emptied
};

} // namespace rpt
