// rpt render writes the format its output's extension names, the same pixels
// in every lossless one.
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace rpt::test {
namespace {

// Runs the built rpt executable with the given arguments, giving back its exit status and what it
// wrote to standard output and standard error.
ProgramResult Rpt(const std::vector<std::string>& args) {
    return RunProgram(RPT_EXE, args);
}

// Reads at most `bytes` bytes from the start of the file; a file that cannot be opened gives an
// empty array, so the signature check fails instead of the test stopping.
QByteArray Head(const std::string& path, int bytes) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

TEST(RptRenderFormats, TheExtensionChoosesTheFormat) {
    ScratchDir scratch;
    const std::string report = scratch.Write("r.rpt", MultiPageReport({.Pages = 1}));
    const struct {
        const char* name;
        QByteArray magic;
        bool lossless;
    } cases[] = {{"page.png", "\x89PNG", true},       {"page.ppm", "P6\n", true},
                 {"page.PNM", "P6\n", true},          {"page.bmp", "BM", true},
                 {"page.jpg", "\xFF\xD8\xFF", false}, {"page.jpeg", "\xFF\xD8\xFF", false}};
    // Holds the first picture decoded, which is page.png's since it is the first case; each later
    // case is compared with it in size, and lossless ones pixel for pixel.
    QImage first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = scratch.Path(c.name);
        const ProgramResult result = Rpt({"render", report, output});
        ASSERT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(Head(output, int(c.magic.size())), c.magic);
        // Converting to RGB32 lets pictures from different formats be compared with ==, whatever
        // pixel format each decoder hands back.
        const QImage image =
            QImage(QString::fromStdString(output)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        if (first.isNull())
            first = image;
        EXPECT_EQ(image.size(), first.size());
        // JPEG cases are checked for size only, since lossy compression changes pixels.
        if (c.lossless) {
            EXPECT_TRUE(image == first) << "pixels differ from the PNG's";
        }
    }
}

TEST(RptRenderFormats, ANameWithoutAKnownExtensionIsAUsageError) {
    ScratchDir scratch;
    const std::string report = scratch.Write("r.rpt", MultiPageReport({.Pages = 1}));
    // "page.png.txt" shows that only the last extension counts, and a bare "page" that an
    // extension is required.
    for (const char* name : {"page.gif", "page", "page.png.txt"}) {
        SCOPED_TRACE(name);
        const std::string output = scratch.Path(name);
        const ProgramResult result = Rpt({"render", report, output});
        EXPECT_EQ(result.Status, 2);
        EXPECT_NE(result.Err.find("OUTPUT must end in .png, .ppm, .pnm, .bmp or .jpg"),
                  std::string::npos)
            << result.Err;
        // A usage error must leave no output file behind.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(output)));
    }
}

TEST(RptRenderFormats, AnUnwritableOutputFailsWithoutAPicture) {
    ScratchDir scratch;
    const std::string report = scratch.Write("r.rpt", MultiPageReport({.Pages = 1}));
    // The "missing" directory is never created, so each format fails to write, with status 1
    // rather than the usage status 2.
    for (const char* name : {"missing/page.png", "missing/page.bmp", "missing/page.ppm"}) {
        SCOPED_TRACE(name);
        const ProgramResult result = Rpt({"render", report, scratch.Path(name)});
        EXPECT_EQ(result.Status, 1);
        EXPECT_NE(result.Err.find("Cannot write"), std::string::npos) << result.Err;
    }
}

} // namespace
} // namespace rpt::test
