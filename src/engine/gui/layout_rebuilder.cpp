/*
 * Queues layout roots and lays each tree out in four recursive passes: sizes, then rectangles, on
 * the horizontal axis, and the same again on the vertical one. Vertical sizes are read only after
 * the horizontal rectangles are set, so an element can derive its height from its final width.
 * Marking climbs from a changed rectangle to the root that decides its layout and stores that root
 * once in per-run state, which RebuildPending empties in rounds.
 */
#include "engine/gui/layout_rebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/gui/layout_interfaces.h"
#include "engine/gui/rect_transform.h"

namespace engine {
namespace {
struct Pending {
    std::vector<Ref<RectTransform>> roots;
    bool rebuilding = false;
};
PerRun<Pending> pending;

template <class I>
std::vector<I*> ActiveOf(const GameObject& go) {
    std::vector<I*> out;
    for (const auto& c : go.components())
        if (auto* i = dynamic_cast<I*>(c.get()); i && c->isActiveAndEnabled()) out.push_back(i);
    return out;
}

template <class I>
bool HasAny(const GameObject& go) {
    for (const auto& c : go.components())
        if (dynamic_cast<I*>(c.get())) return true;
    return false;
}

std::vector<RectTransform*> RectChildren(const RectTransform& rt) {
    std::vector<RectTransform*> out;
    for (Transform* child : rt.children())
        if (auto* r = AsRectTransform(child)) out.push_back(r);
    return out;
}

void Calculate(RectTransform& rt, bool horizontal) {
    auto elements = ActiveOf<ILayoutElement>(rt.gameObject());
    // A disabled group still lets the walk reach its children, but an object with neither an
    // active element nor a group ends it, and nothing below is calculated.
    if (elements.empty() && !HasAny<ILayoutGroup>(rt.gameObject())) return;
    for (RectTransform* child : RectChildren(rt)) Calculate(*child, horizontal);
    for (ILayoutElement* e : elements) {
        if (horizontal)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

void Control(RectTransform& rt, bool horizontal) {
    auto controllers = ActiveOf<ILayoutController>(rt.gameObject());
    if (controllers.empty()) return;
    auto run = [&](ILayoutController* c) {
        if (horizontal)
            c->SetLayoutHorizontal();
        else
            c->SetLayoutVertical();
    };
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (RectTransform* child : RectChildren(rt)) Control(*child, horizontal);
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    Calculate(root, true);
    Control(root, true);
    Calculate(root, false);
    Control(root, false);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    RectTransform* root = &rect;
    // With group A over plain B over group C over rect, the climb ends at C, since B breaks the
    // chain.
    for (RectTransform* parent = AsRectTransform(rect.parent()); parent;
         parent = AsRectTransform(parent->parent())) {
        if (ActiveOf<ILayoutGroup>(parent->gameObject()).empty()) break;
        root = parent;
    }
    if (root == &rect && ActiveOf<ILayoutController>(rect.gameObject()).empty()) return;
    auto& roots = pending->roots;
    if (std::none_of(roots.begin(), roots.end(),
                     [&](const Ref<RectTransform>& r) { return r.get() == root; }))
        roots.emplace_back(root);
}

void LayoutRebuilder::RebuildPending() {
    Pending& p = pending.get();
    // A layout callback that calls back in here returns at once; what it marked waits for the
    // outer loop.
    if (p.rebuilding) return;
    p.rebuilding = true;
    // Layout may mark further roots (a text resized by a fitter); a few rounds settle them.
    for (int round = 0; round < 8 && !p.roots.empty(); ++round) {
        std::vector<Ref<RectTransform>> roots;
        // Marks made during this round land in the emptied queue, not in the vector being walked.
        roots.swap(p.roots);
        // Depth dereferences each root, so dead ones must go before the sort.
        std::erase_if(roots, [](const Ref<RectTransform>& r) { return !r; });
        std::stable_sort(roots.begin(), roots.end(),
                         [](const auto& a, const auto& b) { return Depth(*a) < Depth(*b); });
        for (auto& r : roots)
            if (r) ForceRebuildLayoutImmediate(*r);
    }
    // Roots still queued after the eighth round stay for the next call.
    p.rebuilding = false;
}

bool LayoutRebuilder::hasPending() { return !pending->roots.empty(); }

}  // namespace engine
