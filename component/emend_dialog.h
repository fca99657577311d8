// The modeless revision dialog ("VOREL_IDD_CHECK_EMEND_DLG"): walks through
// the revision marks of the current worksheet's body text and accepts or
// rejects them through the text tool's selection.
#pragma once

#include <QDialog>
#include <functional>

namespace corvane {

class CTableView;
class Prompter;

class EmendDialog : public QDialog {
    Q_OBJECT
public:
    // `view` answers the view of the current worksheet at each press;
    // `changed` runs after every button that changed the document or the
    // selection (the component repaints and refreshes its states).
    EmendDialog(QWidget* parent, std::function<CTableView*()> view, Prompter* prompter,
                std::function<void()> changed);

    // The operations of the buttons (1509, 1507, 1510, 1511, 1513, 1514, 1512).
    bool FindPrevious();
    bool FindNext();
    bool Accept();
    int AcceptAll();
    bool Reject();
    int RejectAll();
    void Undo();

private:
    template <class F>
    auto Run(F operation);

    std::function<CTableView*()> view_;
    Prompter* prompter_;
    std::function<void()> changed_;
};

}  // namespace corvane
