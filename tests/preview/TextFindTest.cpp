// Finding, selecting and copying a page's placed texts: matches without
// case and accents in reading order, the characters a rectangle takes, the
// selection as lines, and a search through a report's pages that goes round
// its end.
#include "preview/ReportTextSearch.h"
#include "preview/TTextExtractor.h"
#include "preview/TextQuery.h"
#include "preview/TextSelection.h"

#include "base/Stream.h"
#include "fixture/ReportWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace rpt;
using namespace rpt::fixture;

namespace {

constexpr double kCharacter = 0.1; // inches per character of the made texts

// A text of equal characters from (x, y) on the baseline, as the extractor
// places one.
PositionedText Placed(const std::string& utf8, double x, double y) {
    PositionedText text;
    text.Text = utf8;
    double at = x;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue;
        text.CharacterOffsets.push_back(static_cast<uint32_t>(i));
        text.CharacterStarts.push_back({at, y});
        at += kCharacter;
    }
    text.BaselineStart = {x, y};
    text.BaselineEnd = {at, y};
    text.Ascent = 0.12;
    text.Descent = 0.03;
    text.Left = x;
    text.Right = at;
    text.Top = y - text.Ascent;
    text.Bottom = y + text.Descent;
    return text;
}

TEST(TextQuery, MatchesWithoutCaseAndAccentsInReadingOrder) {
    // Played bottom line first; read from the top.
    const std::vector<PositionedText> texts{Placed("Recife", 3, 2), Placed("Ana", 1, 1),
                                            Placed("Cidade: S\xC3\xA3o Paulo", 3, 1),
                                            Placed("SAO PAULO / s\xC3\xA3o paulo", 1, 2)};
    struct Case {
        const char* query;
        std::vector<TextRun> runs;
    } cases[] = {
        {"sao paulo", {{2, 8, 17}, {3, 0, 9}, {3, 12, 21}}},
        {"S\xC3\x83O", {{2, 8, 11}, {3, 0, 3}, {3, 12, 15}}},
        {"ana", {{1, 0, 3}}},
        {"lisboa", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const TextQuery query(c.query);
        EXPECT_EQ(query.On(texts), c.runs);
        EXPECT_EQ(query.In(texts[2].Text),
                  std::string(c.query) == "sao paulo" || std::string(c.query) == "S\xC3\x83O");
    }
    EXPECT_TRUE(TextQuery("\xCC\x81").Empty()) << "an accent alone leaves nothing to find";
}

TEST(TextSelection, RectangleTakesTheCharactersItHoldsAndCopiesThemAsLines) {
    const std::vector<PositionedText> texts{Placed("Cliente", 1, 1), Placed("Cidade", 3, 1),
                                            Placed("Ana", 1, 1.25),
                                            Placed("S\xC3\xA3o Paulo", 3, 1.25)};
    // The second column only, from above its first row to below its last.
    const auto column = RunsInRectangle(texts, {2.9, 0.8}, {4.5, 1.4});
    EXPECT_EQ(column, (std::vector<TextRun>{{1, 0, 6}, {3, 0, 9}}));
    EXPECT_EQ(RunsAsText(texts, column), "Cidade\nS\xC3\xA3o Paulo");

    // Corners given the other way round; "Paulo" and "ente" half taken.
    const auto part = RunsInRectangle(texts, {3.42, 1.3}, {1.3, 0.9});
    EXPECT_EQ(part, (std::vector<TextRun>{{0, 3, 7}, {1, 0, 4}, {3, 0, 4}}));
    EXPECT_EQ(RunsAsText(texts, part), "ente             Cida\n                 S\xC3\xA3o");

    EXPECT_TRUE(RunsInRectangle(texts, {5, 5}, {6, 6}).empty());
    EXPECT_EQ(RunsAsText(texts, WholePage(texts)),
              "Cliente             Cidade\nAna                 S\xC3\xA3o Paulo");
}

TEST(TextSelection, OutlineTurnsWithTheText) {
    PositionedText text = Placed("abc", 1, 2);
    auto outline = RunOutline(text, 1, 3);
    EXPECT_DOUBLE_EQ(outline[0].X, 1.1);
    EXPECT_DOUBLE_EQ(outline[0].Y, 2 - 0.12);
    EXPECT_DOUBLE_EQ(outline[2].X, 1.3);
    EXPECT_DOUBLE_EQ(outline[2].Y, 2 + 0.03);

    // Turned a quarter counter-clockwise: it runs up the page, its top to the left.
    text.Escapement = 90;
    text.CharacterStarts = {{1, 2}, {1, 1.9}, {1, 1.8}};
    text.BaselineEnd = {1, 1.7};
    outline = RunOutline(text, 0, 3);
    EXPECT_NEAR(outline[0].X, 1 - 0.12, 1e-12);
    EXPECT_NEAR(outline[0].Y, 2, 1e-12);
    EXPECT_NEAR(outline[2].X, 1 + 0.03, 1e-12);
    EXPECT_NEAR(outline[2].Y, 1.7, 1e-12);
}

// One page per entry, each entry's texts on lines of their own; the header
// may claim another page count.
Bytes Pages(const std::vector<std::vector<std::string>>& pages,
            std::optional<int16_t> claimed = std::nullopt) {
    ReportWriter w(2018);
    ReportHeader header;
    header.totalPages = claimed;
    w.Header(header);
    for (const auto& texts : pages) {
        w.BeginPage();
        w.Command(Code::FontName).String("Arial");
        float y = 1;
        for (const std::string& text : texts)
            w.Command(Code::PrintLeft).Single(y += 0.5f).String(text).Single(1.0f);
        w.EndPage();
    }
    return w.Finish();
}

class ReportSearch : public ::testing::Test {
protected:
    ReportSearch() : stream_(Pages({{"Ana"}, {"Bia"}, {"Caio", "ana maria", "Ana"}, {"Davi"}})) {
        reader_->SetStreamMode(smUser);
        reader_->Stream = &stream_;
        EXPECT_TRUE(reader_->Open());
    }

    // Steps the search to its end, counting the pages it searched.
    ReportTextSearch::Status Run(ReportTextSearch& search) {
        int steps = 0;
        while (search.Step() == ReportTextSearch::Status::Searching)
            EXPECT_LT(++steps, 10) << "a search ends";
        return search.State();
    }

    TMemoryStream stream_;
    std::shared_ptr<TTextExtractor> reader_ = std::make_shared<TTextExtractor>(nullptr);
};

TEST_F(ReportSearch, GoesOnFromTheMatchShownAndRoundTheEnd) {
    using Direction = ReportTextSearch::Direction;
    struct Case {
        int32_t page;
        Direction direction;
        std::optional<TextRun> after;
        int32_t foundPage;
        TextRun found;
        bool wrapped;
    } cases[] = {
        {2, Direction::Forward, std::nullopt, 3, {1, 0, 3}, false},
        {3, Direction::Forward, TextRun{1, 0, 3}, 3, {2, 0, 3}, false},
        {3, Direction::Forward, TextRun{2, 0, 3}, 1, {0, 0, 3}, true},
        {4, Direction::Forward, std::nullopt, 1, {0, 0, 3}, true},
        {1, Direction::Forward, TextRun{0, 0, 3}, 3, {1, 0, 3}, false},
        {3, Direction::Backward, TextRun{2, 0, 3}, 3, {1, 0, 3}, false},
        {3, Direction::Backward, TextRun{1, 0, 3}, 1, {0, 0, 3}, false},
        {1, Direction::Backward, TextRun{0, 0, 3}, 3, {2, 0, 3}, true},
        {4, Direction::Backward, std::nullopt, 3, {2, 0, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from page " << c.page);
        ReportTextSearch search(reader_, "\xC3\x81NA", c.page, c.direction, c.after);
        ASSERT_EQ(Run(search), ReportTextSearch::Status::Found);
        EXPECT_EQ(search.Found().Page, c.foundPage);
        EXPECT_EQ(search.Found().Run, c.found);
        EXPECT_EQ(search.Wrapped(), c.wrapped);
    }

    // The only match, gone on from, is found again once the search is round.
    ReportTextSearch again(reader_, "caio", 3, Direction::Forward, TextRun{0, 0, 4});
    ASSERT_EQ(Run(again), ReportTextSearch::Status::Found);
    EXPECT_EQ(again.Found().Page, 3);
    EXPECT_TRUE(again.Wrapped());
}

TEST_F(ReportSearch, EndsAfterEveryPageWhenNothingMatches) {
    ReportTextSearch search(reader_, "Eva", 2, ReportTextSearch::Direction::Forward, std::nullopt);
    EXPECT_EQ(search.PageCount(), 4);
    EXPECT_EQ(Run(search), ReportTextSearch::Status::NotFound);
    EXPECT_EQ(search.PagesSearched(), 4);
}

} // namespace

TEST(ReportSearchOfAShortChain, EndsAtTheChainsLastPage) {
    // The header claims 30000 pages; three follow.
    TMemoryStream stream(Pages({{"Ana"}, {"Bia"}, {"Caio"}}, 30000));
    auto reader = std::make_shared<TTextExtractor>(nullptr);
    reader->SetStreamMode(smUser);
    reader->Stream = &stream;
    ASSERT_TRUE(reader->Open());
    for (auto direction :
         {ReportTextSearch::Direction::Forward, ReportTextSearch::Direction::Backward}) {
        ReportTextSearch missing(reader, "Eva", 2, direction, std::nullopt);
        int steps = 0;
        while (missing.Step() == ReportTextSearch::Status::Searching && steps < 100)
            ++steps;
        EXPECT_EQ(missing.State(), ReportTextSearch::Status::NotFound);
        EXPECT_LE(steps, 5) << "not a step for every page the header claims";

        ReportTextSearch found(reader, "ana", 2, direction, std::nullopt);
        while (found.Step() == ReportTextSearch::Status::Searching && steps < 100)
            ++steps;
        EXPECT_EQ(found.State(), ReportTextSearch::Status::Found);
        EXPECT_EQ(found.Found().Page, 1);
    }
}
