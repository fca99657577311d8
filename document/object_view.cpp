#include "document/object_view.h"

namespace corvane {

namespace {
// (Process-wide: a function set at start-up that only breaks the layer cycle.)
ObjectViewResolver g_resolver = nullptr;
}  // namespace

void SetObjectViewResolver(ObjectViewResolver resolver) {
    g_resolver = resolver;
}

ObjectView* ObjectViewOf(CTableView* view) {
    if (!view || !g_resolver) return nullptr;
    return g_resolver(view);
}

}  // namespace corvane
