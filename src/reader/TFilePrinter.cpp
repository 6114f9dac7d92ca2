/*
 * Plays a report file. TFilePrinter opens the input according to the stream mode and reads the
 * header into job and printer settings. It moves between pages by the previous and next offsets in
 * each page record, and reads commands by looking up their code byte and decoding operands as the
 * command table lists them. Every low-level read builds a fresh TReportDecoder on the shared
 * InputStream with the current FormatVersion, so ReadHeader has to set the version before any read
 * that depends on it. Brush, pen and font descriptions are applied directly to the canvas or to
 * FontRecord. Report variables live in a name list with a version number that changes on every
 * edit.
 */
#include "reader/TFilePrinter.h"

#include "base/Convert.h"
#include "base/Exceptions.h"
#include "base/Rounding.h"
#include "base/Stream.h"
#include "base/TextCodec.h"
#include "base/UserInterface.h"
#include "device/EQuillet.h"
#include "device/TQLDevice.h"
#include "device/TQLStringObject.h"
#include "device/Translate.h"
#include "gdi/Graphics.h"
#include "print/DevMode.h"
#include "reader/GraphicFactory.h"
#include "reader/ImageBlockDecoder.h"
#include "reader/TCommandOperands.h"
#include "reader/TPageChainWalk.h"

#include <ctime>

namespace rpt {

namespace {

constexpr size_t kMaxFontNameLength = 60;

// Only the first "%s" is replaced; a pattern without one comes back unchanged.
std::string FormatText(const std::string& pattern, const std::string& value) {
    std::string text = pattern;
    if (auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace

TFilePrinter::TFilePrinter(TComponent* owner, int32_t outputKind)
    : TCanvasReport(owner, outputKind) {
    // By default the whole file is loaded into memory. Units are inches with a factor of 1,
    // matching the inch operands the file stores.
    streamMode_ = smMemory;
    fileName_.clear();
    SetUnits(unInch);
    SetUnitsFactor(1);
    DirectLines = true;
    NextOrientation = 2;
    OnDecodeImage = DecodeImageBlock;
}

TFilePrinter::~TFilePrinter() {
    // Variables are cleared before the stream is closed.
    ClearVariables();
    CloseStream();
}

// ---- stream and header ----

bool TFilePrinter::OpenStream() {
    // Repeated calls keep the stream that is already open; only CloseStream resets StreamOpen.
    if (StreamOpen)
        return true;
    try {
        switch (streamMode_) {
        case smMemory: {
            // smMemory loads the whole file into memory, and smFile and smTempFile read the file
            // directly; both are owned through ownedStream_. smUser borrows the caller's Stream,
            // rewound to 0, and never places it in ownedStream_.
            auto memory = std::make_unique<TMemoryStream>();
            memory->LoadFromFile(fileName_);
            ownedStream_ = std::move(memory);
            InputStream = ownedStream_.get();
            break;
        }
        case smFile:
        case smTempFile:
            ownedStream_ = std::make_unique<TFileStream>(fileName_);
            InputStream = ownedStream_.get();
            break;
        case smUser:
            if (!Stream)
                RaiseError(Translate("StreamMode is smUser but Stream is nil"));
            InputStream = Stream;
            InputStream->SetPosition(0);
            break;
        }
    } catch (const EStreamError&) {
        // Only stream errors are caught. The owned stream is dropped and the error shown, and
        // false lets callers such as ReadHeader return without reading.
        ownedStream_.reset();
        InputStream = nullptr;
        UI().ShowError(FormatText(Translate("Error initializing input stream \"%s\""),
                                  SystemTextInMessage(fileName_)));
        return false;
    }
    StreamOpen = true;
    return true;
}

void TFilePrinter::CloseStream() {
    // Per-page state goes with the stream, so a reopened file starts without it.
    pageStates_.Clear();
    ownedStream_.reset();
    InputStream = nullptr;
    StreamOpen = false;
}

// Each call makes a new decoder over the shared stream. Every Read* helper therefore advances one
// and the same stream position.
TReportDecoder TFilePrinter::Decoder() {
    if (!InputStream)
        RaiseError(Translate("Report file is not open."));
    return TReportDecoder(*InputStream, FormatVersion);
}

void TFilePrinter::ReadHeader() {
    if (!OpenStream())
        return;
    // The position before the header is saved and restored afterwards when it is past 0, so a
    // reader already inside the file keeps its place. A stream at 0 is left right after the
    // header.
    const int64_t resume = InputStream->Position();
    TFileHeader header = TFileHeader::Read(*InputStream);
    FileHeader = header;
    // This must be set before any later Decoder() call, because each decoder takes the version
    // when it is made.
    FormatVersion = header.FormatVersion;
    // Every job is spooled under its own report's title: one from before
    // titles were recorded takes the engine's own, not that of a report
    // read before it.
    if (FormatVersion >= 2010) {
        std::string title = header.Title;
        ExpandMacros(title);
        JobTitle = title;
    } else {
        JobTitle = kDefaultJobTitle;
    }
    TotalPages = header.TotalPages;
    PageWidth = header.PageWidth;
    PageHeight = header.PageHeight;
    // A reader opened while the device prints a job (the viewer's find and
    // selection reading the texts of the report being printed) leaves that
    // job's settings and print file as they are.
    if (!Device().Printing()) {
        // Printer settings from the header are applied only when printers exist; the output file
        // name is set either way.
        if (!NoPrinters())
            ApplyPrinterBlock(header);
        std::string output = header.OutputFileName;
        ExpandMacros(output);
        // Every job's print file is its own report's: an empty name clears
        // the one an earlier report on the shared device named. The report
        // spells it in Windows-1252; the device names files as the system
        // does, in UTF-8.
        SetOutputFileName(Windows1252ToUtf8(output));
    }
    if (resume > 0)
        InputStream->SetPosition(resume);
}

// Bin, collate and duplex are applied only from version 2000 on, matching the header fields that
// Read fills. The DevMode fields are written only when a DevMode exists, while orientation,
// collate and duplex go through setters in every case.
void TFilePrinter::ApplyPrinterBlock(const TFileHeader& header) {
    SetOrientation(header.Orientation);
    TDevMode* mode = DevMode();
    if (FormatVersion >= 2000) {
        if (mode)
            mode->dmDefaultSource = header.PaperBin;
        SetCollate(header.Collate != 0);
        SetDuplex(header.Duplex);
    }
    if (mode) {
        mode->dmCopies = header.Copies;
        mode->dmPaperSize = header.PaperSize;
        mode->dmPaperWidth = header.PaperWidth;
        mode->dmPaperLength = header.PaperLength;
    }
}

int32_t TFilePrinter::GetPageCount() {
    // The first call opens the file and reads the header. If opening fails, the earlier TotalPages
    // is returned.
    if (!StreamOpen)
        ReadHeader();
    return TotalPages;
}

void TFilePrinter::ResetPagePosition() {
    CurrentPage = 0;
    PrevPagePos = 0;
    CurPagePos = 0;
    // NextPagePos points at the first page record, so a forward step from this state reads that
    // record.
    NextPagePos = static_cast<int32_t>(FileHeader.FirstPagePos);
}

// ---- page chain ----

void TFilePrinter::UnexpectedCode() {
    // A running print job is aborted before the error is raised, so a malformed file does not
    // leave the job running.
    if (Printing)
        AbortJob();
    RaiseError(Translate("Unexpected code found in report file."));
}

void TFilePrinter::ExpectCode(uint8_t code) {
    if (ReadByte() != code)
        UnexpectedCode();
}

void TFilePrinter::ReadPageHeader() {
    // CurPagePos is taken before the marker byte, so ReadPageRecordAt(CurPagePos) reads this same
    // record again.
    CurPagePos = static_cast<int32_t>(InputStream->Position());
    ExpectCode(kPageMarker);
    PrevPagePos = ReadInt32();
    NextPagePos = ReadInt32();
    CurrentPage = ReadInt16();
    // Formats before 2000 hold a single ignored byte here, where later formats store the page's
    // own width and height. Older pages therefore keep the header's page size.
    if (FormatVersion < 2000) {
        ReadByte();
    } else {
        PageWidth = ReadFloat();
        PageHeight = ReadFloat();
    }
}

void TFilePrinter::ReadPageRecordAt(int32_t offset) {
    InputStream->SetPosition(offset);
    ReadPageHeader();
}

void TFilePrinter::GotoPage(int32_t n) {
    if (!InputStream)
        RaiseError(Translate("Report file is not open."));
    // n is reduced to 0..65535 through uint16_t; for example, -1 becomes 65535 and 65537 becomes
    // 1.
    const int32_t target = static_cast<uint16_t>(n);
    if (target == CurrentPage) {
        // On the same page, the record is read again so that the stream sits right after its
        // header, ready for its commands.
        ReadPageRecordAt(CurPagePos);
        return;
    }
    // A walk goes back, then forward, and may pass a record in both
    // directions (a chain with a gap in its numbers, or a current page beyond
    // the chain's end); each direction is a walk of its own. At the chain's
    // end the reader stays on the last record there is.
    auto walk = [&](auto goOn, TPageChainWalk::TLink link) {
        TPageChainWalk chain(*this, link);
        while (goOn())
            if (!chain.Next()) {
                // When the chain ends, the last record reached is read again to leave the stream
                // right after its header, and false stops GotoPage from starting the other
                // direction.
                ReadPageRecordAt(CurPagePos);
                return false;
            }
        return true;
    };
    // The forward walk runs only when the backward walk reached its target or had nothing to do.
    if (walk([&] { return target < CurrentPage; }, &TFilePrinter::PrevPagePos))
        walk([&] { return target > CurrentPage; }, &TFilePrinter::NextPagePos);
}

// ---- commands ----

int64_t TFilePrinter::ReaderPosition() const {
    // Returns 0 when no stream is open.
    return InputStream ? InputStream->Position() : 0;
}

const TCommandSpec& TFilePrinter::ReadCommandCode() {
    const TCommandSpec* command = FindCommand(ReadByte());
    // A byte with no table entry raises the unexpected-code error, which also aborts a running
    // job.
    if (!command)
        UnexpectedCode();
    return *command;
}

void TFilePrinter::PassCommandData(const TCommandSpec& command,
                                   const std::vector<TOperandValue>& operands) {
    // Only the raw printer data block is followed by data beyond its operands. The stream is moved
    // past Count bytes from Start so that the next read meets the next command code.
    if (command.Code != TCommandCode::PrintDataStream)
        return;
    const TRawData& raw = TCommandOperands(operands, *this).Get<TRawData>(0);
    InputStream->SetPosition(raw.Start + raw.Count);
}

// ---- operand readers ----

uint8_t TFilePrinter::ReadByte() {
    return Decoder().Byte();
}
int16_t TFilePrinter::ReadInt16() {
    return Decoder().Int16();
}
int32_t TFilePrinter::ReadInt32() {
    return Decoder().Int32();
}
double TFilePrinter::ReadFloat() {
    return Decoder().Single();
}
void TFilePrinter::ReadBytes(void* buffer, int64_t count) {
    Decoder().Bytes(buffer, count);
}

// Strings read as operands get their macros expanded; ReadSlotString returns its text without
// expansion.
std::string TFilePrinter::ReadString() {
    std::string text = Decoder().String();
    ExpandMacros(text);
    return text;
}

std::string TFilePrinter::ReadSlotString() {
    return Decoder().SlotString();
}

TPoint TFilePrinter::ReadPoint() {
    TInchPoint p = Decoder().Point();
    // Points and rectangles are stored in inches and converted to device units with InchToDevX and
    // InchToDevY.
    return TPoint{InchToDevX(p.X), InchToDevY(p.Y)};
}

TRect TFilePrinter::ReadRect() {
    return ToDev(Decoder().Rect());
}

TRect TFilePrinter::ToDev(const TInchRect& r) const {
    return TRect{InchToDevX(r.Left), InchToDevY(r.Top), InchToDevX(r.Right), InchToDevY(r.Bottom)};
}

std::unique_ptr<TGraphic> TFilePrinter::ReadGraphic() {
    return MakeGraphic(Decoder().Graphic());
}

void TFilePrinter::ReadPatternBitmap(TBitmap& bitmap) {
    // A flag byte above 0x80 marks a pattern stored by reference. ReadGraphicData consumes
    // GraphicByRef and resets it, so each flag applies to one graphic only.
    GraphicByRef = ReadByte() > 0x80;
    ReadGraphicData(bitmap);
}

void TFilePrinter::ReadGraphicData(TGraphic& graphic) {
    const bool byReference = GraphicByRef;
    GraphicByRef = false;
    LoadGraphic(graphic, Decoder().GraphicData(byReference));
}

void TFilePrinter::LoadPattern(const TGraphicBlock& block) {
    // A new shared bitmap is made for each pattern, and the brush holds it through shared
    // ownership.
    auto pattern = std::make_shared<TBitmap>();
    LoadGraphic(*pattern, block.Data);
    GetCanvas().Brush().SetPattern(std::move(pattern));
}

void TFilePrinter::ApplyBrush(const TBrushValue& brush) {
    TBrush& target = GetCanvas().Brush();
    target.SetColor(brush.Color);
    target.SetStyle(static_cast<TBrushStyle>(brush.Style));
    if (brush.Pattern)
        LoadPattern(*brush.Pattern);
}

void TFilePrinter::ReadBrushDesc() {
    ApplyBrush(Decoder().BrushDesc());
}

int32_t TFilePrinter::PenWidthToDev(double inches) const {
    // The width is scaled by horizontal DPI, ScaleX and ZoomFactor, then divided by 10000 and
    // rounded. For example, 0.01 in at XDPI 600 with ScaleX 100 and ZoomFactor 100 gives
    // 600·0.01·100·100/10000 = 6.
    return Round(XDPI * inches * ScaleX * ZoomFactor / 10000);
}

void TFilePrinter::ApplyPen(const TPenValue& pen) {
    TPen& target = GetCanvas().Pen();
    target.SetColor(pen.Color);
    target.SetMode(static_cast<TPenMode>(pen.Mode));
    target.SetStyle(static_cast<TPenStyle>(pen.Style));
    target.SetWidth(PenWidthToDev(pen.Width));
}

void TFilePrinter::ReadPenDesc() {
    ApplyPen(Decoder().PenDesc());
}

void TFilePrinter::ApplyFont(const TFontValue& font) {
    // Names longer than 60 characters are cut to 60. Size is in points at 72 per inch, so a height
    // of 0.25 in gives 18.
    FontRecord.Name = font.Name.substr(0, kMaxFontNameLength);
    FontRecord.Color = font.Color;
    FontRecord.Pitch = font.Pitch;
    FontRecord.Charset = font.Charset;
    FontRecord.Size = font.Height * 72;
    FontRecord.Height = font.Height;
    FontRecord.Bold = font.Bold;
    FontRecord.Italic = font.Italic;
    FontRecord.Underline = font.Underline;
    FontRecord.StrikeOut = font.StrikeOut;
    FontRecord.Rotation = font.Rotation;
}

void TFilePrinter::ReadFontDesc() {
    TFontValue font = Decoder().FontDesc();
    ExpandMacros(font.Name);
    ApplyFont(font);
}

std::vector<TOperandValue> TFilePrinter::ReadOperands(const TCommandSpec& command) {
    TReportDecoder in = Decoder();
    std::vector<TOperandValue> values;
    values.reserve(command.Operands.size());
    for (const TOperandSpec& operand : command.Operands) {
        // String operands go through ReadString so that their macros are expanded. Every other
        // kind is decoded by the decoder's Operand, in the order the table lists them.
        if (operand.Kind == TOperandKind::okString) {
            values.emplace_back(ReadString());
            continue;
        }
        TOperandValue value = in.Operand(operand.Kind);
        // The Strings inside a description are Strings like any other.
        if (auto* font = std::get_if<TFontValue>(&value))
            ExpandMacros(font->Name);
        else if (auto* image = std::get_if<TImageValue>(&value))
            ExpandMacros(image->Type);
        values.push_back(std::move(value));
    }
    return values;
}

// ---- report variables ----

void TFilePrinter::SetReportVar(const std::string& name, const std::string& value) {
    // Names are compared case-insensitively over ASCII. A known name has its value replaced in
    // place rather than being added a second time.
    for (size_t i = 0; i < Variables.Count(); ++i)
        if (SameTextAscii(Variables.Strings(i), name)) {
            Variables.SetObject(i, std::make_unique<TQLStringObject>(value));
            // Each change draws a new number from nextVariablesVersion_, so variablesVersion_
            // differs after every set or clear.
            variablesVersion_ = nextVariablesVersion_++;
            return;
        }
    Variables.AddObject(name, std::make_unique<TQLStringObject>(value));
    variablesVersion_ = nextVariablesVersion_++;
}

std::string TFilePrinter::GetReportVar(const std::string& name) {
    for (size_t i = 0; i < Variables.Count(); ++i)
        if (SameTextAscii(Variables.Strings(i), name)) {
            // An entry whose object is not a TQLStringObject reads as empty, the same as an
            // unknown name.
            auto* value = dynamic_cast<TQLStringObject*>(Variables.Objects(i));
            return value ? value->Value : std::string();
        }
    return {};
}

void TFilePrinter::ClearVariables() {
    Variables.Clear();
    // Clearing also counts as a change, so anything comparing versions sees that the variables are
    // gone.
    variablesVersion_ = nextVariablesVersion_++;
}

} // namespace rpt
