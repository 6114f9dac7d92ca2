#pragma once
// Selecting the texts of the page shown: dragging with the left button over
// the page takes the characters the rectangle holds (dragging past the box's
// edge scrolls it), a click without dragging lets them go, the whole page
// can be taken at once, and the selection is copied as the page's lines.
// The wheel and the scroll bars scroll as ever; the left button scrolled
// nothing before.
#include "preview/PositionedText.h"
#include "preview/TextRun.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <vector>

namespace rpt {

class ScrollBoxWidget;
class ShownPageTexts;
class TFilePreview;

class TextSelector : public QObject {
public:
    TextSelector(TFilePreview& preview, ShownPageTexts& texts, ScrollBoxWidget& box);

    // Runs what the mouse asks for as the window runs its handlers, showing
    // what escapes in the error box.
    std::function<void(const std::function<void()>&)> Guard;

    void SelectPage();
    // Puts the selection on the clipboard as text; nothing when none.
    void Copy();
    // Lets the selection go; false when there was none.
    bool Escape();
    // Another report is shown.
    void Reset();
    // A selection belongs to its page: another page lets it go, the same
    // page drawn again (another zoom) marks it again.
    void PageChanging();
    void ShowMarks();

    const std::vector<TextRun>& Runs() const { return runs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Guarded(const std::function<void()>& action);
    void Select(std::vector<TextRun> runs);
    void DragTo(QPoint position);
    // Moves the box by how far the mouse went past its edge.
    void ScrollTowards(QPoint position);

    TFilePreview& preview_;
    ShownPageTexts& texts_;
    ScrollBoxWidget& box_;
    int32_t page_ = 0;
    std::vector<TextRun> runs_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressedAt_;
    PagePoint anchor_;
};

} // namespace rpt
