// The shell's message boxes on screen: a Prompter shown as a QMessageBox with
// the given icon, caption and buttons. Tests hand the window a scripted one.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/prompter.h"

namespace corvane {

class MessageBoxPrompter : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    MsgAnswer Ask(const Message& message) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace corvane
