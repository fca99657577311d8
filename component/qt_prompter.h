// The engine's Prompter as a QMessageBox: the given icon, caption and
// buttons, the answer mapped back.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/prompter.h"

namespace corvane {

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    MsgAnswer Ask(const Message& message) override;
    // The caption used when a message comes without one.
    void SetDefaultCaption(const QString& caption) { defaultCaption_ = caption; }

private:
    QPointer<QWidget> parent_;
    QString defaultCaption_;
};

}  // namespace corvane
