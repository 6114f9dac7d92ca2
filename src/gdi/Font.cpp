#include "gdi/Font.h"

#include "base/Rounding.h"
#include "base/TextCodec.h"
#include "gdi/FontImpl.h"
#include "gdi/FontSystem.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

namespace rpt {

namespace {

// Glyphs beyond this size would only fill the glyph cache; no page needs them.
constexpr int kMaxPixelSize = 8192;
constexpr uint8_t NONANTIALIASED_QUALITY = 3;
constexpr uint8_t ANTIALIASED_QUALITY = 4;

uint16_t BigEndian16(const QByteArray& table, int offset) {
    return static_cast<uint16_t>((static_cast<uint8_t>(table[offset]) << 8) |
                                 static_cast<uint8_t>(table[offset + 1]));
}

// A cell height asks for the em that makes the face's Windows ascent plus
// descent that tall.
double EmForCellHeight(QFont font, double cellHeight) {
    font.setPixelSize(1000);
    QRawFont raw = QRawFont::fromFont(font);
    double ratio = 0;
    if (raw.isValid()) {
        QByteArray os2 = raw.fontTable("OS/2");
        if (os2.size() >= 78) {
            int winHeight = BigEndian16(os2, 74) + BigEndian16(os2, 76);
            if (winHeight > 0)
                ratio = raw.unitsPerEm() / winHeight;
        }
    }
    if (ratio <= 0) {
        QFontMetricsF metrics(font);
        double height = metrics.ascent() + metrics.descent();
        ratio = height > 0 ? 1000.0 / height : 1.0;
    }
    return cellHeight * ratio;
}

QString DefaultFace(const LogFont& description) {
    return (description.PitchAndFamily & 0x3) == FIXED_PITCH ? QStringLiteral("Courier New")
                                                             : QStringLiteral("Arial");
}

} // namespace

Font::Font(const LogFont& description) : description_(description) {
    EnsureFontSystem();
    if (description_.FaceName.size() > LF_FACESIZE - 1)
        description_.FaceName.resize(LF_FACESIZE - 1);

    QFont font;
    QString face = QString::fromStdString(DecodeToUtf8(description_.FaceName, ANSI_CHARSET));
    font.setFamily(face.isEmpty() ? DefaultFace(description_) : face);
    const SymbolFace symbols = SymbolFaceOf(description_.FaceName);
    if (symbols != SymbolFace::None)
        font.setFamilies({QString::fromLatin1(SymbolDrawingFamily(symbols))});
    if ((description_.PitchAndFamily & 0x3) == FIXED_PITCH)
        font.setFixedPitch(true);
    int32_t weight =
        description_.Weight <= 0 ? FW_NORMAL : std::min<int32_t>(description_.Weight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(description_.Italic);
    font.setUnderline(description_.Underline);
    font.setStrikeOut(description_.StrikeOut);
    font.setKerning(false);
    // Hinting that moves glyphs to whole pixels sideways would change their
    // advances from size to size: only heights are fitted to the pixel grid,
    // so the advances stay the design's at every size and on every device.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    if (description_.Quality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (description_.Quality >= ANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::PreferAntialias);

    // Height 0 asks for the device's default size, which is the canvas
    // default. A height the caller knows more exactly than in whole pixels
    // is taken as exact.
    double height = description_.Height == 0 ? -13.0 : static_cast<double>(description_.Height);
    if (description_.Height != 0 && std::abs(description_.ExactHeight - height) < 1)
        height = description_.ExactHeight;
    height = std::clamp<double>(height, -kMaxPixelSize, kMaxPixelSize);
    double em = height < 0 ? -height : EmForCellHeight(font, height);
    em = std::clamp<double>(em, 1, kMaxPixelSize);
    const int whole = std::clamp(Round(em), 1, kMaxPixelSize);
    font.setPixelSize(whole);

    if (description_.Width > 0) {
        QFontMetrics natural(font);
        int average = std::max(1, natural.averageCharWidth());
        int64_t stretch = static_cast<int64_t>(description_.Width) * 100 / average;
        font.setStretch(static_cast<int>(std::clamp<int64_t>(stretch, 1, 4000)));
    }

    impl_ = std::make_unique<Impl>(font, em);
    impl_->CharSet = description_.CharSet == DEFAULT_CHARSET ? static_cast<uint8_t>(ANSI_CHARSET)
                                                             : description_.CharSet;
    impl_->Symbols = symbols;
    // A symbol face is of the symbol character set whatever the text asked for.
    if (symbols != SymbolFace::None)
        impl_->CharSet = SYMBOL_CHARSET;
    impl_->ShareByteGlyphs();
    TextMetric& text = impl_->Text;
    const QFontMetrics& metrics = impl_->Metrics;
    text.tmAscent = metrics.ascent();
    text.tmDescent = metrics.descent();
    text.tmAveCharWidth = metrics.averageCharWidth();
    text.tmMaxCharWidth = metrics.maxWidth();
    if (impl_->Scale != 1) {
        // The metrics of the exact size, as the glyphs are drawn.
        QRawFont exact = QRawFont::fromFont(font);
        if (exact.isValid()) {
            exact.setPixelSize(em);
            text.tmAscent = Round(exact.ascent());
            text.tmDescent = Round(exact.descent());
            text.tmAveCharWidth = Round(exact.averageCharWidth());
            text.tmMaxCharWidth = Round(exact.maxCharWidth());
        }
    }
    text.tmHeight = text.tmAscent + text.tmDescent;
    text.tmInternalLeading = std::max(0, text.tmHeight - Round(em));
    text.tmExternalLeading = std::max(0, Round(metrics.leading() * impl_->Scale));
    text.tmWeight = weight;
    text.tmCharSet = impl_->CharSet;
}

Font::~Font() = default;

std::shared_ptr<const Font> Font::Create(const LogFont& description) {
    return std::shared_ptr<const Font>(new Font(description));
}

const TextMetric& Font::Metrics() const {
    return impl_->Text;
}

TSize Font::TextExtent(std::string_view bytes) const {
    if (bytes.empty())
        return TSize{0, impl_->Text.tmHeight};
    // Measuring is the hot path of layout: Width sums cached advances where
    // that gives what shaping the whole string would.
    return TSize{impl_->Width(bytes), impl_->Text.tmHeight};
}

double Font::ExactTextWidth(std::string_view bytes) const {
    return impl_->ExactWidth(bytes);
}

std::string Font::ActualFamily() const {
    return QFontInfo(impl_->Qt).family().toStdString();
}

namespace {

// The family a face resolves to through the font system's substitutions, or
// empty when the face only falls back to the default family.
QString InstalledFamily(const QString& face) {
    static const QString fallback = QFontInfo(QFont(QStringLiteral("rpt no such face"))).family();
    QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(face, Qt::CaseInsensitive) == 0)
            return family;
    QString resolved = QFontInfo(QFont(face)).family();
    if (resolved.compare(fallback, Qt::CaseInsensitive) == 0)
        return {};
    return resolved;
}

bool Covers(const QRawFont& raw, char32_t character) {
    return raw.isValid() && raw.supportsCharacter(character);
}

} // namespace

namespace {

std::vector<uint8_t> CharsetsOfFace(const std::string& cut) {
    QString face = QString::fromStdString(DecodeToUtf8(cut, ANSI_CHARSET));
    if (face.isEmpty())
        return {};
    QString family = InstalledFamily(face);
    if (family.isEmpty())
        return {};

    std::vector<uint8_t> charsets;
    auto add = [&charsets](uint8_t charset) {
        if (std::find(charsets.begin(), charsets.end(), charset) == charsets.end())
            charsets.push_back(charset);
    };
    QFont probe(family);
    probe.setPixelSize(32);
    QRawFont raw = QRawFont::fromFont(probe);
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    for (QFontDatabase::WritingSystem system : systems) {
        switch (system) {
        case QFontDatabase::Latin:
            add(ANSI_CHARSET);
            if (Covers(raw, U'\u0150'))
                add(EASTEUROPE_CHARSET);
            if (Covers(raw, U'\u011E'))
                add(TURKISH_CHARSET);
            if (Covers(raw, U'\u0116'))
                add(BALTIC_CHARSET);
            break;
        case QFontDatabase::Greek:
            add(GREEK_CHARSET);
            break;
        case QFontDatabase::Cyrillic:
            add(RUSSIAN_CHARSET);
            break;
        case QFontDatabase::Hebrew:
            add(HEBREW_CHARSET);
            break;
        case QFontDatabase::Arabic:
            add(ARABIC_CHARSET);
            break;
        case QFontDatabase::Thai:
            add(THAI_CHARSET);
            break;
        case QFontDatabase::Vietnamese:
            add(VIETNAMESE_CHARSET);
            break;
        case QFontDatabase::Japanese:
            add(SHIFTJIS_CHARSET);
            break;
        case QFontDatabase::Korean:
            add(HANGEUL_CHARSET);
            break;
        case QFontDatabase::SimplifiedChinese:
            add(GB2312_CHARSET);
            break;
        case QFontDatabase::TraditionalChinese:
            add(CHINESEBIG5_CHARSET);
            break;
        case QFontDatabase::Symbol:
            add(SYMBOL_CHARSET);
            break;
        default:
            break;
        }
    }
    // A face with no writing system the font system recognises is a symbol font.
    if (charsets.empty())
        add(SYMBOL_CHARSET);
    return charsets;
}

} // namespace

std::vector<uint8_t> EnumFontCharsets(std::string_view faceName) {
    EnsureFontSystem();
    // Asked each time a page selects a font of the default character set:
    // looking the face up among the installed families costs more than
    // playing the page, and the families do not change while we run.
    static std::mutex mutex;
    static std::map<std::string, std::vector<uint8_t>, std::less<>> known;
    const std::string cut(faceName.substr(0, LF_FACESIZE - 1));
    const std::lock_guard lock(mutex);
    if (const auto found = known.find(cut); found != known.end())
        return found->second;
    if (known.size() >= 256) // a file naming ever new faces
        known.clear();
    return known.emplace(cut, CharsetsOfFace(cut)).first->second;
}

} // namespace rpt
