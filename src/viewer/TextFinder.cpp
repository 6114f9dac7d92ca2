/*
 * Runs the find bar's searches through the report in timed slices so the window stays responsive,
 * then shows and marks the match. Find builds a ReportTextSearch from the page shown and runs a
 * first slice at once. Step keeps calling the search for up to kStepMilliseconds per turn, and a
 * zero-interval timer brings it back until the search finds a match, finds none or fails. Stop is
 * the one place a search ends: it stops the timer, drops search_ and sets the status. Show records
 * the match in match_, prints its page, marks it through the overlay and scrolls it into view.
 * Every bar and timer callback except edits goes through Guarded.
 */
#include "viewer/TextFinder.h"

#include "preview/TFilePreview.h"
#include "preview/TTextExtractor.h"
#include "viewer/FindBar.h"
#include "viewer/PageOverlay.h"
#include "viewer/ScrollBoxWidget.h"
#include "viewer/ShownPageTexts.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

namespace rpt {

namespace {

// The time a turn of the event loop gives the search: short enough for the
// window to follow the mouse and the keys, long enough to keep it quick.
constexpr int kStepMilliseconds = 25;

} // namespace

TextFinder::TextFinder(TFilePreview& preview, ShownPageTexts& texts, FindBar& bar,
                       ScrollBoxWidget& box)
    : preview_(preview), texts_(texts), bar_(bar), box_(box) {
    // With a zero interval the timeout fires on each pass of the event loop once pending events
    // are handled, so user input gets in between slices.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { Guarded([this] { Step(); }); });
    // The bar's buttons and keys run as the window's handlers do: a page
    // that cannot be read is shown in the error box, never let out into
    // the event loop.
    bar_.OnNext = [this] { Guarded([this] { Find(Direction::Forward); }); };
    bar_.OnPrevious = [this] { Guarded([this] { Find(Direction::Backward); }); };
    bar_.OnClose = [this] { Guarded([this] { Close(); }); };
    // Editing the text abandons a running search, since its query no longer matches the bar, and
    // clears any stale status such as a not-found message.
    bar_.OnEdited = [this] {
        if (Searching())
            Stop(QString());
        bar_.SetStatus(QString());
    };
}

TextFinder::~TextFinder() = default;

// Without a Guard the action runs directly and anything it throws reaches the caller.
void TextFinder::Guarded(const std::function<void()>& action) {
    if (Guard)
        Guard(action);
    else
        action();
}

void TextFinder::Open() {
    bar_.show();
    bar_.FindEdit->setFocus(Qt::ShortcutFocusReason);
    bar_.FindEdit->selectAll();
}

void TextFinder::Close() {
    Stop(QString());
    bar_.SetStatus(QString());
    match_.reset();
    if (PageOverlay* overlay = texts_.Overlay())
        overlay->SetMatch({});
    // Read before hiding, because hiding a widget that holds the focus moves the focus elsewhere;
    // the box takes it back only if the bar had it.
    const bool hadFocus = bar_.isAncestorOf(QApplication::focusWidget());
    bar_.hide();
    if (hadFocus)
        box_.setFocus(Qt::OtherFocusReason);
}

bool TextFinder::Escape() {
    // A running search is checked first, so one Escape stops the search and leaves the bar open,
    // and a second one closes it.
    if (Searching()) {
        Stop(QStringLiteral("Busca interrompida."));
        return true;
    }
    if (bar_.isVisible()) {
        Close();
        return true;
    }
    return false;
}

// Unlike Close, the bar stays as it is and the overlay is left alone; only the search, the status
// and the remembered match go.
void TextFinder::Reset() {
    Stop(QString());
    bar_.SetStatus(QString());
    match_.reset();
}

void TextFinder::Stop(const QString& status) {
    timer_.stop();
    search_.reset();
    bar_.SetStatus(status);
}

void TextFinder::Find(Direction direction) {
    if (!bar_.isVisible())
        Open();
    const QString query = bar_.Text();
    // Any earlier search is dropped before the checks below, so even an empty query or a window
    // with no report printing ends it.
    Stop(QString());
    if (query.isEmpty() || !preview_.Printing)
        return;
    std::shared_ptr<TTextExtractor> reader = texts_.Reader();
    if (!reader)
        return;
    // From the match marked on the page shown, else from the page itself.
    std::optional<TextRun> after;
    // The search resumes past the marked run only for the same query on the same page; otherwise
    // it starts at the page with no run, so a match at the very start of the page can be found.
    if (match_ && match_->Query == query && match_->Page == preview_.CurrentPage)
        after = match_->Run;
    direction_ = direction;
    // Kept so Show can record the query this search ran for.
    searchQuery_ = query;
    search_ = std::make_unique<ReportTextSearch>(std::move(reader), query.toStdString(),
                                                 preview_.CurrentPage, direction, after);
    // The first slice runs at once, so a match on nearby pages appears without waiting for the
    // timer.
    Step();
}

void TextFinder::Step() {
    if (!search_)
        return;
    // A page that cannot be read ends the search; its error is shown.
    struct EndsUnlessGoingOn {
        TextFinder& finder;
        bool goingOn = false;
        ~EndsUnlessGoingOn() {
            if (!goingOn)
                finder.Stop(QString());
        }
    } ends{*this};
    QElapsedTimer clock;
    clock.start();
    ReportTextSearch::Status status;
    // At least one step runs per turn, and stepping continues until a result or until 25 ms have
    // passed.
    do
        status = search_->Step();
    while (status == ReportTextSearch::Status::Searching && clock.elapsed() < kStepMilliseconds);

    if (status == ReportTextSearch::Status::Searching) {
        ends.goingOn = true;
        bar_.SetStatus(QStringLiteral("Procurando… %1 de %2 páginas")
                           .arg(search_->PagesSearched())
                           .arg(search_->PageCount()));
        // The timer is started once; after that its own timeouts bring Step back.
        if (!timer_.isActive())
            timer_.start();
        return;
    }
    if (status == ReportTextSearch::Status::NotFound) {
        Stop(QStringLiteral("Texto não encontrado."));
        ends.goingOn = true;
        return;
    }
    // Both are read before Stop, because Stop destroys search_.
    const ReportTextSearch::Match match = search_->Found();
    const bool wrapped = search_->Wrapped();
    Stop(QString());
    ends.goingOn = true;
    Show(match, wrapped);
}

void TextFinder::Show(const ReportTextSearch::Match& match, bool wrapped) {
    match_ = ShownMatch{searchQuery_, match.Page, match.Run};
    // The page is printed only when the match lies on another page, so a match on the page shown
    // does not redraw it.
    if (preview_.CurrentPage != match.Page)
        preview_.PrintPage(match.Page);
    ShowMarks();
    if (PageOverlay* overlay = texts_.Overlay())
        ScrollIntoView(overlay->Match());
    // This is set after Stop has cleared the status, so the wrap notice is what the bar keeps
    // showing.
    if (wrapped)
        bar_.SetStatus(direction_ == Direction::Forward
                           ? QStringLiteral("Fim do relatório; continuando do início.")
                           : QStringLiteral("Início do relatório; continuando do fim."));
}

void TextFinder::PageChanging() {
    // The mark goes with the old page; ShowMarks puts it back when the match's page is shown
    // again.
    if (PageOverlay* overlay = texts_.Overlay())
        overlay->SetMatch({});
}

void TextFinder::ShowMarks() {
    PageOverlay* overlay = texts_.Overlay();
    if (!overlay)
        return;
    // A match is drawn only while a report is printing and its page is the one shown; otherwise an
    // empty polygon clears the mark.
    const bool shown = match_ && preview_.Printing && match_->Page == preview_.CurrentPage;
    overlay->SetMatch(shown ? texts_.Outline(match_->Run) : QPolygonF());
}

// The whole match in sight, centred where the box had to move to show it.
void TextFinder::ScrollIntoView(const QPolygonF& outline) {
    const TImage* image = preview_.PageImage();
    if (outline.isEmpty() || !image)
        return;
    // The outline is in bitmap pixels; dividing by the device pixel ratio (taken as 1 when it is
    // not positive) and adding the image's Left and Top gives box coordinates.
    const double ratio = image->DevicePixelRatio() > 0 ? image->DevicePixelRatio() : 1;
    const QRectF bounds = outline.boundingRect();
    const QRectF inBox(image->Left() + bounds.left() / ratio, image->Top() + bounds.top() / ratio,
                       bounds.width() / ratio, bounds.height() / ratio);
    // A span already inside position..position+client keeps the scroll position. Otherwise it is
    // centred: for a client of 400 and a match from 1000 to 1040, the result is lround(1020 - 200)
    // = 820.
    auto placed = [](int32_t position, int32_t client, double from, double to) {
        if (from >= position && to <= position + client)
            return position;
        return static_cast<int32_t>(std::lround((from + to) / 2 - client / 2.0));
    };
    box_.SetHorzPosition(
        placed(box_.HorzScrollBar().Position, box_.ClientWidth(), inBox.left(), inBox.right()));
    box_.SetVertPosition(
        placed(box_.VertScrollBar().Position, box_.ClientHeight(), inBox.top(), inBox.bottom()));
}

} // namespace rpt
