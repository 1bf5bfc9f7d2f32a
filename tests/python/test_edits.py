"""Edits from Python go through the world's own setters: totals, images and
lists stay right (the checked fixture checks every world at the end)."""

import numpy as np
import pytest

import zymora


def test_layer_edits_by_cell_slice_and_whole(grazers):
    w = grazers
    w.set_food(200, x=3, y=4)
    assert w.food[4, 3] == 200
    w.set_food(7, x=slice(10, 20), y=slice(0, 5))
    assert (w.food[0:5, 10:20] == 7).all()
    column = np.arange(40, dtype=np.uint8)
    w.set_food(column[:, None], x=slice(30, 32))
    assert (w.food[:, 30] == column).all() and (w.food[:, 31] == column).all()
    whole = np.full((40, 48), 9, dtype=np.int64)
    w.set_chem(whole)
    assert (w.chem == 9).all()
    w.set_chem(0, y=0)
    assert (w.chem[0] == 0).all() and (w.chem[1] == 9).all()
    assert w.total_food == int(w.food.astype(np.int64).sum())
    assert w._check() == ""


def test_arrays_are_read_only_copies(grazers):
    food = grazers.food
    with pytest.raises(ValueError):
        food[0, 0] = 1
    kept = food.copy()
    grazers.set_food(0)
    assert (food == kept).all() and grazers.total_food == 0
    orgs = grazers.organisms()
    with pytest.raises(ValueError):
        orgs["x"][0] = 3


def test_add_and_kill(grazers):
    w = grazers
    before = w.history[-1].copy()
    w.add("vornik", 40, 30, count=4)
    names = [s.name for s in w.species]
    assert w.history[-1][names.index("Vornik")] == before[names.index("Vornik")] + 4
    assert w.kill(40, 30, species="Roj") == 0
    assert w.kill(40, 30) >= 4
    assert w._check() == ""
    assert w.kill(species="Roj") == before[names.index("Roj")]
    assert w.statistics["Roj"]["organisms"] == 0
    w.step(1)
    assert w.last_step_statistics["Roj"]["deaths_killed"] == before[names.index("Roj")]


def test_options_read_and_set(grazers):
    o = grazers.options
    assert o.as_dict() == {"FuzzyAttack": True, "EnergyPerStep": 1, "DistributeEnergy": True,
                           "ChemGoAway": True, "CompressENVFiles": False, "FoodGamma": 1.0}
    o.EnergyPerStep = 4
    o.FuzzyAttack = 0
    o.FoodGamma = 2
    grazers.options = {"ChemGoAway": False}
    assert grazers.options.as_dict() == {"FuzzyAttack": False, "EnergyPerStep": 4,
                                         "DistributeEnergy": True, "ChemGoAway": False,
                                         "CompressENVFiles": False, "FoodGamma": 2.0}
    copy = zymora.World(8, 8, options=grazers.options)
    assert copy.options.as_dict() == grazers.options.as_dict()
    with pytest.raises(AttributeError):
        o.Rychlost = 1


def test_species_and_rejected_libraries(loading_dir):
    w = zymora.World(8, 8)
    assert [s.name for s in w.species] == ["Lovec", "Roj", "Vornik"]
    assert all(s.path.endswith(f"/org/{s.name}.so") for s in w.species)
    assert [s.index for s in w.species] == [0, 1, 2]
    assert all(len(s.colour) == 3 for s in w.species)
    loading = zymora.World(8, 8, species_dirs=[loading_dir])
    assert [s.name for s in loading.species] == ["A", "b", "c"]
    reasons = {r.path.rsplit("/", 1)[1]: r.reason for r in loading.rejected}
    assert "b_only_run.so" in reasons and all(reasons.values())


def test_names_and_paths_that_are_not_utf8(loading_dir, tmp_path, checked):
    """A species name comes from its file name, which may be any bytes: it
    reads as os.fsdecode gives it and is taken back as such."""
    import os
    import shutil

    folder = os.fsencode(tmp_path)
    shutil.copy(os.path.join(loading_dir, "A.so"), os.path.join(folder, b"B\xe9da.so"))
    w = zymora.World(8, 8, seed=1, species_dirs=[folder])
    checked(w)
    name = w.species[0].name
    assert name == "B\udce9da" and os.fsencode(w.species[0].path).endswith(b"/B\xe9da.so")
    w.add(name, 1, 1, count=2)
    w.add(b"b\xe9da", 2, 2)
    assert w.statistics[name]["organisms"] == 3
    target = os.path.join(folder, b"sv\xe9t.env")
    # Files spell names in code page 1250, which has no form for this one;
    # the core's message names it with its own bytes.
    with pytest.raises(zymora.ZymoraError, match="B\udce9da.*kódové stránce 1250"):
        w.save(target)
    assert w.kill(species=name) == 3
    w.save(target)
    assert zymora.open(os.fsdecode(target), species_dirs=[folder]).cycle == 0
