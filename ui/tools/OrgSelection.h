// TOrgSelection: the selected organism, in one place. The view draws it
// marked, the tools window lists its values, the Delete key kills it; each
// of them reads it here and hears of a change through Changed.
//
// Contract: Select registers for the organism's destruction, so the
// selection never outlives its organism: when the world destroys it (killed,
// dead in a step, a world replaced), the selection becomes empty and Changed
// comes. Only one organism is watched at a time. A selection that goes away
// before the world stops watching, so a later death never reaches it.
#pragma once

#include <QObject>

class TOrg;

class TOrgSelection : public QObject {
    Q_OBJECT
public:
    explicit TOrgSelection(QObject* parent = nullptr) : QObject(parent) {}
    ~TOrgSelection() override;

    TOrg* Org() const { return Selected; }
    // Makes `org` the selected organism (nullptr: none) and emits Changed.
    void Select(TOrg* org);

signals:
    void Changed();

private:
    static void Destroyed(void* receiver, TOrg* org);
    // Stops watching the selected organism.
    void Unwatch();

    TOrg* Selected = nullptr;
};
