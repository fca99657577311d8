// What an object needs from the view that shows it: the zoom and resolution
// for unit conversion, where each page stands on the desk, the window to
// invalidate, the document's protection, the profile, the Alt key and the
// selection test. Toolkit-free; the drawing layer's CTableView implements it.
// Object operations receive the view as CTableView* (this layer cannot see
// that class); ObjectViewOf turns it into this interface.
#pragma once

#include "document/protection.h"
#include "document/units.h"
#include "platform/app_profile.h"
#include "platform/geometry.h"
#include "platform/view_host.h"

namespace corvane {

class CBasicObj;
class CTableView;
class CWorkForm;
class CVorelData;
class UndoManager;

class ObjectView {
public:
    virtual ~ObjectView() = default;

    virtual int Zoom() const = 0;
    virtual int Dpi() const = 0;
    // Document units to device pixels and back at the current zoom.
    virtual int ToDevice(int units) const = 0;
    virtual int ToUnits(int pixels) const = 0;
    // Desk pixel of the top-left corner of page `pageIndex` of the worksheet.
    virtual Point PageOrigin(int pageIndex) const = 0;
    virtual int CurrentPageIndex() const = 0;
    virtual ViewHost* Host() const = 0;
    virtual CWorkForm* WorkForm() const = 0;
    // The document's ProtectType, a Protection value (document/protection.h).
    virtual int ProtectType() const = 0;
    // The component's profile (section "Settings"); may be nullptr.
    virtual AppProfile* Profile() const = 0;
    virtual bool IsAltDown() const = 0;
    // Whether the object is in the view's selection list.
    virtual bool IsSelected(const CBasicObj* object) const = 0;
    // Marks the document modified.
    virtual void SetDocumentModified() = 0;
    // Flows the body text of page `pageIndex` again (an object that wraps
    // text moved or changed size).
    virtual void ReflowBodyText(int pageIndex) = 0;
    // The view's status text (the overwrite mode shows "改写" / "插入").
    virtual void SetStatusText(const GbkString& text) {}
    // The view's undo manager (text layer, text/undo_manager.h); nullptr
    // when the view keeps none.
    virtual UndoManager* ViewUndoManager() { return nullptr; }
    // The open document (its services: prompter, clipboard; its revision
    // settings); nullptr when the view shows none.
    virtual CVorelData* Document() const { return nullptr; }

    // The keyboard's state in this view (text/keyboard_input.h): the
    // overwrite mode and the lead byte of a double-byte character that waits
    // for its second byte.
    struct KeyboardState {
        bool overwrite = false;
        unsigned char lead = 0;
    };
    KeyboardState Keyboard;
};

// Turns the CTableView* that object operations receive into its interface.
// The drawing layer installs the resolver when it creates its first view;
// tests install their own. nullptr for a null view or without a resolver.
using ObjectViewResolver = ObjectView* (*)(CTableView* view);
// (Process-wide: a function set at start-up that only breaks the layer cycle.)
void SetObjectViewResolver(ObjectViewResolver resolver);
ObjectView* ObjectViewOf(CTableView* view);

}  // namespace corvane
