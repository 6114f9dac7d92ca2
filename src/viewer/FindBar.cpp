/*
 * Builds the find bar's widgets in one row and passes button clicks, user edits and Enter keys on
 * to optional callbacks. The bar does no searching itself: the owner sets OnNext, OnPrevious,
 * OnClose and OnEdited, and updates the status line through SetStatus.
 */
#include "viewer/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace rpt {

FindBar::FindBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FindBar"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(6);

    auto* label = new QLabel(QStringLiteral("Localizar:"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setClearButtonEnabled(true);
    // The field's minimum width fits about 24 average characters of its font.
    FindEdit->setMinimumWidth(FindEdit->fontMetrics().averageCharWidth() * 24);
    // The bar filters the field's key presses, so Enter is caught before the field handles it.
    FindEdit->installEventFilter(this);
    label->setBuddy(FindEdit);
    FindPrevious = new QPushButton(QStringLiteral("Anterior"), this);
    FindPrevious->setObjectName(QStringLiteral("FindPrevious"));
    FindNext = new QPushButton(QStringLiteral("Próximo"), this);
    FindNext->setObjectName(QStringLiteral("FindNext"));
    for (QPushButton* button : {FindPrevious, FindNext}) {
        // Clicking keeps the typing in the field.
        button->setFocusPolicy(Qt::NoFocus);
        // No button turns into an auto default that Enter might press in addition to the filter.
        button->setAutoDefault(false);
    }
    FindStatus = new QLabel(this);
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    FindClose = new QToolButton(this);
    FindClose->setObjectName(QStringLiteral("FindClose"));
    FindClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    FindClose->setToolTip(QStringLiteral("Fechar"));
    FindClose->setAutoRaise(true);
    FindClose->setFocusPolicy(Qt::NoFocus);

    layout->addWidget(label);
    layout->addWidget(FindEdit);
    layout->addWidget(FindPrevious);
    layout->addWidget(FindNext);
    // The stretch lets the status take all spare width, which pushes the close button to the far
    // right.
    layout->addWidget(FindStatus, 1);
    layout->addWidget(FindClose);

    // Each callback may be unset, and an empty std::function would throw when called, so every one
    // is checked first.
    connect(FindPrevious, &QPushButton::clicked, this, [this] {
        if (OnPrevious)
            OnPrevious();
    });
    connect(FindNext, &QPushButton::clicked, this, [this] {
        if (OnNext)
            OnNext();
    });
    connect(FindClose, &QToolButton::clicked, this, [this] {
        if (OnClose)
            OnClose();
    });
    // textEdited fires for user edits only, not for setText, so setting the text in code does not
    // call OnEdited.
    connect(FindEdit, &QLineEdit::textEdited, this, [this] {
        if (OnEdited)
            OnEdited();
    });
}

QString FindBar::Text() const {
    return FindEdit->text();
}

void FindBar::SetStatus(const QString& status) {
    FindStatus->setText(status);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FindEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift reverses the direction of the search.
            const auto& handler = key->modifiers() & Qt::ShiftModifier ? OnPrevious : OnNext;
            if (handler)
                handler();
            // The key is consumed even when no handler is set, so the field never sees Enter.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace rpt
