/*
 * Shows an engine message as a modal QMessageBox and blocks until it is answered. Ask translates
 * the icon and button set to Qt, runs the box, and translates the pressed button back; a result
 * that is no listed button goes through EscapeAnswer, which depends on the button set.
 */
#include "component/qt_prompter.h"

#include "component/component_interface.h"

#include <QApplication>
#include <QMessageBox>

#include "component/qt_text.h"

namespace corvane {

namespace {

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
        case MsgIcon::Stop:
            return QMessageBox::Critical;
    }
    // Reached when the value matches no enumerator above, such as an integer cast to MsgIcon; the
    // box then has no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// The answer a box gives when it is closed without a button (Escape).
MsgAnswer EscapeAnswer(MsgButtons buttons) {
    // Picks an answer the caller offered: a YesNo box has no Cancel, so closing it counts as No,
    // while YesNoCancel falls to the default and gives Cancel.
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        default:
            return MsgAnswer::Cancel;
    }
}

}  // namespace

MsgAnswer QtPrompter::Ask(const Message& message) {
    QString caption = ToQString(message.caption);
    // The caption falls back in two steps, first to the default set on this prompter, then to the
    // application's display name.
    if (caption.isEmpty()) caption = defaultCaption_;
    if (caption.isEmpty()) caption = QApplication::applicationDisplayName();
    QMessageBox box(ToQtIcon(message.icon), caption, ToQString(message.text),
                    ToQtButtons(message.buttons), parent_.data());
    box.setObjectName(QStringLiteral("promptBox"));
    // The QPointer turns null when the parent widget is destroyed, so a prompter that outlives its
    // parent still works and blocks the whole application instead of one window.
    box.setWindowModality(parent_ ? Qt::WindowModal : Qt::ApplicationModal);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Retry:
            return MsgAnswer::Retry;
        case QMessageBox::Abort:
            return MsgAnswer::Abort;
        case QMessageBox::Ignore:
            return MsgAnswer::Ignore;
        default:
            return EscapeAnswer(message.buttons);
    }
}

// The caller owns the prompter; the parent is merely observed.
std::unique_ptr<Prompter> CreateMessageBoxPrompter(QWidget* parent) {
    return std::make_unique<QtPrompter>(parent);
}

}  // namespace corvane
