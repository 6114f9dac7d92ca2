#pragma once
// A viewer window over report files made for the test, with the engine's
// messages recorded instead of shown and a logging printer in place of the
// system's.
#include "base/Convert.h"
#include "base/Rounding.h"
#include "base/TextCodec.h"
#include "base/UserInterface.h"
#include "device/SharedDevice.h"
#include "device/TQLDevice.h"
#include "fixture/FakePrinter.h"
#include "fixture/RecordingUserInterface.h"
#include "fixture/ReportWriter.h"
#include "gdi/Graphics.h"
#include "preview/TFilePreview.h"
#include "print/IniPrinterProfile.h"
#include "viewer/TPreviewForm.h"
#include "viewer/ViewerStartup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

namespace rpt::test {

using fixture::RecordedMessages;
using fixture::RecordingUserInterface;

constexpr const char* kTwoPrinters = R"([DEVICES]
Laser=winspool,LPT1:
Inkjet=winspool,USB001
[windows]
device=Inkjet,winspool,USB001
)";

class ViewerTest : public testing::Test {
protected:
    ViewerTest()
        : PrinterCalls(std::make_shared<fixture::PrinterLog>()),
          PrinterSetup(std::make_shared<fixture::FakePrinterSetup>()) {}

    ~ViewerTest() override {
        Form.reset();
        ReplaceSharedDevice(nullptr);
    }

    // Another recording interface into the same record, for a test that
    // replaces the one installed.
    std::unique_ptr<UserInterface> RecordingUi() const {
        return std::make_unique<RecordingUserInterface>(Record, ProcessEvents);
    }

    // Installs printers before the window is made (its components take the
    // device when they are created); an empty profile gives none.
    void UsePrinters(const std::string& profile = kTwoPrinters) {
        ReplaceSharedDevice(std::make_unique<TQLDevice>(
            std::make_unique<IniPrinterProfile>(profile),
            std::make_unique<fixture::FakePrinterDriver>(PrinterCalls, PrinterSetup)));
    }

    // A report of `pages` pages, each showing its number: as a text, and in
    // binary as a row of black squares that ShownPage reads off the page.
    std::string WriteReport(const std::string& name, int pages, int16_t copies = 1) {
        fixture::ReportWriter writer;
        fixture::ReportHeader header;
        header.copies = copies;
        writer.Header(header);
        for (int page = 1; page <= pages; ++page) {
            writer.BeginPage();
            writer.Command(fixture::Code::Brush).Brush({.colour = 0, .style = 0});
            for (int bit = 0; bit < kNumberBits; ++bit)
                if (page >> bit & 1) {
                    const float left = kBitsLeft + bit * kBitPitch;
                    writer.Command(fixture::Code::FillRect)
                        .Rect(left, kBitsTop, left + kBitSize, kBitsTop + kBitSize);
                }
            writer.Command(fixture::Code::PrintLeft)
                .Single(1.5f)
                .String(std::to_string(page))
                .Single(0.5f);
            writer.EndPage();
        }
        const std::string path = Path(name);
        writer.SaveTo(path);
        return path;
    }

    // The number the page on screen shows in its squares (see WriteReport),
    // read from the picture drawn; 0 when it shows none.
    int ShownPage() const {
        const TFilePreview& preview = *Form->FilePreview1;
        if (!preview.PageBitmap())
            return 0;
        const Dib& pixels = preview.PageBitmap()->Pixels();
        int number = 0;
        for (int bit = 0; bit < kNumberBits; ++bit) {
            const int32_t x = preview.InchToDevX(kBitsLeft + bit * kBitPitch + kBitSize / 2);
            const int32_t y = preview.InchToDevY(kBitsTop + kBitSize / 2);
            if (x >= 0 && y >= 0 && x < pixels.Width && y < pixels.Height &&
                (pixels.At(x, y) & 0xFFFFFF) == 0)
                number |= 1 << bit;
        }
        return number;
    }

    std::string Path(const std::string& name) const {
        return QDir(Dir.path()).absoluteFilePath(QString::fromStdString(name)).toStdString();
    }

    // Starts the window as the program does, with these arguments after
    // the program's name, and lets it show its first page.
    TPreviewForm& Open(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "rptview");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        Form = CreateMainForm(argv);
        Form->show();
        QCoreApplication::processEvents();
        return *Form;
    }

    void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    std::string PageLabelText() const { return Form->PageLabel->text().toStdString(); }
    std::string ZoomText() const { return Form->ZoomEdit->text().toStdString(); }

    // Named apart from the application, whose name the start-up changes.
    QTemporaryDir Dir{QDir::tempPath() + QStringLiteral("/test_viewer-XXXXXX")};

private:
    // The window's events go on while the engine waits, as they do under
    // the real interface.
    static void ProcessEvents() { QCoreApplication::processEvents(); }
    // Installed first and put back last, after the window has gone.
    fixture::ScopedUserInterface ui_{ProcessEvents};

protected:
    std::shared_ptr<RecordedMessages> Record = ui_.Record();
    std::shared_ptr<fixture::PrinterLog> PrinterCalls;
    std::shared_ptr<fixture::FakePrinterSetup> PrinterSetup;
    std::unique_ptr<TPreviewForm> Form;

private:
    // Page numbers up to 4095, in squares a fifth of an inch wide across the
    // top of the page.
    static constexpr int kNumberBits = 12;
    static constexpr float kBitsLeft = 0.5f, kBitsTop = 0.5f, kBitPitch = 0.25f, kBitSize = 0.2f;
};

} // namespace rpt::test
