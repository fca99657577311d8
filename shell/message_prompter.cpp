/*
 * Shows a prompt as a modal QMessageBox and turns the pressed button back into a MsgAnswer. Ask
 * converts icon, caption, text and buttons through the helpers, waits in exec, then finds the
 * answer in two steps: first by the button, then by the kind of box when no button case matched.
 */
#include "shell/message_prompter.h"

#include <QMessageBox>

namespace corvane {

namespace {

// Goes through UTF-8 because QString::fromStdString reads its bytes as UTF-8.
QString ToQ(const GbkString& text) {
    return QString::fromStdString(text.ToUtf8());
}

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
        case MsgIcon::Stop:
            return QMessageBox::Critical;
        case MsgIcon::None:
            break;
    }
    // MsgIcon::None ends here, as would a value outside the enumeration.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtons(MsgButtons buttons) {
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
    // A value outside the enumeration still gets one button to leave the box by.
    return QMessageBox::Ok;
}

}  // namespace

MsgAnswer MessageBoxPrompter::Ask(const Message& message) {
    // parent_ is a QPointer, so a parent destroyed earlier reads as null and the box opens without
    // one.
    QMessageBox box(QtIcon(message.icon), ToQ(message.caption), ToQ(message.text),
                    QtButtons(message.buttons), parent_.data());
    box.setObjectName(QStringLiteral("ShellMessageBox"));
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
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
        // A pressed Cancel has no case above: it comes here too and gets MsgAnswer::Cancel from
        // the default of the second switch.
        default:
            break;
    }
    // Closed without a button: the safe answer of each kind of box.
    switch (message.buttons) {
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

}  // namespace corvane
