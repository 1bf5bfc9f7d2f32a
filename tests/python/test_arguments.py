"""Bad arguments raise ValueError or TypeError with a Czech message and leave
the world as it was."""

import numpy as np
import pytest

import zymora


@pytest.mark.parametrize(
    "kwargs, error, text",
    [
        ({"width": 0}, ValueError, "šířka 0"),
        ({"height": 257}, ValueError, "výška 257"),
        ({"width": 10.5}, TypeError, "width musí být celé číslo, ne float"),
        ({"width": 2**70}, ValueError, "šířka"),
        ({"seed": -1}, ValueError, "semínko -1"),
        ({"seed": 2**63}, ValueError, "semínko"),
        ({"seed": "1"}, TypeError, "seed"),
        ({"seed": "abc"}, TypeError, "seed"),
        ({"options": {"EnergyPerStep": 11}}, ValueError, "EnergyPerStep musí ležet v rozsahu 0..10"),
        ({"options": {"FuzzyAttack": 2}}, ValueError, "FuzzyAttack přijímá jen 0 nebo 1"),
        ({"options": {"FoodGamma": 0}}, ValueError, "FoodGamma"),
        ({"options": {"Rychlost": 1}}, ValueError, 'neznámá volba simulace "Rychlost"'),
        ({"options": {"ChemGoAway": "ano"}}, TypeError, "ChemGoAway"),
        ({"options": [("EnergyPerStep", 1)]}, TypeError, "options"),
        ({"species_dirs": "/nonexistent-zymora"}, zymora.ZymoraError, "/nonexistent-zymora"),
    ],
)
def test_bad_world_arguments(kwargs, error, text):
    with pytest.raises(error, match=text):
        zymora.World(**kwargs)


def _bytes(w, path):
    w.save(path)
    return path.read_bytes()


BAD_CALLS = [
    (lambda w: w.add("Nikdo", 1, 1), ValueError, 'Organismus "Nikdo" nebyl nalezen'),
    (lambda w: w.add("Vornik", 48, 0), ValueError, "souřadnice X 48"),
    (lambda w: w.add("Vornik", 0, -1), ValueError, "souřadnice Y -1"),
    (lambda w: w.add("Vornik", 0, 0, count=0), ValueError, "počet organismů 0"),
    (lambda w: w.add("Vornik", 1.0, 0), TypeError, "x musí být celé číslo"),
    (lambda w: w.kill(), ValueError, "zadejte buňku"),
    (lambda w: w.kill(1), ValueError, "x a y"),
    (lambda w: w.kill(species="Nikdo"), ValueError, "Nikdo"),
    (lambda w: w.step(-1), ValueError, "počet kroků -1"),
    (lambda w: w.step(1.0), TypeError, "n musí být celé číslo"),
    (lambda w: w.add("Vornik", 2**70, 0), ValueError, "souřadnice X"),
    (lambda w: w.set_food(np.zeros((3, 3), np.uint8)), ValueError, r"tvar hodnoty \(3, 3\)"),
    (lambda w: w.set_food(np.zeros((40, 48))), TypeError, "float64"),
    (lambda w: w.set_food(1.5, x=1, y=1), TypeError, "celé číslo"),
    (lambda w: w.set_chem(256, x=1, y=1), ValueError, "0..255"),
    (lambda w: w.set_chem([[-1]], x=1, y=1), ValueError, "0..255"),
    (lambda w: w.set_chem(np.uint64(2**64 - 1)), ValueError, "0..255"),
    (lambda w: w.set_food(5, x=48), ValueError, "x 48"),
    (lambda w: w.set_food(5, y="1"), TypeError, "y musí být"),
    (lambda w: setattr(w.options, "EnergyPerStep", 11), ValueError, "0..10"),
    (lambda w: setattr(w.options, "FoodGamma", float("nan")), ValueError, "FoodGamma"),
    (lambda w: setattr(w.options, "FuzzyAttack", None), TypeError, "FuzzyAttack"),
    (lambda w: setattr(w, "options", {"EnergyPerStep": 2, "ChemGoAway": 5}), ValueError, "ChemGoAway"),
    (lambda w: w.picture(0), ValueError, "zvětšení obrázku 0"),
    (lambda w: zymora.call_timeout(3601), ValueError, "limit volání 3601"),
]


@pytest.mark.parametrize("call, error, text", BAD_CALLS)
def test_bad_calls_change_nothing(grazers, tmp_path, call, error, text):
    before = _bytes(grazers, tmp_path / "before.env")
    timeout = zymora.call_timeout()
    with pytest.raises(error, match=text):
        call(grazers)
    assert _bytes(grazers, tmp_path / "after.env") == before
    assert grazers.options.EnergyPerStep == 1
    assert zymora.call_timeout() == timeout


def test_a_failed_save_leaves_no_file(grazers, tmp_path):
    with pytest.raises(zymora.ZymoraError):
        grazers.save(tmp_path / "missing" / "w.env")
    assert not (tmp_path / "missing").exists()
    with pytest.raises(zymora.ZymoraError):
        zymora.open(tmp_path / "none.env")
