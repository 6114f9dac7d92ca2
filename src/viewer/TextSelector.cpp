/*
 * Turns left-button drags over the page into text selections through an event filter on the scroll
 * box's viewport. A press records the anchor in page coordinates, and a move beyond the drag
 * distance starts a drag. Each drag step scrolls the box, maps the mouse point to the page,
 * selects the runs in the rectangle and draws the band. A release ends the drag, and a click
 * without a drag clears the selection. runs_ belongs to page_: ShowMarks drops the runs once
 * another page is shown or nothing is printing, and Copy refuses them in that case.
 */
#include "viewer/TextSelector.h"

#include "preview/TFilePreview.h"
#include "preview/TextSelection.h"
#include "viewer/PageOverlay.h"
#include "viewer/ScrollBoxWidget.h"
#include "viewer/ShownPageTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

namespace rpt {

TextSelector::TextSelector(TFilePreview& preview, ShownPageTexts& texts, ScrollBoxWidget& box)
    : preview_(preview), texts_(texts), box_(box) {
    // Mouse events over a scroll area arrive at its viewport, not at the box itself.
    box_.viewport()->installEventFilter(this);
}

void TextSelector::Guarded(const std::function<void()>& action) {
    if (Guard)
        Guard(action);
    else
        action();
}

void TextSelector::Select(std::vector<TextRun> runs) {
    runs_ = std::move(runs);
    // The page is recorded so that later page changes can tell the selection no longer belongs to
    // the page shown.
    page_ = preview_.CurrentPage;
    ShowMarks();
    // Where the desktop has one, the selection is offered for pasting with
    // the middle button, as Unix programs do.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only platforms with a selection clipboard get it, and an empty selection leaves that
    // clipboard as it was.
    if (!runs_.empty() && clipboard->supportsSelection())
        clipboard->setText(QString::fromStdString(RunsAsText(texts_.Texts(), runs_)),
                           QClipboard::Selection);
}

void TextSelector::SelectPage() {
    if (preview_.Printing)
        Select(WholePage(texts_.Texts()));
}

void TextSelector::Copy() {
    // A selection left from another page, or one made while no report is printing, is not copied.
    if (runs_.empty() || !preview_.Printing || page_ != preview_.CurrentPage)
        return;
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(RunsAsText(texts_.Texts(), runs_)));
}

bool TextSelector::Escape() {
    if (runs_.empty())
        return false;
    runs_.clear();
    ShowMarks();
    return true;
}

void TextSelector::Reset() {
    runs_.clear();
    // Drag state is cleared too, so a release arriving after the report changed is not taken as
    // the end of an old drag.
    pressed_ = dragging_ = false;
}

void TextSelector::PageChanging() {
    if (PageOverlay* overlay = texts_.Overlay())
        overlay->SetSelection({});
}

void TextSelector::ShowMarks() {
    // This is what makes a selection follow its page: drawn again on the same page it comes back,
    // and on any other page it is dropped.
    if (page_ != preview_.CurrentPage || !preview_.Printing)
        runs_.clear();
    PageOverlay* overlay = texts_.Overlay();
    if (!overlay)
        return;
    QList<QPolygonF> outlines;
    for (const TextRun& run : runs_)
        outlines.append(texts_.Outline(run));
    overlay->SetSelection(outlines);
}

// QRect's right and bottom are the last pixel inside. With a viewport 500 wide (right 499), a
// mouse at x 520 gives dx = 21 and scrolls the box by that much.
void TextSelector::ScrollTowards(QPoint position) {
    const QRect inside = box_.viewport()->rect();
    int dx = 0, dy = 0;
    if (position.x() < inside.left())
        dx = position.x() - inside.left();
    else if (position.x() > inside.right())
        dx = position.x() - inside.right();
    if (position.y() < inside.top())
        dy = position.y() - inside.top();
    else if (position.y() > inside.bottom())
        dy = position.y() - inside.bottom();
    if (dx != 0)
        box_.SetHorzPosition(box_.HorzScrollBar().Position + dx);
    if (dy != 0)
        box_.SetVertPosition(box_.VertScrollBar().Position + dy);
}

void TextSelector::DragTo(QPoint position) {
    ScrollTowards(position);
    // The viewport point is mapped to the page bitmap's pixels and then to page coordinates, the
    // same space as anchor_.
    const PagePoint reached = texts_.FromBitmap(texts_.BitmapPoint(*box_.viewport(), position));
    Select(RunsInRectangle(texts_.Texts(), anchor_, reached));
    if (PageOverlay* overlay = texts_.Overlay())
        overlay->SetBand(QRectF(texts_.ToBitmap(anchor_), texts_.ToBitmap(reached)).normalized());
}

bool TextSelector::eventFilter(QObject* watched, QEvent* event) {
    // Events on other objects, and every event while no report is printing, go to the default
    // handling.
    if (watched != box_.viewport() || !preview_.Printing)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        pressed_ = true;
        dragging_ = false;
        // Kept in viewport pixels only for the drag threshold; the anchor below is in page
        // coordinates.
        pressedAt_ = mouse->position().toPoint();
        Guarded([&] {
            anchor_ = texts_.FromBitmap(texts_.BitmapPoint(*box_.viewport(), mouse->position()));
        });
        // The press is consumed so the scroll box does nothing with the left button.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint at = mouse->position().toPoint();
        // Moves shorter than the platform's drag distance, measured as a Manhattan length, are
        // swallowed, so a slightly shaky click still counts as a click.
        if (!dragging_ && (at - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return true;
        dragging_ = true;
        Guarded([&] { DragTo(at); });
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release without a press seen here, such as one after Reset, is left to the default
        // handling.
        if (mouse->button() != Qt::LeftButton || !pressed_)
            break;
        pressed_ = false;
        Guarded([&] {
            if (dragging_)
                DragTo(mouse->position().toPoint());
            else
                Escape();
        });
        // The drag ends and the band is removed after the guarded call, whatever that call did.
        dragging_ = false;
        if (PageOverlay* overlay = texts_.Overlay())
            overlay->SetBand({});
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rpt
