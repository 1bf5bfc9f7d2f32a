"""A species behaviour test, the way a species author tests their own: one
organism of the example grazer Vornik beside a rich cell, one step, and what
it did.

    PYTHONPATH=build/python python3 -m pytest examples/python/test_grazer.py
"""

import numpy as np
import pytest

import zymora


@pytest.fixture
def meadow():
    """A 9 x 9 world without food but a crumb under (4, 4) and a rich cell at
    `rich`; no chemicals fade and no energy is scattered back as food."""

    def make(rich):
        w = zymora.World(9, 9, seed=1, options={"EnergyPerStep": 0, "ChemGoAway": False})
        food = np.zeros((9, 9), dtype=np.uint8)
        food[4, 4] = 10
        food[rich[1], rich[0]] = 255
        w.set_food(food)
        w.add("Vornik", 4, 4)
        return w

    return make


@pytest.mark.parametrize("rich", [(5, 4), (3, 4), (4, 3), (4, 5)])
def test_steps_to_the_rich_neighbour_and_eats_there(meadow, rich):
    w = meadow(rich)
    w.step(1)
    orgs = w.organisms()
    assert (orgs["x"][0], orgs["y"][0]) == rich, "it moved onto the rich cell"
    assert w.food[rich[1], rich[0]] < 255, "and ate from it"
    assert orgs["vacuole"][0] > 0 and orgs["mass"][0] > 1
    assert w._check() == ""


def test_stays_on_a_rich_cell(meadow):
    w = meadow((5, 4))
    w.set_food(200, x=4, y=4)
    w.step(1)
    orgs = w.organisms()
    assert (orgs["x"][0], orgs["y"][0]) == (4, 4)
    assert w.food[4, 4] < 200
