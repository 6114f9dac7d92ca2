/*
 * Implements the engine's user interface on Qt. Text from the engine is decoded and shown in
 * plain-text message boxes over the active window. The hourglass and default cursors map onto one
 * entry of Qt's override cursor stack.
 */
#include "viewer/QtUserInterface.h"

#include "base/TextCodec.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>

namespace rpt {

namespace {

// Plain-text format keeps text with angle brackets from being read as rich text.
void ShowBox(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(),
                    QtUserInterface::DecodeText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

// An hourglass still set when this is destroyed is popped, so Qt's cursor stack is left as it was
// found.
QtUserInterface::~QtUserInterface() {
    if (cursor_ == TCursor::crHourGlass)
        QGuiApplication::restoreOverrideCursor();
}

QString QtUserInterface::DecodeText(const std::string& text) {
    QString decoded = QString::fromStdString(MessageToUtf8(text));
    // CRLF is replaced before lone CR; in the other order, "\r\n" would become two line breaks.
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return decoded;
}

void QtUserInterface::ShowMessage(const std::string& text) {
    ShowBox(QMessageBox::NoIcon, text);
}

void QtUserInterface::ShowError(const std::string& text) {
    ShowBox(QMessageBox::Critical, text);
}

// Runs the events pending now and returns; it does not wait for new ones.
void QtUserInterface::ProcessMessages() {
    QCoreApplication::processEvents();
}

// Only the change between the two looks touches Qt's cursor stack, so the
// stack stays balanced however often the same cursor is set.
void QtUserInterface::SetCursor(TCursor cursor) {
    if (cursor == cursor_)
        return;
    if (cursor == TCursor::crHourGlass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    cursor_ = cursor;
}

} // namespace rpt
