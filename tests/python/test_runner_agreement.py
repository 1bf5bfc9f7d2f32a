"""The module and the runner are one simulation: the same start and seed give
the same file bytes, and the arrays read the same world the runner describes."""

import numpy as np
import pytest

import zymora
from conftest import EKOSYSTEM


def _read(path):
    with open(path, "rb") as f:
        return f.read()


@pytest.mark.parametrize(
    "py_options, cli_sets, compress",
    [
        ({}, [], None),
        ({"EnergyPerStep": 3, "FuzzyAttack": False}, ["EnergyPerStep=3", "FuzzyAttack=0"], None),
        ({"ChemGoAway": 0, "DistributeEnergy": 0}, ["ChemGoAway=0", "DistributeEnergy=0"], None),
        ({"CompressENVFiles": True}, ["CompressENVFiles=1"], None),
        ({}, ["CompressENVFiles=1"], True),
    ],
)
def test_new_world_bytes_equal_the_runners(tmp_path, cli, checked, py_options, cli_sets, compress):
    w = zymora.World(48, 40, seed=7, options=py_options)
    w.add("Vornik", 5, 5, count=10)
    w.add("lovec", 20, 30, count=3)
    w.add("Roj", 47, 39, count=5)
    assert w.step(60) == 60
    checked(w)
    w.save(tmp_path / "py.env", compress=compress)
    sets = [a for s in cli_sets for a in ("--set", s)]
    cli("run", "--size", "48x40", "--seed", 7, *sets, "--add", "Vornik:5,5:10",
        "--add", "lovec:20,30:3", "--add", "Roj:47,39:5", "--steps", 60,
        "--save", tmp_path / "cli.env")
    assert _read(tmp_path / "py.env") == _read(tmp_path / "cli.env")


def test_opened_world_bytes_equal_the_runners(tmp_path, cli, checked):
    w = zymora.open(EKOSYSTEM, seed=3)
    w.step(25)
    w.step(0)
    w.step(15)
    checked(w)
    w.save(str(tmp_path / "py.env"))
    cli("run", "--open", EKOSYSTEM, "--seed", 3, "--steps", 40, "--save", tmp_path / "cli.env")
    assert _read(tmp_path / "py.env") == _read(tmp_path / "cli.env")


def test_arrays_agree_with_the_runners_summary(tmp_path, cli_json):
    w = zymora.open(EKOSYSTEM, seed=5)
    w.step(30)
    w.set_chem(17, x=slice(3, 9), y=4)
    path = tmp_path / "w.env"
    w.save(path)
    j = cli_json(path)
    assert (w.width, w.height, w.cycle) == (j["width"], j["height"], j["cycle"])
    assert w.food.shape == (w.height, w.width) and w.food.dtype == np.uint8
    assert int(w.food.astype(np.int64).sum()) == w.total_food == j["totalFood"]
    assert w.org_food == j["orgFood"]
    names = [s.name for s in w.species]
    assert dict(zip(names, w.history[-1].tolist())) == j["species"]

    orgs = w.organisms()
    assert len(orgs["x"]) == len(j["orgs"]) == j["organisms"]
    for column, key in [("x", "x"), ("y", "y"), ("mass", "mass"), ("energy", "energy"),
                        ("vacuole", "vacuole"), ("age", "age"), ("max_age", "maxAge"),
                        ("generation", "generation")]:
        assert orgs[column].tolist() == [o[key] for o in j["orgs"]], column
    assert [names[i] for i in orgs["species"]] == [o["species"] for o in j["orgs"]]
    assert [f"0x{c:06X}" for c in orgs["colour"]] == [o["color"] for o in j["orgs"]]
    assert orgs["memory_size"].tolist() == [len(o["memory"]) for o in j["orgs"]]

    # The body means are the world's now; the counters start afresh in the
    # runner's world read from the file.
    stats = w.statistics
    for name in names:
        assert stats[name]["organisms"] == j["statistics"][name]["organisms"]
        assert stats[name]["mean_mass"] == pytest.approx(j["statistics"][name]["meanMass"])
        assert stats[name]["mean_vacuole"] == pytest.approx(j["statistics"][name]["meanVacuole"])


def test_statistics_count_what_the_runner_counts(tmp_path, cli):
    w = zymora.World(32, 32, seed=2)
    w.add("Vornik", 16, 16, count=8)
    w.step(50)
    cli("run", "--size", "32x32", "--seed", 2, "--add", "Vornik:16,16:8", "--steps", 50,
        "--stats", tmp_path / "s.csv")
    rows = [line.split(",") for line in open(tmp_path / "s.csv").read().splitlines()]
    header, last = rows[0], [r for r in rows[1:] if r[0] == "50" and r[1] == "Vornik"][0]
    got = w.statistics["Vornik"]
    # --stats rows count one step each; their sum over the run is the total.
    for key in ["births", "deaths_energy", "moves", "chem_emissions"]:
        total = sum(int(r[header.index(key)]) for r in rows[1:] if r[1] == "Vornik")
        assert got[key] == total, key
    assert got["organisms"] == int(last[header.index("organisms")])
    assert w.last_step_statistics["Vornik"]["births"] == int(last[header.index("births")])
    assert w.history.shape == (51, 3)
