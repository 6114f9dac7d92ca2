#pragma once
// The report file reader: opens a report file in one of four stream modes,
// reads its header into the engine, finds any page through the chain of page
// records, plays one page's commands onto the canvas renderer and prints a
// whole file or a page range as one print job.
#include "base/StringList.h"
#include "canvas/TCanvasReport.h"
#include "reader/ReportFormat.h"
#include "reader/ReportOperands.h"
#include "reader/TFileHeader.h"
#include "reader/TPageStates.h"
#include "reader/TReportDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpt {

class TBitmap;
class TGraphic;
class TStream;

enum TStreamMode : uint8_t { smMemory = 0, smFile = 1, smUser = 2, smTempFile = 3 };

// Settings the user chose for one job over the report's own (the print
// dialog's); applied once the job has read the report's header.
struct TJobChoices {
    std::optional<bool> Collate;
    std::optional<uint8_t> Duplex; // as SetDuplex takes it: 0 simplex, 1 long, 2 short edge
    std::optional<bool> Monochrome;
};

// The pages a job prints, as it goes: the n-th printed page of `total`.
using TPrintProgressEvent = std::function<void(int32_t printed, int32_t total)>;

class TFilePrinter : public TCanvasReport {
public:
    explicit TFilePrinter(TComponent* owner, int32_t outputKind = kOutputPrinter);
    ~TFilePrinter() override;

    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    TStreamMode GetStreamMode() const { return streamMode_; }
    void SetStreamMode(TStreamMode mode) { streamMode_ = mode; }

    // Printing is the job of this component: Start and Execute print the
    // whole file, Finish has nothing left to close.
    void Start() override;
    void Finish() override;
    void Execute() override;
    // One print job over pages first..last (0: from page 1; below 1 or at
    // least the page count: to the last page); copies above 0 replace the
    // file's copy count.
    void PrintRange(int32_t first, int32_t last, int32_t copies);

    void SetReportVar(const std::string& name, const std::string& value) override;
    std::string GetReportVar(const std::string& name) override;
    void ClearVariables();

    // Positions the input stream on the first command of page n, or of the
    // nearer end of the chain when there is no page n.
    virtual void GotoPage(int32_t n);
    // Plays the commands of page n onto the engine, from the state the
    // engine is in.
    virtual void PrintPage(int32_t n);

    // The job-open sequence of every job (printing, the preview, text
    // extraction), in two halves around the start of the job's device.
    // Opens the file and reads its header; false when the file cannot be
    // opened (its error box has been shown). A header that cannot be read
    // raises with the file closed again.
    bool OpenReportFile();
    // Marks the job running and puts the engine in a fresh engine's job
    // state, then ResetJobState; no report variables, no page states.
    void BeginJobState();
    // Finds the page record that page n leads to and puts the engine in the
    // state a print job has at its start (playing earlier pages with output
    // suppressed where that state is not known yet); the reader then stands
    // at the page's first command. Answers the engine's part of that state,
    // for a caller that draws something of its own before the page.
    TJobState EnterPage(int32_t n);
    // Plays the commands from the reader's position to the end of the page,
    // then applies an orientation the page asked for.
    void PlayPageCommands();
    // The one command loop of the reader, for the playback and the listings:
    // reads the commands from the reader's position up to and including the
    // end of page and calls onCommand(offset, command, operands) for each,
    // its operands decoded. A byte that is no command raises the reader's
    // error. The data of a raw printer data block (31) lies at the stream's
    // position while its call runs and is passed over after it.
    template <class Visitor> void ForEachCommand(Visitor&& onCommand);
    // After page n was entered and played through: keeps what it leaves as
    // the start of page n + 1, so that a caller going through the pages in
    // order does not play each one twice (again with output suppressed, to
    // enter the next).
    void KeepNextPageStart(int32_t n);

    // Reads the header first when the file is not open.
    int32_t GetPageCount();
    // False (after an error box) when the file cannot be opened or read.
    bool OpenStream();
    // Frees the input stream unless the owner supplied it.
    void CloseStream();
    void ReadHeader();
    void ReadPageHeader();
    // Positions the reader on the page record at offset and reads it.
    void ReadPageRecordAt(int32_t offset);
    // Places the reader before the first page record, as a job does after
    // reading the header.
    void ResetPagePosition();

    uint8_t ReadByte();
    int16_t ReadInt16();
    int32_t ReadInt32();
    double ReadFloat();
    void ReadBytes(void* buffer, int64_t count);
    // A String with its macros expanded.
    std::string ReadString();
    std::string ReadSlotString();
    TPoint ReadPoint();
    TRect ReadRect();
    // A new bitmap, metafile or icon; the caller owns it.
    std::unique_ptr<TGraphic> ReadGraphic();
    void ReadPatternBitmap(TBitmap& bitmap);
    void ReadGraphicData(TGraphic& graphic);
    void ReadBrushDesc();
    void ReadPenDesc();
    void ReadFontDesc();
    void ExpectCode(uint8_t code);
    // Marks a running job aborted and raises the reader's error for a byte
    // that is not what the format puts there.
    [[noreturn]] void UnexpectedCode();
    // The operands of a command in file order; Strings have their macros
    // expanded, everything else is as the file stores it.
    std::vector<TOperandValue> ReadOperands(const TCommandSpec& command);

    TJobChoices JobChoices;
    // Fired before each page a print job outputs.
    TPrintProgressEvent OnPrintProgress;

    // Owner-supplied input for smUser; never freed here.
    TStream* Stream = nullptr;
    // The stream being read while the file is open.
    TStream* InputStream = nullptr;
    bool StreamOpen = false;
    int32_t FormatVersion = 0;
    int32_t PrevPagePos = 0;
    int32_t CurPagePos = 0;
    int32_t NextPagePos = 0;
    double PageWidth = 8.5;
    double PageHeight = 11;
    bool GraphicByRef = false;
    uint8_t NextOrientation = 2;
    // Name, with a TQLStringObject holding the value.
    TStringList Variables;
    // The header as the file stores it, from the last ReadHeader.
    TFileHeader FileHeader;

protected:
    TReportDecoder Decoder();

private:
    void ApplyPrinterBlock(const TFileHeader& header);
    // The input stream's position; 0 with no stream.
    int64_t ReaderPosition() const;
    const TCommandSpec& ReadCommandCode();
    void PassCommandData(const TCommandSpec& command, const std::vector<TOperandValue>& operands);
    void PlayCommand(const TCommandSpec& command, const std::vector<TOperandValue>& operands);
    void FitFontWidth(double height, double sampleWidth);
    void LoadPattern(const TGraphicBlock& block);
    void ApplyBrush(const TBrushValue& brush);
    void ApplyPen(const TPenValue& pen);
    void ApplyFont(const TFontValue& font);
    int32_t PenWidthToDev(double inches) const;
    TRect ToDev(const TInchRect& rect) const;
    TPageState SavePageState();
    void RestorePageState(const TPageState& state);
    // The state of page 1 at the engine's current scale.
    TPageState JobStartState();
    // The state at the start of page `page`, played up to where needed.
    TPageState PageStartState(int32_t page);
    TDeviceScale CurrentScale() const;

    std::string fileName_;
    TStreamMode streamMode_ = smMemory;
    std::unique_ptr<TStream> ownedStream_;
    TPageStates pageStates_;
    uint8_t jobStartOrientation_ = 2;
    // Each change of the variables gets a new version, so that page states
    // share one copy of them until a page changes them.
    uint64_t variablesVersion_ = 0;
    uint64_t nextVariablesVersion_ = 1;
    std::shared_ptr<const TVariableValues> savedVariables_;
    uint64_t savedVariablesVersion_ = UINT64_MAX;
};

template <class Visitor> void TFilePrinter::ForEachCommand(Visitor&& onCommand) {
    // Every command consumes at least its code byte and the stream ends, so
    // the loop ends at the end of page or with the stream's read error.
    for (;;) {
        const int64_t offset = ReaderPosition();
        const TCommandSpec& command = ReadCommandCode();
        const std::vector<TOperandValue> operands = ReadOperands(command);
        onCommand(offset, command, operands);
        PassCommandData(command, operands);
        if (command.Code == TCommandCode::EndPage)
            return;
    }
}

} // namespace rpt
