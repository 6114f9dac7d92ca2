/*
 * Scaffolding for engine tests. TestReport turns each drawing and text call it overrides into a
 * formatted line in Calls, so tests compare call lists as text. Its Start and Finish can also open
 * and close a job on the shared device. NoPrinterTest and PrinterTest install the shared device
 * when built and remove it when destroyed. PrinterTest's fake driver shares its log and setup with
 * the fixture, so a test can change capabilities and read back what the recording context
 * received.
 */
#pragma once
// A concrete engine that records the drawing and text operations it is asked
// for, and test bases that put a shared printer device in place: none at all,
// or fake printers whose contexts log every call.
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "engine/TBaseReport.h"
#include "fixture/FakePrinter.h"
#include "gdi/RecordingDeviceContext.h"
#include "print/IniPrinterProfile.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace rpt::test {

// As "%g" writes it, with "." in every locale.
inline std::string Num(double v) {
    // to_chars in general format with precision 6 gives the digits %g would, without reading the
    // locale: 1.5 becomes "1.5" and 1e-7 becomes "1e-07".
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6).ptr;
    return std::string(buffer, end);
}

class TestReport : public TBaseReport {
public:
    using TBaseReport::TBaseReport;

    // Each overridden call appends one line here, in the order the calls are made.
    std::vector<std::string> Calls;
    // OutputKind returns this, so assigning it makes the engine act as another output kind.
    int32_t Kind = kOutputPrinter;
    int32_t OutputKind() const override { return Kind; }

    void PrintCenter(const std::string& t, double x) override { Log("PrintCenter", t, {x}); }
    void PrintLeft(const std::string& t, double x) override { Log("PrintLeft", t, {x}); }
    void PrintRight(const std::string& t, double x) override { Log("PrintRight", t, {x}); }
    void PrintBlock(const std::string& t, double x, double w) override {
        Log("PrintBlock", t, {x, w});
    }
    void TabRectangle(double x1, double y1, double x2, double y2) override {
        Log("TabRectangle", {}, {x1, y1, x2, y2});
    }
    void Arc(double, double, double, double, double, double, double, double) override {
        Log("Arc");
    }
    void BrushCopy(const TRect&, const TBitmap&, const TRect&, TColor) override {
        Log("BrushCopy");
    }
    void Chord(double, double, double, double, double, double, double, double) override {
        Log("Chord");
    }
    void CopyRect(const TRect&, int32_t, const TRect&) override { Log("CopyRect"); }
    void Draw(double, double, const TGraphic&) override { Log("Draw"); }
    void DrawFocusRect(const TRect&) override { Log("DrawFocusRect"); }
    void Ellipse(double, double, double, double) override { Log("Ellipse"); }
    void FillRect(const TRect&) override { Log("FillRect"); }
    void FloodFill(double, double, TColor, TFillStyle) override { Log("FloodFill"); }
    void FrameRect(const TRect&) override { Log("FrameRect"); }
    void LineTo(double x, double y) override { Log("LineTo", {}, {x, y}); }
    void MoveTo(double x, double y) override { Log("MoveTo", {}, {x, y}); }
    void Pie(double, double, double, double, double, double, double, double) override {
        Log("Pie");
    }
    void Polygon(std::span<const TPoint>) override { Log("Polygon"); }
    void Polyline(std::span<const TPoint>) override { Log("Polyline"); }
    void PrintBitmap(double, double, double, double, const TBitmap&) override {
        Log("PrintBitmap");
    }
    void PrintBitmapRect(double, double, double, double, const TBitmap&) override {
        Log("PrintBitmapRect");
    }
    void PrintImageRect(double, double, double, double, TStream&, const std::string&) override {
        Log("PrintImageRect");
    }
    void Rectangle(double, double, double, double) override { Log("Rectangle"); }
    void RoundRect(double, double, double, double, double, double) override { Log("RoundRect"); }
    void StretchDraw(const TRect&, const TGraphic&) override { Log("StretchDraw"); }
    void TextRect(const TRect&, double, double, const std::string&) override { Log("TextRect"); }
    void PrintData(const std::string&) override { Log("PrintData"); }
    void PrintDataStream(TStream&, int32_t) override { Log("PrintDataStream"); }

    // Makes Start throw after logging, so a failed start still shows "Start()" in Calls.
    bool StartFails = false;
    // Start and Finish bracket a job on the shared device, as the file printer does.
    bool UsesDevice = false;
    void Start() override {
        Log("Start");
        if (StartFails)
            throw std::runtime_error("start failed");
        // Mirrors PrinterTest::BeginJob: a page break follows BeginJob at once.
        if (UsesDevice) {
            SharedDevice().BeginJob();
            SharedDevice().PageBreak(true);
        }
        // Engine state is set only once the device job has begun, so a start that throws leaves
        // Printing false.
        Printing = true;
        Aborted = false;
        CurrentPage = 0;
    }
    void Finish() override {
        Log("Finish");
        Printing = false;
        // The device job is ended only while still open, so Finish after the job has already ended
        // does not end it a second time.
        if (UsesDevice && SharedDevice().Printing())
            SharedDevice().EndJob();
    }

    // Text is quoted when present or when the name starts with Print, then values follow
    // comma-separated through Num. Log("PrintLeft", "", {1.5}) gives PrintLeft("", 1.5),
    // Log("MoveTo", {}, {1, 2}) gives MoveTo(1, 2), and Log("Arc") gives Arc().
    void Log(const std::string& name, const std::string& text = {},
             std::initializer_list<double> values = {}) {
        std::string line = name + "(";
        bool first = true;
        // rfind at position 0 tests the prefix only, so PrintBitmap and PrintData carry quoted
        // text even when empty, e.g. PrintBitmap("").
        if (!text.empty() || name.rfind("Print", 0) == 0) {
            line += "\"" + text + "\"";
            first = false;
        }
        for (double v : values) {
            line += (first ? "" : ", ") + Num(v);
            first = false;
        }
        Calls.push_back(line + ")");
    }
};

// Without printers: 96 DPI, letter paper.
class NoPrinterTest : public testing::Test {
protected:
    // Clearing the shared device at both ends keeps a device left by another fixture out of this
    // test, and leaves none behind.
    NoPrinterTest() { ReplaceSharedDevice(nullptr); }
    ~NoPrinterTest() override { ReplaceSharedDevice(nullptr); }
};

// Profile text for two printers with Laser 1 as the default entry, which the engine then reports
// as its device name.
constexpr const char* kTwoPrinters = R"([DEVICES]
Laser 1=winspool,LPT1:
Mono Laser=winspool,LPT2:
[WINDOWS]
DEVICE=Laser 1,winspool,LPT1:
)";

// Fake 300 DPI letter printers with quarter-inch unprintable edges, whose
// contexts record every call. The device is shared while the test runs.
class PrinterTest : public testing::Test {
protected:
    PrinterTest()
        : Log(std::make_shared<fixture::PrinterLog>()),
          Setup(std::make_shared<fixture::FakePrinterSetup>()) {
        // Set before the device exists, so the contexts the driver creates record their calls;
        // Context() relies on this.
        Setup->RecordingContexts = true;
        auto driver = std::make_unique<fixture::FakePrinterDriver>(Log, Setup);
        // The raw pointer is taken before the driver moves into the device, and stays usable until
        // the destructor replaces the shared device.
        Driver = driver.get();
        ReplaceSharedDevice(std::make_unique<TQLDevice>(
            std::make_unique<IniPrinterProfile>(kTwoPrinters), std::move(driver)));
    }
    ~PrinterTest() override {
        // A job still open is ended before the device is dropped.
        if (SharedDevice().Printing())
            SharedDevice().EndJob();
        ReplaceSharedDevice(nullptr);
    }
    // Begins a device job and the engine's own, as the file printer does.
    void BeginJob(TestReport& report) {
        SharedDevice().BeginJob();
        SharedDevice().PageBreak(true);
        // Sets only the flags a running job needs; unlike TestReport::Start it neither logs nor
        // resets CurrentPage.
        report.Printing = true;
        report.Aborted = false;
    }
    RecordingDeviceContext& Context() {
        // A reference dynamic_cast throws std::bad_cast if the device's context is not a recording
        // one.
        return dynamic_cast<RecordingDeviceContext&>(*SharedDevice().Handle());
    }

    std::shared_ptr<fixture::PrinterLog> Log;
    std::shared_ptr<fixture::FakePrinterSetup> Setup;
    fixture::FakePrinterDriver* Driver = nullptr;
};

} // namespace rpt::test
