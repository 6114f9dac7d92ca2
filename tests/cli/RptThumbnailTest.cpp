// File managers show a report's first page through the installed thumbnailer
// entry, which runs rpt render --size: the page alone, fitted into a square,
// and no picture at all for a report that cannot be read.
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>
#include <map>

namespace rpt::test {
namespace {

ProgramResult Rpt(const std::vector<std::string>& args) {
    return RunProgram(RPT_EXE, args);
}

// Checks whether a file or directory exists at the given path.
bool Exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

// A file that cannot be opened reads as an empty string, so EntryKeys finds no group and SetUp's
// assertion reports the entry as missing.
QString Read(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The keys of a desktop-entry style file's one group, which must be `group`.
std::map<QString, QString> EntryKeys(const QString& text, const QString& group) {
    // Empty lines are skipped; when the first remaining line is not exactly the group header, the
    // map stays empty. Each later line splits at its first '=', so "Exec=rpt render --size %s %i
    // %o" gives key "Exec" and the rest as its value; lines with no '=' or one at the start are
    // ignored, and a repeated key keeps the last value.
    std::map<QString, QString> keys;
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines[0] != "[" + group + "]")
        return keys;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf('=');
        if (equals > 0)
            keys[lines[i].left(equals)] = lines[i].mid(equals + 1);
    }
    return keys;
}

// Converts a pixel to its grey level using Qt's qGray.
int Gray(QRgb pixel) {
    return qGray(pixel);
}

// Pixels darker than mid-grey: the page's text and lines, scaled down.
int DarkPixels(const QImage& image) {
    // Each pixel with a grey level below 160 adds one, the comparison's bool counting as 0 or 1.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += Gray(image.pixel(x, y)) < 160;
    return dark;
}

// The darkest pixel of the picture's outermost ring: white unless a frame
// was drawn around the page.
int DarkestEdge(const QImage& image) {
    // Starts at white (255) and takes the minimum over the top and bottom rows, then the left and
    // right columns; corners are visited twice, which leaves the minimum unchanged.
    int darkest = 255;
    for (int x = 0; x < image.width(); ++x)
        darkest =
            std::min({darkest, Gray(image.pixel(x, 0)), Gray(image.pixel(x, image.height() - 1))});
    for (int y = 0; y < image.height(); ++y)
        darkest =
            std::min({darkest, Gray(image.pixel(0, y)), Gray(image.pixel(image.width() - 1, y))});
    return darkest;
}

class RptThumbnail : public ::testing::Test {
protected:
    // Installs the build into a scratch prefix, as a package would.
    void SetUp() override {
        // SetUp runs before each test, so every test installs afresh into its own scratch prefix.
        prefix_ = scratch_.Path("prefix");
        const ProgramResult install =
            RunProgram(RPT_CMAKE, {"--install", RPT_BINARY_DIR, "--prefix", prefix_});
        // A fatal failure in SetUp skips the test body, so no test runs against a half-finished
        // install.
        ASSERT_EQ(install.Status, 0) << install.Out << install.Err;
        entry_ = EntryKeys(Read(prefix_ + "/share/thumbnailers/rptview.thumbnailer"),
                           "Thumbnailer Entry");
        ASSERT_FALSE(entry_.empty()) << "no thumbnailer entry installed";
    }

    // Runs the entry's Exec line as a file manager does: split into words,
    // %s, %i and %o replaced within each word, the program found on PATH. The
    // display named is out of reach, as in a sandboxed thumbnailer.
    ProgramResult RunEntry(const std::string& size, const std::string& input,
                           const std::string& output) const {
        // env -u drops QT_QPA_PLATFORM, and the DISPLAY and WAYLAND_DISPLAY values name displays
        // out of reach; PATH puts the prefix's bin first, so the Exec line's "rpt" resolves to the
        // installed copy.
        std::vector<std::string> command{"-u", "QT_QPA_PLATFORM", "DISPLAY=:99",
                                         "WAYLAND_DISPLAY=wayland-99",
                                         "PATH=" + prefix_ + "/bin:/usr/bin:/bin"};
        // Words are split before the placeholders are replaced, so a path containing spaces, such
        // as the report name below, stays a single argument.
        for (QString word : entry_.at("Exec").split(' ', Qt::SkipEmptyParts)) {
            word.replace("%s", QString::fromStdString(size))
                .replace("%i", QString::fromStdString(input))
                .replace("%o", QString::fromStdString(output));
            command.push_back(word.toStdString());
        }
        return RunProgram("env", command);
    }

    ScratchDir scratch_;
    std::string prefix_;
    std::map<QString, QString> entry_;
};

TEST_F(RptThumbnail, TheEntryRunsTheInstalledToolForTheReportType) {
    EXPECT_EQ(entry_["TryExec"], "rpt");
    EXPECT_TRUE(Exists(prefix_ + "/bin/" + entry_["TryExec"].toStdString()));
    EXPECT_EQ(entry_["Exec"], "rpt render --size %s %i %o");
    // The type the installed MIME definition gives report files.
    const QRegularExpressionMatch type =
        QRegularExpression(R"re(<mime-type type="([^"]+)")re")
            .match(Read(prefix_ + "/share/mime/packages/rptview.xml"));
    ASSERT_TRUE(type.hasMatch());
    // The entry lists the type followed by a ';', as a desktop-entry list value.
    EXPECT_EQ(entry_["MimeType"], type.captured(1) + ";");
}

TEST_F(RptThumbnail, TheFirstPageAloneFitsIntoTheSquareTheFileManagerAsksFor) {
    fixture::ReportHeader landscape;
    landscape.pageWidth = 11;
    landscape.pageHeight = 8.5f;
    const struct {
        const char* size;
        fixture::ReportHeader header;
        int width, height;
    } cases[] = {{"128", {}, 99, 128}, {"256", {}, 198, 256}, {"256", landscape, 256, 198}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + (c.width > c.height ? " landscape" : " portrait"));
        // Emptying and re-creating "out" for each case lets the file count at the end see only
        // this case's output.
        QDir(QString::fromStdString(scratch_.Path("out"))).removeRecursively();
        QDir().mkpath(QString::fromStdString(scratch_.Path("out")));
        // A name with spaces and accents, as users give their reports.
        const std::string report =
            scratch_.Write("Relat\xC3\xB3rio de vendas 2026.rpt",
                           MultiPageReport({.Pages = 3, .Header = c.header}));
        // The output name contains a space, so it too must come through the Exec substitution as a
        // single word.
        const std::string output = scratch_.Path("out/gnome-thumbnail 7Q2X1Z.png");

        const ProgramResult result = RunEntry(c.size, report, output);
        ASSERT_EQ(result.Status, 0) << result.Err;
        const QImage picture(QString::fromStdString(output), "PNG");
        ASSERT_FALSE(picture.isNull());
        EXPECT_NEAR(picture.width(), c.width, 1);
        EXPECT_NEAR(picture.height(), c.height, 1);
        EXPECT_GT(DarkPixels(picture), 20) << "the page's text and box are missing";
        // Dark pixels must cover under a tenth of the picture; at 99 × 128 that means fewer than
        // 1,267.
        EXPECT_LT(DarkPixels(picture), picture.width() * picture.height() / 10);
        // Every edge pixel must have a grey level of at least 240.
        EXPECT_GE(DarkestEdge(picture), 240) << "a frame surrounds the page";
        // One picture, of the first page only.
        EXPECT_EQ(QDir(QString::fromStdString(scratch_.Path("out"))).entryList(QDir::Files).size(),
                  1);
    }
}

TEST_F(RptThumbnail, AReportThatCannotBeReadFailsWithoutAPicture) {
    // Cases: an empty file, a few bytes that are no report, and the first half of a valid one-page
    // report.
    const fixture::Bytes whole = MultiPageReport({.Pages = 1});
    const struct {
        const char* name;
        fixture::Bytes bytes;
    } cases[] = {{"empty.rpt", {}},
                 {"not a report.rpt", fixture::Bytes{'P', 'K', 3, 4, 0, 0}},
                 {"cut in its first page.rpt",
                  fixture::Bytes(whole.begin(), whole.begin() + whole.size() / 2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = scratch_.Path("thumbnail.png");
        const ProgramResult result = RunEntry("128", scratch_.Write(c.name, c.bytes), output);
        // Any nonzero status with some message on standard error will do, provided no picture is
        // written.
        EXPECT_NE(result.Status, 0);
        EXPECT_NE(result.Err, "");
        EXPECT_FALSE(Exists(output));
    }
    const ProgramResult missing =
        RunEntry("128", scratch_.Path("gone.rpt"), scratch_.Path("gone.png"));
    // A report that does not exist fails with status 1 specifically, and again no picture appears.
    EXPECT_EQ(missing.Status, 1);
    EXPECT_FALSE(Exists(scratch_.Path("gone.png")));
}

TEST(RptRenderSize, TakesAWholeSizeAndNoOptionThatFramesTheView) {
    ScratchDir scratch;
    const std::string report = scratch.Write("r.rpt", MultiPageReport({.Pages = 1}));
    const std::string output = scratch.Path("t.png");
    const struct {
        std::vector<std::string> options;
        const char* message;
    } cases[] = {{{"--size", "0"}, "'0' is not a valid value for --size"},
                 {{"--size", "2049"}, "'2049' is not a valid value for --size"},
                 {{"--size", "big"}, "'big' is not a valid value for --size"},
                 {{"--size", "64", "-z", "50"}, "--size cannot be combined with -z"},
                 {{"--shadow", "3", "--size", "64"}, "--size cannot be combined with --shadow"}};
    for (const auto& c : cases) {
        std::vector<std::string> args{"render"};
        // The options go between "render" and the report and output, in the order given.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {report, output});
        SCOPED_TRACE(c.message);
        const ProgramResult result = Rpt(args);
        EXPECT_EQ(result.Status, 2);
        EXPECT_NE(result.Err.find(c.message), std::string::npos) << result.Err;
        EXPECT_FALSE(Exists(output));
    }
}

TEST(RptRenderSize, ABatchMakesAThumbnailOfEachReport) {
    ScratchDir scratch;
    const std::string a = scratch.Write("a.rpt", MultiPageReport({.Pages = 2}));
    const std::string b = scratch.Write("b.rpt", MultiPageReport({.Pages = 1}));
    // With -o naming a directory, each output is named from its report's base name, a dash and the
    // page number.
    const ProgramResult result = Rpt({"render", "-o", scratch.Path("out"), "--size", "64", a, b});
    ASSERT_EQ(result.Status, 0) << result.Err;
    for (const char* name : {"out/a-1.png", "out/b-1.png"}) {
        const QImage picture(QString::fromStdString(scratch.Path(name)));
        ASSERT_FALSE(picture.isNull()) << name;
        // 64 × 8.5 / 11 ≈ 49.5, and the size must be exactly 49 × 64 for both reports.
        EXPECT_EQ(picture.size(), QSize(49, 64)) << name;
    }
}

} // namespace
} // namespace rpt::test
