/*
 * Each X entry carries four arguments: the code byte, an identifier, a listing string and the name
 * of an operand-set array. Any expansion of RPT_REPORT_COMMANDS must therefore define an X macro
 * taking exactly these four. The operand-set names only resolve where arrays of those names exist,
 * as in ReportFormat.cpp, so expansions that need nothing but codes and names simply ignore the
 * fourth argument. The codes are not contiguous: 0, 38-39, 44-49, 64-69, 75-81 and 89-255 name no
 * command. A listing name may repeat: "print block" serves both 32 and 33, and "spare" serves both
 * 28 and 29.
 */
#pragma once
// The page commands of a report file, written once: code, the name used in
// code, the name listings print and the set of operands (defined beside the
// reader's table in ReportFormat.cpp). The reader's table, the playback's
// enum and the test fixture writer's codes are all expanded from this list.
// The header depends on nothing, so the fixture writer can use it without
// linking the reader.
#include <cstdint>

// X(code, Name, "listing name", operand set)
#define RPT_REPORT_COMMANDS(X)                                                                     \
    X(1, Arc, "arc", kFourCorners)                                                                 \
    X(2, BrushCopy, "brush copy", kBrushCopy)                                                      \
    X(3, Chord, "chord", kFourCorners)                                                             \
    X(4, CopyRect, "copy rectangle", kCopyRect)                                                    \
    X(5, Draw, "draw graphic", kDraw)                                                              \
    X(6, DrawFocusRect, "draw focus rectangle", kRect)                                             \
    X(7, Ellipse, "ellipse", kTwoCorners)                                                          \
    X(8, FillRect, "fill rectangle", kRect)                                                        \
    X(9, FloodFill, "flood fill", kFloodFill)                                                      \
    X(10, FrameRect, "frame rectangle", kRect)                                                     \
    X(11, LineTo, "line to", kPoint)                                                               \
    X(12, MoveTo, "move to", kPoint)                                                               \
    X(13, Pie, "pie", kFourCorners)                                                                \
    X(14, Polygon, "polygon", kPoints)                                                             \
    X(15, Polyline, "polyline", kPoints)                                                           \
    X(16, PrintBitmap, "print bitmap", kPrintBitmap)                                               \
    X(17, PrintBitmapRect, "print bitmap in rectangle", kPrintBitmapRect)                          \
    X(18, Rectangle, "rectangle", kTwoCorners)                                                     \
    X(19, TabRectangle, "tab rectangle", kTwoCorners)                                              \
    X(20, RoundRect, "round rectangle", kRoundRect)                                                \
    X(21, StretchDraw, "stretch draw", kStretchDraw)                                               \
    X(22, TextRect, "text in rectangle", kTextRect)                                                \
    X(23, PrintCenter, "print centred", kText)                                                     \
    X(24, PrintLeft, "print left", kText)                                                          \
    X(25, PrintRight, "print right", kText)                                                        \
    X(26, BackMode, "background mode", kByte)                                                      \
    X(27, BackColor, "background colour", kColor)                                                  \
    X(28, Spare28, "spare", kSingle)                                                               \
    X(29, Spare29, "spare", kSingle)                                                               \
    X(30, PrintData, "raw printer data", kString)                                                  \
    X(31, PrintDataStream, "raw printer data block", kRawData)                                     \
    X(32, PrintBlock, "print block", kBlock)                                                       \
    X(33, PrintBlock2, "print block", kBlock)                                                      \
    X(34, BitmapRopAnd, "bitmap combine mode", kByte)                                              \
    X(35, FrameMode, "frame mode", kByte)                                                          \
    X(36, Image, "image", kImage)                                                                  \
    X(37, ReportVar, "report variable", kReportVar)                                                \
    X(40, Brush, "brush", kBrush)                                                                  \
    X(41, BrushColor, "brush colour", kColor)                                                      \
    X(42, BrushStyle, "brush style", kByte)                                                        \
    X(43, BrushPattern, "brush pattern", kPattern)                                                 \
    X(50, Font, "font", kFont)                                                                     \
    X(51, FontName, "font name", kString)                                                          \
    X(52, FontColor, "font colour", kColor)                                                        \
    X(53, FontPitch, "font pitch", kByte)                                                          \
    X(54, FontHeight, "font height", kFontHeight)                                                  \
    X(55, Bold, "bold", kByte)                                                                     \
    X(56, Underline, "underline", kByte)                                                           \
    X(57, Italic, "italic", kByte)                                                                 \
    X(58, StrikeOut, "strike-out", kByte)                                                          \
    X(59, Superscript, "superscript", kByte)                                                       \
    X(60, Subscript, "subscript", kByte)                                                           \
    X(61, FontRotation, "rotation", kRotation)                                                     \
    X(62, FontAlign, "vertical text alignment", kByte)                                             \
    X(63, FontCharset, "character set", kByte)                                                     \
    X(70, Pen, "pen", kPen)                                                                        \
    X(71, PenColor, "pen colour", kColor)                                                          \
    X(72, PenMode, "pen mode", kByte)                                                              \
    X(73, PenStyle, "pen style", kByte)                                                            \
    X(74, PenWidth, "pen width", kWidth)                                                           \
    X(82, EndPage, "end of page", kNone)                                                           \
    X(83, LineMetrics, "line metrics", kLineMetrics)                                               \
    X(84, OutputToPreviewOnly, "output to preview only", kNone)                                    \
    X(85, OutputToPrinterOnly, "output to printer only", kNone)                                    \
    X(86, OutputToBoth, "output to preview and printer", kNone)                                    \
    X(87, NextOrientation, "orientation for the following pages", kByte)                           \
    X(88, SelectBin, "paper bin", kString)

namespace rpt {

// A page command's code byte, named.
enum class TCommandCode : uint8_t {
// This expansion ignores the listing name and operands, so each enumerator just takes its file
// code as its value, for example Arc = 1 and SelectBin = 88. Because the underlying type is
// uint8_t, a code above 255 in the list would not compile. A repeated identifier would also be
// rejected here, but a repeated code would not; that case is caught by the static_assert in
// ReportFormat.cpp.
#define RPT_COMMAND_ENUMERATOR(code, name, listing, operands) name = code,
    // The enumerators come out in list order.
    RPT_REPORT_COMMANDS(RPT_COMMAND_ENUMERATOR)
#undef RPT_COMMAND_ENUMERATOR
};

} // namespace rpt
