#pragma once
// The find bar under the toolbar: the text to find, "Anterior" and
// "Próximo", a line that tells how the search went and a button that closes
// the bar. Enter finds the next match, Shift+Enter the previous one.
#include <QFrame>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rpt {

class FindBar : public QFrame {
public:
    explicit FindBar(QWidget* parent);

    QLineEdit* FindEdit = nullptr;
    QPushButton* FindPrevious = nullptr;
    QPushButton* FindNext = nullptr;
    QLabel* FindStatus = nullptr;
    QToolButton* FindClose = nullptr;

    // Asked for by the buttons and the keys; the bar itself finds nothing.
    std::function<void()> OnNext;
    std::function<void()> OnPrevious;
    std::function<void()> OnClose;
    // The text to find was changed by the user.
    std::function<void()> OnEdited;

    QString Text() const;
    void SetStatus(const QString& status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace rpt
