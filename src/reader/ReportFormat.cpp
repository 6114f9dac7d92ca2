/*
 * Builds the reader's command table at compile time. Named operand-set arrays give each command's
 * operands in file order. The command list then expands into kCommands, and a static_assert proves
 * it is in strictly rising code order. From that, kByCode is filled as a 256-slot lookup by code
 * byte. FindCommand and Commands answer from these two tables, and OperandKindName gives the label
 * a listing prints for an operand kind.
 */
#include "reader/ReportFormat.h"

#include <array>

namespace rpt {

namespace {

using K = TOperandKind;

// Each array is named by a command's entry in the X list and becomes that command's Operands span,
// so the order inside an array is the order the reader decodes the operands from the file.
constexpr TOperandSpec kFourCorners[] = {
    {K::okSingle, "x1"}, {K::okSingle, "y1"}, {K::okSingle, "x2"}, {K::okSingle, "y2"},
    {K::okSingle, "x3"}, {K::okSingle, "y3"}, {K::okSingle, "x4"}, {K::okSingle, "y4"}};
constexpr TOperandSpec kTwoCorners[] = {
    {K::okSingle, "x1"}, {K::okSingle, "y1"}, {K::okSingle, "x2"}, {K::okSingle, "y2"}};
constexpr TOperandSpec kPoint[] = {{K::okSingle, "x"}, {K::okSingle, "y"}};
constexpr TOperandSpec kRect[] = {{K::okInchRect, "rect"}};
constexpr TOperandSpec kPoints[] = {{K::okPointList, "points"}};
// Text commands store y before the text and x after it, not x then y.
constexpr TOperandSpec kText[] = {{K::okSingle, "y"}, {K::okString, "text"}, {K::okSingle, "x"}};
constexpr TOperandSpec kBlock[] = {
    {K::okSingle, "y"}, {K::okString, "text"}, {K::okSingle, "x"}, {K::okSingle, "width"}};
constexpr TOperandSpec kByte[] = {{K::okByte, "value"}};
constexpr TOperandSpec kColor[] = {{K::okInt32, "colour"}};
constexpr TOperandSpec kSingle[] = {{K::okSingle, "value"}};
constexpr TOperandSpec kString[] = {{K::okString, "text"}};
// An empty span, used by commands that carry no operands, such as EndPage.
constexpr std::span<const TOperandSpec> kNone{};

constexpr TOperandSpec kBrushCopy[] = {{K::okGraphic, "bitmap"},
                                       {K::okInchRect, "dest"},
                                       {K::okInchRect, "source"},
                                       {K::okInt32, "colour"}};
constexpr TOperandSpec kCopyRect[] = {
    {K::okInchRect, "dest"}, {K::okInt32, "canvas"}, {K::okInchRect, "source"}};
constexpr TOperandSpec kDraw[] = {
    {K::okGraphic, "graphic"}, {K::okSingle, "x"}, {K::okSingle, "y"}};
constexpr TOperandSpec kFloodFill[] = {
    {K::okSingle, "x"}, {K::okSingle, "y"}, {K::okInt32, "colour"}, {K::okInt32, "fill style"}};
constexpr TOperandSpec kPrintBitmap[] = {{K::okGraphic, "bitmap"},
                                         {K::okSingle, "x"},
                                         {K::okSingle, "y"},
                                         {K::okSingle, "scale x"},
                                         {K::okSingle, "scale y"}};
constexpr TOperandSpec kPrintBitmapRect[] = {{K::okGraphic, "bitmap"},
                                             {K::okSingle, "x1"},
                                             {K::okSingle, "y1"},
                                             {K::okSingle, "x2"},
                                             {K::okSingle, "y2"}};
constexpr TOperandSpec kRoundRect[] = {
    {K::okSingle, "x1"}, {K::okSingle, "y1"},           {K::okSingle, "x2"},
    {K::okSingle, "y2"}, {K::okSingle, "corner width"}, {K::okSingle, "corner height"}};
constexpr TOperandSpec kStretchDraw[] = {{K::okGraphic, "graphic"}, {K::okInchRect, "rect"}};
constexpr TOperandSpec kTextRect[] = {
    {K::okInchRect, "rect"}, {K::okSingle, "x"}, {K::okSingle, "y"}, {K::okString, "text"}};
constexpr TOperandSpec kRawData[] = {{K::okRawData, "data"}};
constexpr TOperandSpec kImage[] = {{K::okImageBlock, "image"}};
constexpr TOperandSpec kReportVar[] = {{K::okString, "name"}, {K::okSlotString, "value"}};
constexpr TOperandSpec kBrush[] = {{K::okBrushDesc, "brush"}};
constexpr TOperandSpec kPattern[] = {{K::okOptionalPattern, "pattern"}};
constexpr TOperandSpec kFont[] = {{K::okFontDesc, "font"}};
constexpr TOperandSpec kFontHeight[] = {{K::okSingle, "height"},
                                        {K::okSampleWidth, "sample width"}};
constexpr TOperandSpec kRotation[] = {{K::okInt16, "degrees"}};
constexpr TOperandSpec kPen[] = {{K::okPenDesc, "pen"}};
constexpr TOperandSpec kWidth[] = {{K::okSingle, "width"}};
constexpr TOperandSpec kLineMetrics[] = {
    {K::okSingle, "ascent"}, {K::okSingle, "descent"}, {K::okSingle, "line height"}};

// Each entry expands to {code, listing name, operand array}. The identifier is used only to name
// the TCommandCode enumerator.
#define RPT_COMMAND_SPEC(code, name, listing, operands) {TCommandCode::name, listing, operands},
constexpr TCommandSpec kCommands[] = {RPT_REPORT_COMMANDS(RPT_COMMAND_SPEC)};
#undef RPT_COMMAND_SPEC

// Codes that strictly rise prove both the order and the absence of repeats. Two entries with code
// 32, for instance, would make Byte() >= Byte() true and fail the build. This is what lets kByCode
// hold one spec per slot without one entry overwriting another.
static_assert(
    [] {
        for (size_t i = 1; i < std::size(kCommands); ++i)
            if (kCommands[i - 1].Byte() >= kCommands[i].Byte())
                return false;
        return true;
    }(),
    "the command list is in code order, each code once");

// The array is value-initialised to null, so any byte without a command (0, 38, 89 to 255) maps to
// null. Its 256 slots cover every uint8_t value, so indexing by any code byte stays in range
// without a check.
constexpr auto kByCode = [] {
    std::array<const TCommandSpec*, 256> table{};
    for (const TCommandSpec& command : kCommands)
        table[command.Byte()] = &command;
    return table;
}();

} // namespace

// A constant-time lookup; a null result means the byte is not a command code.
const TCommandSpec* FindCommand(uint8_t code) {
    return kByCode[code];
}

std::span<const TCommandSpec> Commands() {
    return kCommands;
}

// Listings show okOptionalPattern by its payload, "PatternBitmap", and okSampleWidth as "Single",
// the type it is stored as. Every enumerator has a case, so "?" is returned only for a value
// outside the enum.
const char* OperandKindName(TOperandKind kind) {
    switch (kind) {
    case K::okByte:
        return "Byte";
    case K::okInt16:
        return "Int16";
    case K::okInt32:
        return "Int32";
    case K::okSingle:
        return "Single";
    case K::okString:
        return "String";
    case K::okSlotString:
        return "SlotString";
    case K::okInchPoint:
        return "InchPoint";
    case K::okInchRect:
        return "InchRect";
    case K::okPointList:
        return "PointList";
    case K::okGraphic:
        return "Graphic";
    case K::okOptionalPattern:
        return "PatternBitmap";
    case K::okBrushDesc:
        return "BrushDesc";
    case K::okPenDesc:
        return "PenDesc";
    case K::okFontDesc:
        return "FontDesc";
    case K::okImageBlock:
        return "ImageBlock";
    case K::okRawData:
        return "RawData";
    case K::okSampleWidth:
        return "Single";
    }
    return "?";
}

} // namespace rpt
