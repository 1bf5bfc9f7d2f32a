"""The core's measures and stop conditions from Python: World.measure against
the same numbers computed from the arrays, the module's own measure names,
step(n, stop=...) ending at the cycle where a condition first holds, and bad
names and conditions."""

import numpy as np
import pytest

import zymora


def _of(w, name):
    """The organisms() columns and a mask of the species `name`'s rows."""
    orgs = w.organisms()
    index = {s.name.lower(): s.index for s in w.species}[name.lower()]
    return orgs, orgs["species"] == index


def _mean(w, column, name):
    orgs, mine = _of(w, name)
    return float(orgs[column][mine].mean()) if mine.any() else 0.0


# Name, the same number from the arrays. The grazers have Vornik and Roj
# organisms and no Lovec.
MEASURES = [
    ("food", lambda w: int(w.food.sum(dtype=np.int64))),
    ("chem", lambda w: int(w.chem.sum(dtype=np.int64))),
    ("orgfood", lambda w: int(sum(w.organisms()[c].sum(dtype=np.int64)
                                  for c in ("mass", "energy", "vacuole")))),
    ("orgs", lambda w: len(w.organisms()["x"])),
    ("count:Vornik", lambda w: int(_of(w, "Vornik")[1].sum())),
    ("count:rOJ", lambda w: int(_of(w, "Roj")[1].sum())),
    ("count:Lovec", lambda w: 0),
    ("meanmass:Vornik", lambda w: _mean(w, "mass", "Vornik")),
    ("meanenergy:Roj", lambda w: _mean(w, "energy", "Roj")),
    ("meanvacuole:Vornik", lambda w: _mean(w, "vacuole", "Vornik")),
    ("meanmass:Lovec", lambda w: 0.0),
]


@pytest.fixture
def measured(grazers):
    # Chemicals on a strip, so that their sum is no zero that any mistake gives.
    grazers.set_chem(7, x=slice(0, 5))
    return grazers


@pytest.mark.parametrize("name, expected", MEASURES, ids=[m[0] for m in MEASURES])
def test_measures_equal_the_arrays(measured, name, expected):
    value = measured.measure(name)
    want = expected(measured)
    assert type(value) is type(want) and value == pytest.approx(want, rel=1e-12)


def test_module_names_read_the_core_and_unknown_names_say_both(measured):
    w = measured
    for old, core in [("organisms", "orgs"), ("total_food", "food"), ("org_food", "orgfood"),
                      ("total_chem", "chem")]:
        assert zymora.measure(w, old) == w.measure(core)
    assert zymora.measure(w, "total_food") == w.total_food
    assert zymora.measure(w, "meanmass:Roj") == w.measure("meanmass:Roj")
    counts = zymora.measure(w, "counts")
    assert counts == {"Lovec": 0, "Roj": w.measure("count:Roj"), "Vornik": w.measure("count:Vornik")}
    assert zymora.measure(w, "cycle") == w.cycle == 20
    # Still a KeyError, as before the core's names; a ValueError as World.measure.
    for error in (KeyError, ValueError):
        with pytest.raises(error, match="Neznámá veličina \"nic\".*total_food"):
            zymora.measure(w, "nic")


def _start():
    """Four predators among ten grazers: the predators die out near step 130."""
    w = zymora.World(48, 40, seed=5)
    w.add("Vornik", 5, 5, count=10)
    w.add("Lovec", 24, 20, count=4)
    return w


LIMIT = 300


# stop=, the condition that holds first, when it holds from the counts by name.
STOPS = [
    ("extinct:Lovec", "extinct:Lovec", lambda c: c["Lovec"] == 0),
    (["count:Vornik>=100000", "count:vornik>=50"], "count:vornik>=50", lambda c: c["Vornik"] >= 50),
    (zymora.Stop("count:Roj>=1", "count:Lovec<=0"), "count:Lovec<=0", lambda c: c["Lovec"] <= 0),
]


@pytest.mark.parametrize("stop, held, holds", STOPS, ids=["text", "list", "Stop"])
def test_a_stop_condition_ends_the_steps_where_it_first_holds(checked, stop, held, holds):
    twin = _start()
    twin.step(LIMIT)
    names = [s.name for s in twin.species]
    first = next(c for c in range(1, LIMIT + 1) if holds(dict(zip(names, twin.history[c]))))
    assert 1 < first < LIMIT

    w = _start()
    checked(w)
    assert w.step(LIMIT, stop=stop) == first
    assert w.cycle == first and w.stopped == (held, first)
    assert w.stopped.condition == held and w.stopped.cycle == first
    # Exactly the twin's world up to there: the checks changed nothing.
    assert (w.history == twin.history[: first + 1]).all()


def test_stops_are_armed_per_call_and_checked_in_order(checked):
    w = _start()
    checked(w)
    assert w.step(LIMIT, stop="extinct:Lovec") < LIMIT
    # Lovec lived at no start of this call: extinct:Lovec cannot hold in it.
    assert w.step(5, stop="extinct:Lovec") == 5 and w.stopped is None
    # Both hold after any step: the first listed is the one recorded.
    for conditions, held in [(["count:Lovec>=0", "count:Roj>=0"], "count:Lovec>=0"),
                             (["count:Roj>=0", "count:Lovec>=0"], "count:Roj>=0")]:
        cycle = w.cycle
        assert w.step(10, stop=conditions) == 1 and w.stopped == (held, cycle + 1)
    assert w.step(1) == 1 and w.stopped is None


BAD = [
    (lambda w: w.measure("nic"), ValueError, "Neznámá veličina \"nic\" \\(známé: food, chem"),
    (lambda w: w.measure("count"), ValueError, "potřebuje druh: count:DRUH"),
    (lambda w: w.measure("food:Vornik"), ValueError, "se neváže k druhu"),
    (lambda w: w.measure("meanmass:Gama"), ValueError, "Organismus \"Gama\" nebyl nalezen"),
    (lambda w: w.measure(7), TypeError, "veličina musí být str"),
    (lambda w: w.step(3, stop="vymřel:Lovec"), ValueError, "Neznámá podmínka zastavení"),
    (lambda w: w.step(3, stop=["extinct:Lovec", "count:Vornik>=-1"]), ValueError, "nezáporné"),
    (lambda w: w.step(3, stop="extinct:Gama"), ValueError, "Organismus \"Gama\" nebyl nalezen"),
    (lambda w: w.step(3, stop=zymora.Stop("extinct:Gama")), ValueError, "nebyl nalezen"),
    (lambda w: w.step(3, stop=["extinct:Lovec", 3]), TypeError, "podmínka zastavení musí být"),
    (lambda w: w.step(3, stop=5), TypeError, "stop musí být"),
    (lambda w: zymora.Stop("count:Roj<"), ValueError, "Neznámá podmínka zastavení"),
]


@pytest.mark.parametrize("call, error, match", BAD)
def test_bad_names_raise_the_cores_message_and_change_nothing(checked, call, error, match):
    w = _start()
    checked(w)
    w.step(2, stop="count:Vornik<=100")
    before = (w.cycle, w.history.copy(), w.stopped)
    with pytest.raises(error, match=match):
        call(w)
    assert (w.cycle, w.stopped) == before[::2] and (w.history == before[1]).all()
