// rpt pdf, render and text over many reports with -o DIR: one output per
// report, failures named and counted while the others go on, existing files
// kept unless --overwrite, collisions refused before any work.
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace rpt::test {
namespace {

ProgramResult Rpt(const std::vector<std::string>& args) {
    return RunProgram(RPT_EXE, args);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool Exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

// An output that cannot be opened reads as empty.
std::string Read(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

class RptBatch : public ::testing::Test {
protected:
    // Reports a.rpt (2 pages), b.rpt (3 pages) and a broken c.rpt.
    RptBatch() {
        // a and b have 2 and 3 pages, so a full render writes 5 pictures, and c holds three bytes
        // that are no report.
        a_ = scratch_.Write("a.rpt", MultiPageReport({.Pages = 2}));
        b_ = scratch_.Write("b.rpt", MultiPageReport({.Pages = 3}));
        broken_ = scratch_.Write("c.rpt", fixture::Bytes{'X', 'Y', 'Z'});
    }
    // Every batch writes into the folder out inside the scratch folder.
    std::string Out(const std::string& name) const { return scratch_.Path("out/" + name); }

    ScratchDir scratch_;
    std::string a_, b_, broken_;
};

TEST_F(RptBatch, PdfWritesOneFilePerReportAndNamesTheOneThatFails) {
    // Runs once with one job and once with three, so the failure count and the outputs are the
    // same either way.
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        // Removes outputs of the previous pass, so existing files are not refused.
        QDir(QString::fromStdString(scratch_.Path("out"))).removeRecursively();
        const ProgramResult result =
            Rpt({"pdf", "-j", jobs, "-o", scratch_.Path("out"), a_, broken_, b_});
        // Status 1 means some reports failed while the rest were still written.
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_TRUE(Contains(result.Err, "rpt: pdf: " + broken_ +
                                             ": Unexpected header code found in report file."))
            << result.Err;
        EXPECT_TRUE(Contains(result.Err, "1 of 3 reports failed")) << result.Err;
        EXPECT_EQ(InspectPdf(Out("a.pdf")).Pages, 2);
        EXPECT_EQ(InspectPdf(Out("b.pdf")).Pages, 3);
        EXPECT_FALSE(Exists(Out("c.pdf")));
    }
}

TEST_F(RptBatch, RenderAndTextWriteWhatTheirSingleFileFormsWrite) {
    const ProgramResult render =
        Rpt({"render", "-o", scratch_.Path("out"), "-p", "all", "-z", "50", a_, b_});
    ASSERT_EQ(render.Status, 0) << render.Err;
    EXPECT_EQ(render.Err, "");
    for (const char* name : {"a-1.png", "a-2.png", "b-1.png", "b-2.png", "b-3.png"})
        EXPECT_FALSE(QImage(QString::fromStdString(Out(name))).isNull()) << name;
    // "%d" in a report's name is part of the name, not a page number.
    const std::string percent = scratch_.Write("p%d.rpt", MultiPageReport({.Pages = 1}));
    ASSERT_EQ(Rpt({"render", "-o", scratch_.Path("out"), percent}).Status, 0);
    EXPECT_TRUE(Exists(Out("p%d-1.png")));
    // The single-file form of the same page must give the same picture as the batch's b-2.png.
    ASSERT_EQ(Rpt({"render", "-p", "2", "-z", "50", b_, scratch_.Path("single.png")}).Status, 0);
    EXPECT_EQ(QImage(QString::fromStdString(Out("b-2.png"))),
              QImage(QString::fromStdString(scratch_.Path("single.png"))));

    // One broken report makes the status 1, yet a.txt still holds what the single-file form
    // prints.
    const ProgramResult text = Rpt({"text", "-o", scratch_.Path("out"), a_, broken_});
    EXPECT_EQ(text.Status, 1);
    EXPECT_EQ(Read(Out("a.txt")), Rpt({"text", a_}).Out);
    EXPECT_FALSE(Exists(Out("c.txt"))) << "no text is left of a report that failed";
    ASSERT_EQ(Rpt({"text", "--json", "-o", scratch_.Path("out"), a_}).Status, 0);
    EXPECT_EQ(Read(Out("a.json")), Rpt({"text", "--json", a_}).Out);
}

TEST_F(RptBatch, AnExistingOutputIsReplacedOnlyWithOverwrite) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(scratch_.Path("out"))));
    scratch_.Write("out/a.pdf", fixture::Bytes{'o', 'l', 'd'});
    // The render of b below is expected to be refused by naming this file.
    scratch_.Write("out/b-7.png", fixture::Bytes{'o', 'l', 'd'});

    // Without --overwrite, a.pdf keeps its old bytes, b.pdf is still written, and the status is 1.
    const ProgramResult kept = Rpt({"pdf", "-o", scratch_.Path("out"), a_, b_});
    EXPECT_EQ(kept.Status, 1);
    EXPECT_TRUE(Contains(kept.Err, "a.pdf\" exists; --overwrite replaces it")) << kept.Err;
    EXPECT_EQ(Read(Out("a.pdf")), "old");
    EXPECT_EQ(InspectPdf(Out("b.pdf")).Pages, 3);
    const ProgramResult pictures = Rpt({"render", "-o", scratch_.Path("out"), b_});
    EXPECT_EQ(pictures.Status, 1);
    EXPECT_TRUE(Contains(pictures.Err, "b-7.png\" exists")) << pictures.Err;

    // With --overwrite the old a.pdf is replaced by the two-page one.
    const ProgramResult replaced = Rpt({"pdf", "--overwrite", "-o", scratch_.Path("out"), a_, b_});
    EXPECT_EQ(replaced.Status, 0) << replaced.Err;
    EXPECT_EQ(InspectPdf(Out("a.pdf")).Pages, 2);
}

TEST_F(RptBatch, CommandLineFaultsStopBeforeAnyWork) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(scratch_.Path("again"))));
    // A second a.rpt in another folder, so both reports would be written to out/a.pdf.
    const std::string sameName = scratch_.Write("again/a.rpt", MultiPageReport({.Pages = 1}));
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"pdf", "-o", scratch_.Path("out"), a_, b_, sameName}, "would both write"},
        {{"pdf", "-j", "0", "-o", scratch_.Path("out"), a_}, "is not a valid value for -j"},
        {{"text", "-o", scratch_.Path("out")}, "needs at least one report"},
        {{"render", "-z", "500", "-o", scratch_.Path("out"), a_},
         "is not a valid value for --zoom"},
    };
    // Each fault gives status 2 and leaves no output behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramResult result = Rpt(c.args);
        EXPECT_EQ(result.Status, 2);
        EXPECT_TRUE(Contains(result.Err, c.message)) << result.Err;
        EXPECT_FALSE(Exists(Out("a.pdf")));
        EXPECT_FALSE(Exists(Out("a-1.png")));
    }
}

TEST_F(RptBatch, OnATerminalAProgressLineCountsReportsAndPages) {
    const std::string command =
        std::string(RPT_EXE) + " pdf -o " + scratch_.Path("out") + " " + a_ + " " + b_;
    // Runs the tool under script so that its output goes to a terminal, where the progress line is
    // shown; Qt uses the offscreen platform.
    const ProgramResult result =
        RunProgram("script", {"-qefc", command, "/dev/null"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    // Two reports of 2 and 3 pages make 5 pages in all.
    EXPECT_TRUE(Contains(result.Out, "pdf: 2/2 reports, 5/5 pages")) << result.Out;
    EXPECT_TRUE(Contains(result.Out, "pages/s")) << result.Out;
    EXPECT_TRUE(Contains(result.Out, "left")) << result.Out;
}

} // namespace
} // namespace rpt::test
