/*
 * Drives the revision marks of the current worksheet from a small modeless window of buttons. Each
 * search, accept or reject goes through Run, which fetches the view anew, builds a
 * RevisionNavigator over its body frames, converts the text tool's selection to a BodySelection,
 * performs the operation and writes the selection back when it succeeded. Undo goes straight to
 * the view's undo manager. Nothing about the document is kept between presses, so the worksheet
 * may change while the dialog is open.
 */
#include "component/emend_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>

#include "component/qt_text.h"
#include "document/work_form.h"
#include "drawing/table_view.h"
#include "drawing/text_tool.h"
#include "text/emend.h"
#include "text/undo_manager.h"

namespace corvane {

namespace {
GbkString Caption() {
    QString title = QApplication::applicationDisplayName();
    return title.isEmpty() ? GbkString::FromBytes("Corvane") : ToGbk(title);
}
}  // namespace

EmendDialog::EmendDialog(QWidget* parent, std::function<CTableView*()> view, Prompter* prompter,
                         std::function<void()> changed)
    : QDialog(parent), view_(std::move(view)), prompter_(prompter), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("VOREL_IDD_CHECK_EMEND_DLG"));
    setWindowTitle(QStringLiteral("接受或拒绝修订"));
    setModal(false);
    // Closing destroys the dialog, so whoever holds a pointer to it must expect it to vanish, for
    // instance by using QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    struct ButtonDef {
        int id;
        const char* text;
        std::function<void()> action;
        int row, column;
    };
    // The id becomes the object name, so 1509 is found as "button1509"; the last two numbers are
    // the grid row and column. The free cell at 3, 1 takes the close button.
    const ButtonDef defs[] = {
        {1509, "<- 查找(&I)", [this] { FindPrevious(); }, 0, 0},
        {1507, "-> 查找(&F)", [this] { FindNext(); }, 0, 1},
        {1510, "接受(&A)", [this] { Accept(); }, 1, 0},
        {1513, "拒绝(&R)", [this] { Reject(); }, 1, 1},
        {1511, "全部接受(&C)", [this] { AcceptAll(); }, 2, 0},
        {1514, "全部拒绝(&J)", [this] { RejectAll(); }, 2, 1},
        {1512, "撤消(&U)", [this] { Undo(); }, 3, 0},
    };
    for (const ButtonDef& def : defs) {
        auto* button = new QPushButton(QString::fromUtf8(def.text), this);
        button->setObjectName(QStringLiteral("button%1").arg(def.id));
        // Keeps Enter from pressing whichever of these buttons has the focus or comes first, which
        // could change the document unasked.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, def.action);
        grid->addWidget(button, def.row, def.column);
    }
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    grid->addWidget(close, 3, 1);
}

template <class F>
auto EmendDialog::Run(F operation) {
    CTableView* view = view_ ? view_() : nullptr;
    using R = decltype(operation(*view, std::declval<RevisionNavigator&>(),
                                 std::declval<BodySelection&>()));
    // Without a view or work form the result is R{}, that is false or 0, and changed_ is not
    // called. The decltype above is unevaluated, so it does not dereference a null view.
    if (!view || !view->WorkForm()) return R{};
    CTextTool& tool = view->TextTool();
    RevisionNavigator navigator(view, RevisionNavigator::BodyFrames(*view->WorkForm()), prompter_,
                                Caption());
    BodySelection sel = tool.ToBodySelection(view);
    R result = operation(*view, navigator, sel);
    // A bool or a count both serve as the test: on false or 0 the tool's selection is not written
    // back.
    if (result) tool.ShowBodySelection(view, sel);
    // Runs whatever the result, so a search that found nothing also notifies the owner.
    if (changed_) changed_();
    return result;
}

bool EmendDialog::FindPrevious() {
    return Run([](CTableView&, RevisionNavigator& n, BodySelection& s) {
        return n.FindPreviousRevision(s);
    });
}

bool EmendDialog::FindNext() {
    return Run(
        [](CTableView&, RevisionNavigator& n, BodySelection& s) { return n.FindNextRevision(s); });
}

bool EmendDialog::Accept() {
    return Run(
        [](CTableView&, RevisionNavigator& n, BodySelection& s) { return n.AcceptRevision(s); });
}

bool EmendDialog::Reject() {
    return Run(
        [](CTableView&, RevisionNavigator& n, BodySelection& s) { return n.RejectRevision(s); });
}

int EmendDialog::AcceptAll() {
    return Run([](CTableView& v, RevisionNavigator& n, BodySelection& s) {
        const int changed = n.AcceptAllRevisions();
        // The positions taken before the change are given up. Run passes this anchor on when the
        // count is not 0; clearing the tool's selection below covers the case of 0 as well.
        s.anchor = -1;
        v.TextTool().ClearSelection(&v, true);
        return changed;
    });
}

int EmendDialog::RejectAll() {
    return Run([](CTableView& v, RevisionNavigator& n, BodySelection& s) {
        const int changed = n.RejectAllRevisions();
        s.anchor = -1;
        v.TextTool().ClearSelection(&v, true);
        return changed;
    });
}

// Bypasses Run because it needs neither navigator nor selection; it therefore also works on a view
// without a work form.
void EmendDialog::Undo() {
    CTableView* view = view_ ? view_() : nullptr;
    if (!view) return;
    view->GetUndoManager().Undo();
    if (changed_) changed_();
}

}  // namespace corvane
