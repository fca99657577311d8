#include "document/object_view.h"

namespace corvane {

namespace {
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
