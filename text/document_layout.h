// Laying out the texts of a whole document: after a document is read, and
// for frames that a page change marked for re-layout.
#pragma once

namespace corvane {

class CBasicObj;
class CTableView;
class CVorelData;
class CWorkForm;

// Lays out every text of the worksheet: the body text through all of its
// frames in flow order (adding pages when it needs more), the free text
// objects of every page (inside groups too) and the page header and footer.
void LayoutWorkFormTexts(CWorkForm& form, CTableView* view = nullptr);
// LayoutWorkFormTexts for every worksheet of the document.
void LayoutDocumentTexts(CVorelData& doc);
// Lays out the texts marked for re-layout (body text frames first, in flow
// order, then the other text objects) and clears their marks. Answers
// whether any text was laid out.
bool LayoutMarkedTexts(CWorkForm& form, CTableView* view);

}  // namespace corvane
