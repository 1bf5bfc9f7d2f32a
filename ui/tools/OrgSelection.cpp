/*
 * Holds the selected organism and empties the selection through the organism's own OnDestroy hook.
 */
#include "ui/tools/OrgSelection.h"

#include "core/world/Org.h"

TOrgSelection::~TOrgSelection() {
    Unwatch();
}

void TOrgSelection::Unwatch() {
    // The hook is cleared only while it still names this selection, so another receiver's
    // registration stays.
    if (Selected && Selected->OnDestroy.Receiver == this) Selected->OnDestroy = {};
}

void TOrgSelection::Select(TOrg* org) {
    // Must come before Selected changes, or the old organism would keep its hook.
    Unwatch();
    Selected = org;
    if (Selected) Selected->OnDestroy = TOrgNotify{this, &TOrgSelection::Destroyed};
    emit Changed();
}

void TOrgSelection::Destroyed(void* receiver, TOrg* org) {
    auto* selection = static_cast<TOrgSelection*>(receiver);
    if (org != selection->Selected) return;
    selection->Selected = nullptr;
    emit selection->Changed();
}
