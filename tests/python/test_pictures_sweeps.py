"""Pictures drawn as the runner's --png and a sweep's
tables read into pandas."""

import sys

import numpy as np
import pytest

import zymora
from conftest import EKOSYSTEM


def test_png_equals_the_runners_and_rgb_matches_its_size(tmp_path, cli):
    w = zymora.open(EKOSYSTEM, seed=4)
    w.step(10)
    cli("run", "--open", EKOSYSTEM, "--seed", 4, "--steps", 10, "--png", tmp_path / "cli.png",
        "--png-scale", 4)
    assert w._repr_png_() == (tmp_path / "cli.png").read_bytes()
    assert w.png(2)[:8] == b"\x89PNG\r\n\x1a\n"
    rgb = w.picture(2)
    assert rgb.shape == (w.height * 2, w.width * 2, 3) and rgb.dtype == np.uint8
    # Food 255 is yellow (255, 255, 0) where nothing stands on it.
    empty = zymora.World(2, 1, species_dirs=w.species[0].path.rsplit("/", 1)[0])
    empty.set_food(255)
    assert (empty.picture(1) == [255, 255, 0]).all()


PLAN = """size = "16x16"
steps = 20
seed = 1
repetitions = 2
[start]
Vornik = 5
[record]
history = 10
[axes]
options.EnergyPerStep = [1, 2]
"""


def test_read_sweep_reads_the_collected_tables(tmp_path, cli):
    pytest.importorskip("pandas")
    (tmp_path / "plan.toml").write_text(PLAN)
    out = tmp_path / "out"
    cli("sweep", tmp_path / "plan.toml", "--out", out, "--jobs", 2)
    cli("sweep", "collect", out)
    tables = zymora.read_sweep(out)
    assert set(tables) == {"table", "summary", "combinations"}
    table = tables["table"]
    assert list(table.columns) == ["run", "options.EnergyPerStep", "seed", "step", "species", "count"]
    assert table["run"].nunique() == 4 and table["run"].map(type).eq(str).all()
    assert sorted(table["step"].unique()) == [0, 10, 20]
    summary = tables["summary"]
    assert summary["run"].nunique() == 4 and set(summary["species"]) == {"Lovec", "Roj", "Vornik"}

    combinations = tables["combinations"]
    assert list(combinations["options.EnergyPerStep"].unique()) == [1, 2]
    vornik = combinations[combinations["species"] == "Vornik"]
    assert list(vornik["runs"]) == [2, 2] and list(vornik["complete"]) == [2, 2]
    with pytest.raises(FileNotFoundError, match="sweep collect"):
        zymora.read_sweep(tmp_path)


def test_read_sweep_without_pandas_names_the_package(tmp_path, monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match="python3-pandas"):
        zymora.read_sweep(tmp_path)
