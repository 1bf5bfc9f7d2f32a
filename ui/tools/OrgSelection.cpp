#include "ui/tools/OrgSelection.h"

#include "core/world/Org.h"

#include <QThread>

TOrgSelection::~TOrgSelection() {
    Unwatch();
}

void TOrgSelection::Unwatch() {
    // An organism that died elsewhere is gone, and its watch with it.
    if (Selected && !DiedElsewhere.load(std::memory_order_acquire) &&
        Selected->OnDestroy.Receiver == this)
        Selected->OnDestroy = {};
}

void TOrgSelection::Select(TOrg* org) {
    Unwatch();
    DiedElsewhere.store(false, std::memory_order_release);
    Selected = org;
    if (Selected) Selected->OnDestroy = TOrgNotify{this, &TOrgSelection::Destroyed};
    emit Changed();
}

void TOrgSelection::Destroyed(void* receiver, TOrg* org) {
    auto* selection = static_cast<TOrgSelection*>(receiver);
    if (org != selection->Selected) return;
    if (QThread::currentThread() != selection->thread()) {
        // The world is this thread's for the step; the selection is not.
        selection->DiedElsewhere.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(selection, "TakeDeath", Qt::QueuedConnection);
        return;
    }
    selection->Selected = nullptr;
    emit selection->Changed();
}

void TOrgSelection::TakeDeath() {
    // A Select since the death has made a new selection already.
    if (!DiedElsewhere.load(std::memory_order_acquire)) return;
    DiedElsewhere.store(false, std::memory_order_release);
    Selected = nullptr;
    emit Changed();
}
