/*
 * Lays out the toolbar's controls from their design rectangles and wraps them onto further rows
 * when the panel is narrow. controls_ owns each QLayoutItem along with its design rectangle and a
 * flag that ties it to the control before it. Arrange is the single placing routine:
 * heightForWidth runs it only to measure, and setGeometry runs it to move the widgets. minimumSize
 * uses the widest group of tied controls, and sizeHint uses the design extent. Frame converts
 * between the panel's coordinates, which the design rectangles use, and the contents area that Qt
 * hands the layout.
 */
#include "viewer/ToolbarLayout.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace rpt {

ToolbarLayout::ToolbarLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

ToolbarLayout::~ToolbarLayout() {
    // The layout owns the items; deleting a QWidgetItem leaves its widget, which belongs to the
    // parent through addChildWidget.
    for (const Control& control : controls_)
        delete control.Item;
}

void ToolbarLayout::AddControl(QWidget* widget, const QRect& design, bool staysWithPrevious) {
    addChildWidget(widget);
    controls_.push_back({new QWidgetItem(widget), design, staysWithPrevious});
    // invalidate makes the parent ask for the sizes again.
    invalidate();
}

void ToolbarLayout::addItem(QLayoutItem* item) {
    // Items added through Qt's generic path sit at the origin with their size hint and are never
    // tied to the control before them.
    controls_.push_back({item, QRect(QPoint(0, 0), item->sizeHint()), false});
    invalidate();
}

int ToolbarLayout::count() const {
    return static_cast<int>(controls_.size());
}

QLayoutItem* ToolbarLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? controls_[index].Item : nullptr;
}

QLayoutItem* ToolbarLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    // Ownership of the item passes to the caller.
    QLayoutItem* item = controls_[index].Item;
    controls_.erase(controls_.begin() + index);
    invalidate();
    return item;
}

// Labels grow with their text; other controls keep their design size unless
// given a larger minimum (the fields, for their widest text).
QSize ToolbarLayout::Needed(const Control& control) {
    QSize size = control.Design.size();
    if (const QWidget* widget = control.Item->widget()) {
        size = size.expandedTo(widget->minimumSize());
        if (qobject_cast<const QLabel*>(widget))
            size = size.expandedTo(widget->minimumSizeHint());
    }
    return size;
}

// The width of the widest group of controls that must share a row: the
// panel is never narrower, so nothing is cut off.
QSize ToolbarLayout::minimumSize() const {
    // The first control's design left is the margin, used on both sides. For a label needing 70
    // whose design right is 59, tied to a field designed at 64, the group is 70 + (64 - 59 - 1) +
    // the field's width.
    const int margin = controls_.empty() ? 0 : controls_.front().Design.left();
    int widest = 0;
    int group = 0;
    for (size_t i = 0; i < controls_.size(); ++i) {
        const Control& control = controls_[i];
        if (control.StaysWithPrevious && i > 0)
            group += control.Design.left() - controls_[i - 1].Design.right() - 1;
        else
            group = 0;
        group += Needed(control).width();
        widest = std::max(widest, group);
    }
    const QMargins frame = Frame();
    // The design places include the frame, but Qt asks about the contents area, so the frame is
    // subtracted.
    const int width = widest + 2 * margin - frame.left() - frame.right();
    return QSize(width, heightForWidth(width));
}

QSize ToolbarLayout::sizeHint() const {
    // The width is the design extent plus a right margin equal to the left one.
    int right = 0;
    for (const Control& control : controls_)
        right = std::max(right, control.Design.right() + 1);
    const QMargins frame = Frame();
    const int width = right + (controls_.empty() ? 0 : controls_.front().Design.left()) -
                      frame.left() - frame.right();
    return QSize(width, heightForWidth(width));
}

// Design places are in the panel's own coordinates, over its frame: the
// layout is asked about its contents area, inside the frame.
QMargins ToolbarLayout::Frame() const {
    const QWidget* panel = parentWidget();
    return panel ? panel->contentsMargins() : QMargins();
}

int ToolbarLayout::heightForWidth(int width) const {
    const QMargins frame = Frame();
    // The width is widened to the whole panel for Arrange, and the frame is taken off the height
    // it returns.
    return Arrange(width + frame.left() + frame.right(), false) - frame.top() - frame.bottom();
}

void ToolbarLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QMargins frame = Frame();
    Arrange(rect.width() + frame.left() + frame.right(), true);
}

// Groups are placed left to right. When a group would end past width - margin, it starts a new row
// at the margin, unless it is the first group in its row, so a group wider than the panel stays
// put instead of wrapping forever. Rows after the first are separated by the top margin. For top 4
// and a first row 24 high, the second row starts at 4 + 24 + 4 = 32.
int ToolbarLayout::Arrange(int width, bool apply) const {
    if (controls_.empty())
        return 0;
    const int margin = controls_.front().Design.left();
    const int top = controls_.front().Design.top();
    int rowTop = top;
    int rowHeight = 0;
    int x = 0; // right end of the last control placed in this row
    bool rowEmpty = true;
    // All places are worked out before anything moves, so measuring and applying share the same
    // arithmetic.
    std::vector<QRect> places(controls_.size());
    for (size_t first = 0; first < controls_.size();) {
        // A group: a control and those that stay with it.
        size_t end = first + 1;
        while (end < controls_.size() && controls_[end].StaysWithPrevious)
            ++end;
        auto place = [&](int start, bool firstRow) {
            int right = start;
            for (size_t i = first; i < end; ++i) {
                const QSize size = Needed(controls_[i]);
                int left = i == first ? start
                                      : right + controls_[i].Design.left() -
                                            controls_[i - 1].Design.right() - 1;
                if (firstRow)
                    left = std::max(left, controls_[i].Design.left());
                // The vertical position within a row keeps each control's design offset from the
                // first control's top.
                places[i] = QRect(QPoint(left, controls_[i].Design.top() - top), size);
                right = left + size.width();
            }
            return right;
        };
        const int gap =
            first == 0 ? 0
                       : controls_[first].Design.left() - controls_[first - 1].Design.right() - 1;
        const bool firstRow = rowTop == top;
        int right = place(rowEmpty ? margin : x + gap, firstRow);
        if (!rowEmpty && right > width - margin) {
            rowTop += rowHeight + top;
            rowHeight = 0;
            right = place(margin, false);
        }
        for (size_t i = first; i < end; ++i) {
            places[i].translate(0, rowTop);
            // The row's height is measured from rowTop to the lowest bottom of any control in it.
            rowHeight = std::max(rowHeight, places[i].bottom() + 1 - rowTop);
        }
        x = right;
        rowEmpty = false;
        first = end;
    }
    if (apply) {
        for (size_t i = 0; i < controls_.size(); ++i) {
            if (QWidget* widget = controls_[i].Item->widget())
                widget->setGeometry(places[i]);
            else
                controls_[i].Item->setGeometry(places[i]);
        }
    }
    // The last row's bottom plus a bottom margin equal to the top one.
    return rowTop + rowHeight + top;
}

} // namespace rpt
