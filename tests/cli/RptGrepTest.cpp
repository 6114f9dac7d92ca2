// rpt grep over several reports as a user runs it: matches by line as
// --layout gives them, accents and case ignored with -i, -l and -c, grep's
// exit statuses and a broken report among good ones.
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>

namespace rpt::test {
namespace {

using fixture::Code;

ProgramResult Rpt(const std::vector<std::string>& args) {
    return RunProgram(RPT_EXE, args);
}

// One page per entry, each text a left-aligned line; a row's cells share a line.
fixture::Bytes Pages(const std::vector<std::vector<std::pair<float, std::string>>>& pages) {
    fixture::ReportWriter w(2018);
    w.Header();
    for (const auto& texts : pages) {
        w.BeginPage();
        w.Command(Code::FontName).String("Arial");
        float y = 1;
        for (const auto& [x, text] : texts) {
            if (x == 1)
                y += 0.25f;
            w.Command(Code::PrintLeft).Single(y).String(text).Single(x);
        }
        w.EndPage();
    }
    return w.Finish();
}

class RptGrep : public ::testing::Test {
protected:
    void SetUp() override {
        clients_ = scratch_.Write(
            "clients.rpt", Pages({{{1, "Cliente"}, {3, "Cidade"}},
                                  {{1, "Ana"}, {3, "S\xE3o Paulo"}, {1, "Bia"}, {3, "Recife"}}}));
        invoices_ = scratch_.Write("invoices.rpt", Pages({{{1, "Nota 4711"}, {3, "SAO PAULO"}}}));
        broken_ = scratch_.Write("broken.rpt",
                                 fixture::Bytes{'N', 'o', 't', ' ', 'a', ' ', 'r', 'p', 't'});
    }
    ScratchDir scratch_;
    std::string clients_, invoices_, broken_;
};

TEST_F(RptGrep, PrintsFilePageAndLineOfEachMatch) {
    const ProgramResult plain = Rpt({"grep", "Paulo", clients_, invoices_});
    EXPECT_EQ(plain.Status, 0) << plain.Err;
    ASSERT_NE(plain.Out.find(clients_ + ":2:Ana"), std::string::npos) << plain.Out;
    EXPECT_NE(plain.Out.find("S\xC3\xA3o Paulo\n"), std::string::npos)
        << "the row is one line: " << plain.Out;
    EXPECT_EQ(plain.Out.find(invoices_), std::string::npos)
        << "case counts without -i: " << plain.Out;

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"-i", "sao paulo", clients_, invoices_}, 0, "*"},
        {{"-i", "-l", "são paulo", clients_, invoices_}, 0, clients_ + "\n" + invoices_ + "\n"},
        {{"-c", "-i", "-F", "a", clients_, invoices_}, 0, clients_ + ":3\n" + invoices_ + ":1\n"},
        {{"-E", "Nota [0-9]+", clients_, invoices_}, 0, "*"},
        {{"-F", "[0-9]+", invoices_}, 1, ""},
        {{"-p", "1", "-c", "Ana", clients_}, 1, clients_ + ":0\n"},
        {{"Lisboa", clients_, invoices_}, 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"grep"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult result = Rpt(args);
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        EXPECT_EQ(result.Status, c.status) << result.Err;
        if (c.out != "*") {
            EXPECT_EQ(result.Out, c.out);
        }
        EXPECT_EQ(result.Err, "");
    }
    const ProgramResult folded = Rpt({"grep", "-i", "sao paulo", clients_, invoices_});
    EXPECT_EQ(folded.Out.find(clients_ + ":2:"), 0u) << folded.Out;
    EXPECT_NE(folded.Out.find(invoices_ + ":1:Nota 4711"), std::string::npos) << folded.Out;
}

TEST_F(RptGrep, ABrokenReportIsReportedAndTheSearchGoesOn) {
    const ProgramResult result = Rpt({"grep", "-l", "Nota", clients_, broken_, invoices_});
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, invoices_ + "\n");
    EXPECT_NE(result.Err.find("rpt: grep: " + broken_ + ": "), std::string::npos) << result.Err;

    // Enough reports that each copy of the tool lays out several: the broken
    // ones among them are reported each on its own and the others searched.
    std::vector<std::string> many{"grep", "-c", "Nota"};
    std::string counts;
    for (int i = 0; i < 20; ++i) {
        many.insert(many.end(), {clients_, broken_, invoices_});
        counts += clients_ + ":0\n" + invoices_ + ":1\n";
    }
    const ProgramResult shared = Rpt(many);
    EXPECT_EQ(shared.Status, 2);
    EXPECT_EQ(shared.Out, counts);
    size_t reported = 0;
    for (size_t at = shared.Err.find(broken_); at != std::string::npos;
         at = shared.Err.find(broken_, at + 1))
        ++reported;
    EXPECT_EQ(reported, 20u) << shared.Err;

    const ProgramResult wrong = Rpt({"grep", "-E", "(unclosed", clients_});
    EXPECT_EQ(wrong.Status, 2);
    EXPECT_NE(wrong.Err.find("not a valid regular expression"), std::string::npos) << wrong.Err;
    EXPECT_EQ(Rpt({"grep", "only-a-pattern"}).Status, 2);
}

TEST_F(RptGrep, ALongReportIsSearchedInRunsOfPagesThatKeepTheirNumbers) {
    fixture::ReportWriter w(2018);
    w.Header();
    for (int page = 1; page <= 1100; ++page) {
        w.BeginPage();
        w.Command(Code::PrintLeft).Single(1).String("Folha " + std::to_string(page)).Single(1);
        w.EndPage();
    }
    const std::string book = scratch_.Write("book.rpt", w.Finish());

    const ProgramResult count = Rpt({"grep", "-c", "Folha", book});
    EXPECT_EQ(count.Status, 0) << count.Err;
    EXPECT_EQ(count.Out, book + ":1100\n");
    const ProgramResult late = Rpt({"grep", "-E", "Folha (1|777|1100)$", book, invoices_});
    EXPECT_EQ(late.Out,
              book + ":1:Folha 1\n" + book + ":777:Folha 777\n" + book + ":1100:Folha 1100\n");
    const ProgramResult range = Rpt({"grep", "-c", "-p", "480-1020", "Folha", book});
    EXPECT_EQ(range.Out, book + ":541\n");
    // Past the last page there are no lines, not the last page's again.
    const ProgramResult past = Rpt({"grep", "-c", "-p", "2000-2001", "Folha", book, clients_});
    EXPECT_EQ(past.Status, 1);
    EXPECT_EQ(past.Out, book + ":0\n" + clients_ + ":0\n");

    // A header that promises more pages than the chain holds: the runs past
    // the chain's end have no lines, not its last page's under their numbers.
    fixture::ReportWriter shortChain(2018);
    shortChain.Header({.totalPages = 700});
    for (int page = 1; page <= 250; ++page)
        shortChain.BeginPage()
            .Command(Code::PrintLeft)
            .Single(1)
            .String("Folha " + std::to_string(page))
            .Single(1)
            .EndPage();
    const std::string promised = scratch_.Write("promised.rpt", shortChain.Finish());
    const ProgramResult last = Rpt({"grep", "Folha 250$", promised});
    EXPECT_EQ(last.Status, 0) << last.Err;
    EXPECT_EQ(last.Out, promised + ":250:Folha 250\n");
    EXPECT_EQ(last.Err, "");
}

// A reader that stops reading ("| head", "| true") ends the search as it ends
// any Unix tool, by SIGPIPE, but only after the texts laid out for the
// search are gone from the temporary folder.
TEST_F(RptGrep, ASearchWhoseReaderStopsLeavesNoTextsBehind) {
    const std::string temporary = scratch_.Path("tmp");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temporary)));
    std::string command = std::string(RPT_EXE) + " grep -i -E 'a|o'";
    for (int copy = 0; copy < 20; ++copy)
        command += " " + clients_ + " " + invoices_;
    const std::string status = scratch_.Path("status");
    const ProgramResult piped =
        RunProgram("sh", {"-c", "(" + command + "; echo $? > " + status + ") | true"},
                   {{"TMPDIR", temporary}});
    ASSERT_EQ(piped.Status, 0) << piped.Err;
    QFile statusFile(QString::fromStdString(status));
    ASSERT_TRUE(statusFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(statusFile.readAll().toStdString(), std::to_string(128 + SIGPIPE) + "\n");
    const QStringList left =
        QDir(QString::fromStdString(temporary)).entryList({"qt_temp*"}, QDir::AllEntries);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

} // namespace
} // namespace rpt::test
