"""A behaviour test of Pastevec with pytest and the Python module zymora
(package python3-zymora): put one organism down, step, check what it did.

    ZYMORA_SPECIES_DIR=build python3 -m pytest test_pastevec.py

ZYMORA_SPECIES_DIR names the folder with the built Pastevec.so (default:
build, as the CMake commands in README.md make it).
"""

import os

import numpy as np
import pytest

zymora = pytest.importorskip("zymora")

SPECIES_DIR = os.environ.get("ZYMORA_SPECIES_DIR", "build")


@pytest.fixture
def world():
    """A 9 x 9 world without food and without energy scattered back as food."""
    if not os.path.isfile(os.path.join(SPECIES_DIR, "Pastevec.so")):
        pytest.skip(f"no Pastevec.so in {SPECIES_DIR} (build it first)")
    w = zymora.World(9, 9, seed=1, options={"EnergyPerStep": 0}, species_dirs=[SPECIES_DIR])
    w.set_food(np.zeros((9, 9), dtype=np.uint8))
    return w


def test_eats_and_grows_on_its_cell(world):
    world.set_food(50, x=4, y=4)
    world.add("Pastevec", 4, 4)
    world.step(1)
    orgs = world.organisms()
    assert (orgs["x"].tolist(), orgs["y"].tolist()) == ([4], [4])
    assert world.food[4, 4] == 0, "it ate the whole cell"
    assert orgs["energy"][0] == 40, "its reserve"
    assert orgs["mass"][0] == 11, "the rest went into mass"


def test_steps_to_the_richest_neighbour_when_its_cell_is_poor(world):
    world.set_food(50, x=4, y=4)
    world.add("Pastevec", 4, 4)
    world.step(1)  # eats the cell empty and keeps energy to move
    world.set_food(90, x=4, y=3)
    world.set_food(50, x=5, y=4)
    world.step(1)
    orgs = world.organisms()
    assert (orgs["x"][0], orgs["y"][0]) == (4, 3), "up: the richest of the four"
    assert world.food[3, 4] == 0, "and ate it"
    assert len(orgs["x"]) == 2 and orgs["generation"][1] == 1, "then it divided"
