// rpt text --layout and --json as a user runs them: a table read back as
// aligned rows, and the placed texts as a JSON document.
#include "printing/PrintingFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>

namespace rpt::test {
namespace {

using fixture::Code;

ProgramResult Rpt(const std::vector<std::string>& args) {
    return RunProgram(RPT_EXE, args);
}

// Both helpers emit one print command whose operands are the y position, the text and the x
// position, in that order; for Right the x is where the text ends, as the JSON test checks with
// the amounts ending at 6.
void Left(fixture::ReportWriter& w, float x, float y, const std::string& text) {
    w.Command(Code::PrintLeft).Single(y).String(text).Single(x);
}
void Right(fixture::ReportWriter& w, float x, float y, const std::string& text) {
    w.Command(Code::PrintRight).Single(y).String(text).Single(x);
}

// A trailing newline yields no empty last line, because getline fails at end of input instead of
// returning an empty string.
std::vector<std::string> Lines(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A page with a three-column table (names, cities, right-aligned amounts),
// its cells written column by column and one row's amount set a little
// lower, and a second page with one line.
fixture::Bytes TableReport() {
    fixture::ReportWriter w(2018);
    w.Header();
    w.BeginPage();
    w.Command(Code::FontName).String("Arial");
    // The first operand, 10/72, is what the JSON test reads back as a size of 10.
    w.Command(Code::FontHeight).Single(10.0f / 72).Single(100.0f);
    const char* names[] = {"Name", "Ana", "Bartolomeu", "Cy"};
    const char* cities[] = {"City", "Recife", "Porto Alegre", "Natal"};
    const char* amounts[] = {"Amount", "5,00", "1.234,56", "78,90"};
    // Amounts are written first and names last, so correct rows prove the layout orders text by
    // position, not by order of writing; rows step by 0.25 from y = 1 (1.0, 1.25, 1.5, 1.75), and
    // row 2's amount sits 0.03 lower yet must still join its row.
    for (int row = 0; row < 4; ++row)
        Right(w, 6.0f, 1.0f + 0.25f * row + (row == 2 ? 0.03f : 0), amounts[row]);
    for (int row = 0; row < 4; ++row)
        Left(w, 3.0f, 1.0f + 0.25f * row, cities[row]);
    for (int row = 0; row < 4; ++row)
        Left(w, 1.0f, 1.0f + 0.25f * row, names[row]);
    w.EndPage();
    w.BeginPage();
    w.Command(Code::FontName).String("Arial");
    Left(w, 1.0f, 1.0f, "S\xE3o Paulo");
    w.EndPage();
    return w.Finish();
}

class RptTextPlaces : public ::testing::Test {
protected:
    ScratchDir scratch_;
    // Members are initialised in declaration order, so scratch_ exists before report_ is written
    // into it; swapping these two lines would use scratch_ before it is built.
    std::string report_ = scratch_.Write("table.rpt", TableReport());
};

TEST_F(RptTextPlaces, LayoutReadsATableBackAsAlignedRows) {
    const ProgramResult result = Rpt({"text", "--layout", report_});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // The first form feed ends page 1; everything after it is page 2's output, itself ended by a
    // form feed.
    const size_t feed = result.Out.find('\f');
    ASSERT_NE(feed, std::string::npos) << result.Out;
    EXPECT_EQ(result.Out.substr(feed + 1), "S\xC3\xA3o Paulo\n\f");

    const std::vector<std::string> rows = Lines(result.Out.substr(0, feed));
    ASSERT_EQ(rows.size(), 4u) << result.Out;
    const char* names[] = {"Name", "Ana", "Bartolomeu", "Cy"};
    const char* cities[] = {"City", "Recife", "Porto Alegre", "Natal"};
    const char* amounts[] = {"Amount", "5,00", "1.234,56", "78,90"};
    const size_t cityColumn = rows[0].find("City");
    ASSERT_NE(cityColumn, std::string::npos) << result.Out;
    // Cities must start past the longest name, "Bartolomeu", which is 10 characters long.
    EXPECT_GT(cityColumn, std::string("Bartolomeu").size()) << result.Out;
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row]);
        EXPECT_EQ(rows[row].find(names[row]), 0u);
        EXPECT_EQ(rows[row].find(cities[row]), cityColumn) << "cities start in one column";
        const size_t amount = rows[row].find(amounts[row]);
        ASSERT_NE(amount, std::string::npos);
        // Amounts must lie past the longest city, "Porto Alegre", so the three columns never
        // overlap.
        EXPECT_GT(amount, cityColumn + std::string("Porto Alegre").size());
        // Right-aligned amounts end within a column of one another.
        EXPECT_NEAR(static_cast<double>(amount + std::string(amounts[row]).size()),
                    static_cast<double>(rows[0].size()), 1.0);
    }

    // Without --layout the texts come one operation a line, as before.
    const ProgramResult plain = Rpt({"text", "-p", "2", report_});
    // "-p 2" selects only the second page, whose one text comes out as a single line.
    EXPECT_EQ(plain.Out, "S\xC3\xA3o Paulo\n\f");
}

TEST_F(RptTextPlaces, JsonGivesEachPagesTextsWithTheirPlaces) {
    const ProgramResult result = Rpt({"text", "--json", report_});
    ASSERT_EQ(result.Status, 0) << result.Err;
    QJsonParseError error{};
    const QJsonArray pages =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.Out), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.Out;
    ASSERT_EQ(pages.size(), 2);
    // Page 1 holds 12 texts: 4 rows of 3 columns.
    ASSERT_EQ(pages[0].toArray().size(), 12);

    const QJsonArray second = pages[1].toArray();
    ASSERT_EQ(second.size(), 1);
    const QJsonObject text = second[0].toObject();
    EXPECT_EQ(text["text"].toString(), QString::fromUtf8("São Paulo"));
    EXPECT_EQ(text["page"].toInt(), 2);
    EXPECT_EQ(text["font"].toString(), "Arial");
    EXPECT_NEAR(text["size"].toDouble(), 10, 1e-3);
    EXPECT_NEAR(text["x"].toDouble(), 1.0, 0.03);
    // The baseline lies on the line's baseline, inside the box, nearer its bottom.
    const double y = text["y"].toDouble(), height = text["height"].toDouble();
    const double baseline = text["baseline"].toDouble();
    EXPECT_GT(baseline, y + height / 2);
    EXPECT_LT(baseline, y + height);
    // The expected height is 10/72 × 1.15, about 0.160 inch, with 0.04 allowed either way.
    EXPECT_NEAR(height, 10.0 / 72 * 1.15, 0.04) << "ascent and descent of a 10 point face";
    EXPECT_GT(text["width"].toDouble(), 0.5);
    EXPECT_LT(text["width"].toDouble(), 1.0);

    // Amounts end at 6 inches, right-aligned.
    for (const QJsonValue& value : pages[0].toArray()) {
        const QJsonObject cell = value.toObject();
        // Only the widest amount is checked: its x plus its width must come to the 6 inches Right
        // was given, within 0.03.
        if (cell["text"].toString() == "1.234,56") {
            EXPECT_NEAR(cell["x"].toDouble() + cell["width"].toDouble(), 6.0, 0.03);
        }
    }

    // The two output forms exclude each other; asking for both is a usage error with status 2.
    const ProgramResult both = Rpt({"text", "--json", "--layout", report_});
    EXPECT_EQ(both.Status, 2);
    EXPECT_NE(both.Err.find("--layout and --json"), std::string::npos) << both.Err;
}

} // namespace
} // namespace rpt::test
