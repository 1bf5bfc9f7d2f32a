// TOrgSelection: the selected organism, in one place. The view draws it
// marked, the tools window lists its values, the Delete key kills it; each
// of them reads it here and hears of a change through Changed.
//
// Contract: Select registers for the organism's destruction, so the
// selection never outlives its organism: when the world destroys it (killed,
// dead in a step, a world replaced), the selection becomes empty and Changed
// comes. Only one organism is watched at a time. A selection that goes away
// before the world stops watching, so a later death never reaches it.
//
// A death in a step beside the drawing is heard on the step thread, which
// touches nothing of the selection but one flag: from then on Org() is
// null, and the emptying with its Changed is delivered on the selection's
// own thread as a queued call. Select, Org and Changed belong to that
// thread alone.
#pragma once

#include <QObject>

#include <atomic>

class TOrg;

class TOrgSelection : public QObject {
    Q_OBJECT
public:
    explicit TOrgSelection(QObject* parent = nullptr) : QObject(parent) {}
    ~TOrgSelection() override;

    TOrg* Org() const { return DiedElsewhere.load(std::memory_order_acquire) ? nullptr : Selected; }
    // Makes `org` the selected organism (nullptr: none) and emits Changed.
    void Select(TOrg* org);

signals:
    void Changed();

private:
    static void Destroyed(void* receiver, TOrg* org);
    // Stops watching the selected organism.
    void Unwatch();
    // The queued end of a death heard on another thread, posted by name so
    // that the event holds nothing that thread wrote (DiedElsewhere carries
    // the news where a thread checker sees its order).
    Q_INVOKABLE void TakeDeath();

    TOrg* Selected = nullptr;
    // Selected died on another thread; its emptying is queued.
    std::atomic<bool> DiedElsewhere{false};
};
