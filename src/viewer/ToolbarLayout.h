#pragma once
// The toolbar's layout: every control at its design place, moved right when
// the control before it has grown past it (a label whose text needs more
// room than its design width), and on into a further row when the panel is
// too narrow for it, so that every control stays whole and reachable at any
// font, screen scale and window width.
#include <QLayout>
#include <QRect>

#include <vector>

namespace rpt {

class ToolbarLayout : public QLayout {
public:
    explicit ToolbarLayout(QWidget* parent);
    ~ToolbarLayout() override;

    // Adds a control at its design place; one that `staysWithPrevious` goes
    // into a further row only together with the control before it (a field
    // and its label).
    void AddControl(QWidget* widget, const QRect& design, bool staysWithPrevious = false);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Control {
        QLayoutItem* Item;
        QRect Design;
        bool StaysWithPrevious;
    };
    // The size a control needs: its design size, or more for its content.
    static QSize Needed(const Control& control);
    QMargins Frame() const;
    // Places the controls for a panel `width` wide (moving them only when
    // `apply`); answers the panel's height.
    int Arrange(int width, bool apply) const;

    std::vector<Control> controls_;
};

} // namespace rpt
