#include "text/document_layout.h"

#include <vector>

#include "document/table_page.h"
#include "document/vorel_data.h"
#include "document/work_form.h"
#include "text/text_obj.h"

namespace corvane {

namespace {

// The text objects of an object tree other than body text frames.
void CollectTexts(CBasicObj* obj, std::vector<CTextObj*>& out) {
    if (!obj) return;
    if (auto* text = dynamic_cast<CTextObj*>(obj)) out.push_back(text);
    for (int i = 0; i < obj->ChildCount(); ++i) CollectTexts(obj->GetChild(i), out);
}

std::vector<CTextObj*> FreeTexts(CWorkForm& form) {
    std::vector<CTextObj*> texts;
    CollectTexts(form.PageHeader.get(), texts);
    CollectTexts(form.PageFooter.get(), texts);
    for (const auto& page : form.Pages)
        for (const auto& obj : page->Objects) CollectTexts(obj.get(), texts);
    return texts;
}

// The body text frames in flow order. Frames are added while the text flows,
// so this is read again after each layout.
std::vector<CTextObj*> BodyFrames(CWorkForm& form) {
    std::vector<CTextObj*> frames;
    for (const auto& page : form.Pages)
        for (const auto& frame : page->BodyTexts)
            if (auto* text = dynamic_cast<CTextObj*>(frame.get())) frames.push_back(text);
    return frames;
}

}  // namespace

void LayoutWorkFormTexts(CWorkForm& form, CTableView* view) {
    // Each frame's layout pushes what does not fit into the frames after it
    // and pulls back what fits; laying out every frame in order also settles
    // frames whose stored rows were never touched by the cascade.
    std::vector<CTextObj*> frames = BodyFrames(form);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::size_t pages = form.Pages.size();
        frames[i]->Reflow(view, 0, 0);
        frames[i]->ClearRelayoutMark();
        if (form.Pages.size() != pages) frames = BodyFrames(form);
    }
    for (CTextObj* text : FreeTexts(form)) {
        text->Reflow(view, 0, 0);
        text->ClearRelayoutMark();
    }
}

void LayoutDocumentTexts(CVorelData& doc) {
    for (const auto& form : doc.WorkFormArray) LayoutWorkFormTexts(*form, nullptr);
}

bool LayoutMarkedTexts(CWorkForm& form, CTableView* view) {
    bool any = false;
    std::vector<CTextObj*> frames = BodyFrames(form);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i]->NeedsRelayout()) continue;
        const std::size_t pages = form.Pages.size();
        frames[i]->ClearRelayoutMark();
        frames[i]->Reflow(view, 0, 0);
        any = true;
        if (form.Pages.size() != pages) frames = BodyFrames(form);
    }
    for (CTextObj* text : FreeTexts(form)) {
        if (!text->NeedsRelayout()) continue;
        text->ClearRelayoutMark();
        text->Reflow(view, 0, 0);
        any = true;
    }
    return any;
}

}  // namespace corvane
