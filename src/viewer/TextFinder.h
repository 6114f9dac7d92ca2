#pragma once
// Find in the viewer: the find bar's searches run through the report a few
// pages per turn of the event loop, so a long report never freezes the
// window; the bar shows how far they got and Escape stops them. The page
// with the match is shown and the match marked over it and scrolled into
// view.
#include "preview/ReportTextSearch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPolygonF>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace rpt {

class FindBar;
class ScrollBoxWidget;
class ShownPageTexts;
class TFilePreview;

class TextFinder : public QObject {
public:
    using Direction = ReportTextSearch::Direction;

    TextFinder(TFilePreview& preview, ShownPageTexts& texts, FindBar& bar, ScrollBoxWidget& box);
    ~TextFinder() override;

    // Runs a step of the search as the window runs its handlers, showing
    // what escapes in the error box.
    std::function<void(const std::function<void()>&)> Guard;

    // Shows the bar with its text selected for typing over.
    void Open();
    // Hides the bar; the search stops and the match is no longer marked.
    void Close();
    // Finds the next (previous) match from the one marked, or from the page shown.
    void Find(Direction direction);
    bool Searching() const { return search_ != nullptr; }
    // Stops a running search, else closes the bar; false when neither was there.
    bool Escape();
    // Another report is shown: its pages hold no match of the last one.
    void Reset();
    // The page shown is about to be replaced, and has been: the mark goes
    // with the page it was on and comes back with it.
    void PageChanging();
    void ShowMarks();

private:
    struct ShownMatch {
        QString Query;
        int32_t Page = 0;
        TextRun Run;
    };
    void Guarded(const std::function<void()>& action);
    void Stop(const QString& status);
    void Step();
    void Show(const ReportTextSearch::Match& match, bool wrapped);
    void ScrollIntoView(const QPolygonF& outline);

    TFilePreview& preview_;
    ShownPageTexts& texts_;
    FindBar& bar_;
    ScrollBoxWidget& box_;
    QTimer timer_;
    std::unique_ptr<ReportTextSearch> search_;
    QString searchQuery_;
    Direction direction_ = Direction::Forward;
    std::optional<ShownMatch> match_;
};

} // namespace rpt
