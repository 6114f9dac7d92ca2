// The rpt tool's looking commands (info, dump, render, text) as a user runs
// them: exit status, standard output and standard error of the real program.
#include "fixture/SampleReports.h"
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace rpt::test {
namespace {

using fixture::Code;

ProgramResult Rpt(const std::vector<std::string>& args) {
    return RunProgram(RPT_EXE, args);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class RptTool : public ::testing::Test {
protected:
    std::string Report(const ReportSpec& contents) {
        return scratch_.Write("report.rpt", MultiPageReport(contents));
    }
    ScratchDir scratch_;
};

TEST_F(RptTool, InfoShowsTheHeaderAndTheLinkedPageChain) {
    ReportSpec contents{.Pages = 3};
    contents.Header.title = "Vendas de mar\xE7o";
    const std::string report = Report(contents);

    const ProgramResult text = Rpt({"info", report});
    ASSERT_EQ(text.Status, 0) << text.Err;
    EXPECT_TRUE(Contains(text.Out, "format_version: 2018\n")) << text.Out;
    EXPECT_TRUE(Contains(text.Out, "title:          \"Vendas de março\"\n")) << text.Out;
    EXPECT_TRUE(Contains(text.Out, "pages:          3\n")) << text.Out;
    EXPECT_EQ(text.Err, "");

    const ProgramResult json = Rpt({"info", "--json", report});
    ASSERT_EQ(json.Status, 0) << json.Err;
    QJsonParseError error{};
    const QJsonObject info =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.Out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.Out;
    EXPECT_EQ(info["title"].toString(), QString::fromUtf8("Vendas de março"));
    EXPECT_EQ(info["total_pages"].toInt(), 3);
    const QJsonArray pages = info["pages"].toArray();
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject page = pages[i].toObject();
        EXPECT_EQ(page["number"].toInt(), i + 1);
        EXPECT_EQ(page["prev"].toInt(), i == 0 ? 0 : pages[i - 1].toObject()["offset"].toInt());
        EXPECT_EQ(page["next"].toInt(), i == 2 ? 0 : pages[i + 1].toObject()["offset"].toInt());
        EXPECT_EQ(page["width"].toDouble(), 8.5);
    }
}

// Every command of every page, at every format version the reader knows.
TEST_F(RptTool, DumpListsEveryCommandOfEveryFormatVersion) {
    for (int version : {1101, 2009, 2000, 2010, 2015, 2016, 2017, 2018}) {
        SCOPED_TRACE(version);
        const std::string report =
            scratch_.Write("every.rpt", fixture::EveryCommandReport(version));
        const ProgramResult all = Rpt({"dump", report});
        ASSERT_EQ(all.Status, 0) << all.Err;
        EXPECT_TRUE(Contains(all.Out, "page 1")) << all.Out;
        EXPECT_TRUE(Contains(all.Out, "page 2")) << all.Out;
        for (const char* name : {"rectangle", "print left", "font name", "pen", "brush"})
            EXPECT_TRUE(Contains(all.Out, name)) << name << "\n" << all.Out;

        const ProgramResult second = Rpt({"dump", "--page", "2", report});
        ASSERT_EQ(second.Status, 0) << second.Err;
        EXPECT_TRUE(Contains(second.Out, "page 2")) << second.Out;
        EXPECT_FALSE(Contains(second.Out, "page 1 ")) << second.Out;
        EXPECT_LT(second.Out.size(), all.Out.size());
    }
}

TEST_F(RptTool, TextListsEachPagesTextsEndedByAFormFeed) {
    const std::string report = Report({.Pages = 3});
    const ProgramResult all = Rpt({"text", report});
    ASSERT_EQ(all.Status, 0) << all.Err;
    EXPECT_EQ(all.Out, "Page 1 of the sample\n\fPage 2 of the sample\n\fPage 3 of the sample\n\f");
    const ProgramResult second = Rpt({"text", "-p", "2", report});
    ASSERT_EQ(second.Status, 0) << second.Err;
    EXPECT_EQ(second.Out, "Page 2 of the sample\n\f");
    // A page the reader cannot read fails the command, after the pages
    // before it are listed.
    fixture::ReportWriter damaged(2018);
    damaged.Header();
    damaged.BeginPage();
    damaged.Command(Code::PrintLeft).Single(1).String("Readable").Single(1);
    damaged.EndPage();
    damaged.BeginPage();
    damaged.Raw(std::string_view("\xEE\xEE\xEE\xEE", 4));
    damaged.EndPage();
    const ProgramResult broken = Rpt({"text", scratch_.Write("damaged.rpt", damaged.Finish())});
    EXPECT_EQ(broken.Status, 1);
    EXPECT_TRUE(Contains(broken.Out, "Readable\n")) << broken.Out;
    EXPECT_TRUE(Contains(broken.Err, "Unexpected code found in report file.")) << broken.Err;
    // A range past the chain's end stops at its last page, listed once; one
    // that starts past it lists nothing and fails, in every form.
    const ProgramResult past = Rpt({"text", "-p", "2-9", report});
    ASSERT_EQ(past.Status, 0) << past.Err;
    EXPECT_EQ(past.Out, "Page 2 of the sample\n\fPage 3 of the sample\n\f");
    for (const std::string form : {"--layout", "--json", ""}) {
        SCOPED_TRACE(form);
        std::vector<std::string> args{"text", "-p", "4-9", report};
        if (!form.empty())
            args.insert(args.begin() + 1, form);
        const ProgramResult none = Rpt(args);
        EXPECT_EQ(none.Status, 1);
        EXPECT_EQ(none.Out, "");
        EXPECT_EQ(none.Err, "rpt: text: no page 4 in " + report + "\n");
    }
}

// After "--" an argument that starts with "-" is a report or an output, as
// in any Unix tool; before it, an option.
TEST_F(RptTool, ArgumentsAfterTheEndOfOptionsAreFiles) {
    scratch_.Write("-old.rpt", MultiPageReport({.Pages = 2}));
    auto run = [&](const std::vector<std::string>& args) {
        return RunProgram(RPT_EXE, args, {}, scratch_.Path(""));
    };
    const ProgramResult text = run({"text", "--", "-old.rpt"});
    EXPECT_EQ(text.Status, 0) << text.Err;
    EXPECT_EQ(text.Out, "Page 1 of the sample\n\fPage 2 of the sample\n\f");
    const ProgramResult info = run({"info", "-p", "--", "-old.rpt"});
    EXPECT_EQ(info.Status, 2) << "-p is no option of info";
    EXPECT_EQ(run({"info", "--", "-old.rpt"}).Status, 0);
    EXPECT_EQ(run({"render", "-p", "2", "--", "-old.rpt", "-page.png"}).Status, 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(scratch_.Path("-page.png"))));
    EXPECT_EQ(run({"text", "-o", "texts", "--", "-old.rpt"}).Status, 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(scratch_.Path("texts/-old.txt"))));
    // Without "--" it is an option; after it, even --help is a file's name.
    EXPECT_EQ(run({"text", "-old.rpt"}).Status, 2);
    const ProgramResult help = run({"text", "--", "--help"});
    EXPECT_EQ(help.Status, 1);
    EXPECT_TRUE(Contains(help.Err, "--help")) << help.Err;
    EXPECT_EQ(help.Out, "");
}

TEST_F(RptTool, TextDecodesEachStringWithItsFontsCodePage) {
    fixture::ReportWriter writer(2018);
    writer.Header();
    writer.BeginPage();
    writer.Command(Code::FontName).String("Arial");
    writer.Command(Code::FontCharset).Byte(0);
    writer.Command(Code::PrintLeft).Single(1).String("Cora\xE7\xE3o \x80 5,00").Single(1);
    writer.Command(Code::FontCharset).Byte(204);
    writer.Command(Code::PrintLeft).Single(1).String("\xCF\xF0\xE8\xE2\xE5\xF2").Single(2);
    writer.Command(Code::FontCharset).Byte(238);
    writer.Command(Code::PrintLeft).Single(1).String("\xB9\xE8").Single(3);
    writer.Command(Code::FontCharset).Byte(0);
    // A formatted string and a justified block are one text operation each.
    writer.Command(Code::PrintLeft)
        .Single(1)
        .String("Total \x01"
                "B1\x04geral")
        .Single(4);
    writer.Command(Code::PrintBlock)
        .Single(3)
        .String("um par\xE1grafo justificado que passa de uma linha")
        .Single(1)
        .Single(5);
    writer.EndPage();
    writer.SaveTo(scratch_.Path("pages.rpt"));

    const ProgramResult result = Rpt({"text", scratch_.Path("pages.rpt")});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "Coração € 5,00\nПривет\nąč\nTotal geral\n"
                          "um parágrafo justificado que passa de uma linha\n\f");
}

TEST_F(RptTool, RenderWritesThePageBitmapAsTheViewerShowsIt) {
    const std::string report = Report({.Pages = 3});
    // An 8.5 by 11 inch page with inch rulers at 96 per inch.
    const std::string first = scratch_.Path("first.png");
    ASSERT_EQ(Rpt({"render", "--rulers", "in", report, first}).Status, 0);
    EXPECT_EQ(QImage(QString::fromStdString(first)).size(), QSize(836, 1076));

    const std::string pattern = scratch_.Path("page%d.png");
    const ProgramResult all = Rpt({"render", "-p", "all", "-z", "50", report, pattern});
    ASSERT_EQ(all.Status, 0) << all.Err;
    for (int page = 1; page <= 3; ++page) {
        const QImage image(
            QString::fromStdString(scratch_.Path("page" + std::to_string(page) + ".png")));
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_LT(image.width(), 836 / 2 + 10);
    }

    // A page past the chain is no page; a range that runs past it ends with
    // the last page, written once.
    const std::string past = scratch_.Path("past%d.png");
    const ProgramResult none = Rpt({"render", "-p", "9", report, past});
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Err, "rpt: render: no page 9 in " + report + "\n");
    EXPECT_EQ(none.Out, "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(scratch_.Path("past3.png"))));
    const ProgramResult range = Rpt({"render", "-p", "2-9", report, past});
    ASSERT_EQ(range.Status, 0) << range.Err;
    EXPECT_EQ(range.Out, scratch_.Path("past2.png") + "\n" + scratch_.Path("past3.png") + "\n");
}

TEST_F(RptTool, ErrorsAreReportedWithTheSystemsMessageAndStatus) {
    const std::string report = Report({.Pages = 2});
    const std::string missing = scratch_.Path("missing.rpt");
    // File names are UTF-8 and stay so on standard error.
    const std::string accented = scratch_.Path("Relatórios/relatório.rpt");
    // Names in scripts the messages' code page lacks are kept whole too.
    const std::string cyrillic = scratch_.Path("Отчёты/報告書.rpt");
    const std::string garbage = scratch_.Write("garbage.rpt", fixture::Bytes{'X', 1, 2, 3});
    const std::string png = scratch_.Path("out.png");
    struct Case {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
    };
    const Case cases[] = {
        {{"info", missing}, 1, "Error initializing input stream"},
        {{"text", accented}, 1, "Error initializing input stream \"" + accented + "\""},
        {{"info", cyrillic}, 1, "Error initializing input stream \"" + cyrillic + "\""},
        {{"dump", garbage}, 1, "Unexpected header code found in report file."},
        {{"text", garbage}, 1, "Unexpected header code found in report file."},
        {{"render", missing, png}, 1, "Error initializing input stream"},
        {{"render", "-p", "all", report, png}, 2, "%d"},
        {{"render", "-z", "300", report, png}, 2, "--zoom"},
        {{"render", "--rulers", "feet", report, png}, 2, "--rulers"},
        // A letter page at 2,400 per inch: no fault of the report's.
        {{"render", "-r", "2400", report, png},
         1,
         "The page is too large to be drawn at this zoom and resolution."},
        {{"dump", "--page", "x", report}, 2, "not a page number"},
        {{"text"}, 2, "expects one FILE"},
        {{"frobnicate", report}, 2, "unknown command"},
    };
    for (const Case& c : cases) {
        const ProgramResult result = Rpt(c.Args);
        SCOPED_TRACE(c.Args.front() + " " + c.Args.back());
        EXPECT_EQ(result.Status, c.Status) << result.Err;
        EXPECT_TRUE(Contains(result.Err, c.Message)) << result.Err;
        EXPECT_EQ(result.Out, "") << result.Out;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(png)));
}

// The tool never uses a display, whatever platform the desktop session that
// started the script chose: one out of reach cannot abort it.
TEST_F(RptTool, NoDisplayIsUsedWhateverPlatformTheSessionChose) {
    const std::string report = Report({.Pages = 1});
    const std::string png = scratch_.Path("thumb.png");
    for (const char* platform : {"xcb", "wayland;xcb"}) {
        SCOPED_TRACE(platform);
        const ProgramResult result = RunProgram(
            "env", {std::string("QT_QPA_PLATFORM=") + platform, "DISPLAY=:99",
                    "WAYLAND_DISPLAY=wayland-99", RPT_EXE, "render", "--size", "64", report, png});
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(QImage(QString::fromStdString(png)).height(), 64);
    }
}

// Standard output on a full disk: what could not be written fails the
// command, as any other failure, and says so.
// A picture written over an earlier file replaces it only when whole: one
// cut short (here by the file size limit) leaves the earlier file as it was
// and no scrap beside it, and says so in the tool's words alone. A symbolic
// link stays one, its target taking the picture.
TEST_F(RptTool, APictureReplacesWhatItsNameHeldOnlyWhenWhole) {
    const std::string report = Report({.Pages = 1});
    auto writeText = [](const std::string& path, const char* text) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    auto readText = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    const std::string earlier = scratch_.Path("earlier.png");
    writeText(earlier, "earlier");
    const ProgramResult cut =
        RunProgram("sh", {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" render \"$1\" \"$2\"",
                          RPT_EXE, report, earlier});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(cut.Err, "rpt: Cannot write \"" + earlier + "\"\n");
    EXPECT_EQ(readText(earlier), "earlier");
    EXPECT_EQ(QDir(QString::fromStdString(scratch_.Path("")))
                  .entryList({QStringLiteral("earlier*")}, QDir::Files | QDir::Hidden)
                  .size(),
              1);

    const std::string target = scratch_.Path("target.png"), link = scratch_.Path("link.png");
    writeText(target, "old");
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(link)));
    ASSERT_EQ(Rpt({"render", report, link}).Status, 0);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_FALSE(QImage(QString::fromStdString(target)).isNull());
}

TEST_F(RptTool, OutputThatCannotBeWrittenFailsTheCommand) {
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    const std::string report = Report({.Pages = 2});
    struct Case {
        std::vector<std::string> Args;
        int Status;
    };
    const Case cases[] = {
        {{"info", report}, 1},           {{"info", "--json", report}, 1},
        {{"dump", report}, 1},           {{"text", report}, 1},
        {{"text", "--json", report}, 1}, {{"text", "--layout", report}, 1},
        {{"grep", "Page", report}, 2},   {{"--help"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.front() + " " + c.Args[c.Args.size() > 1 ? 1 : 0]);
        QProcess rpt;
        rpt.setStandardOutputFile(QStringLiteral("/dev/full"));
        QStringList arguments;
        for (const std::string& arg : c.Args)
            arguments << QString::fromStdString(arg);
        rpt.start(QStringLiteral(RPT_EXE), arguments);
        ASSERT_TRUE(rpt.waitForFinished(60000));
        EXPECT_EQ(rpt.exitCode(), c.Status);
        const std::string err = rpt.readAllStandardError().toStdString();
        EXPECT_TRUE(Contains(err, "rpt: write error on standard output")) << err;
    }
}

} // namespace
} // namespace rpt::test
