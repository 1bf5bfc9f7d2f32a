"""A species that faults, throws or overruns its time raises PluginError with
the runner's message and where it happened; the world stays whole and usable."""

import os
import re

import pytest

import zymora


@pytest.mark.parametrize(
    "species, has_place",
    [("NullWrite", True), ("DivZero", True), ("Throws", False), ("Recursion", True)],
)
def test_plugin_error_names_the_organism_and_the_place(fault_dir, checked, species, has_place):
    w = zymora.World(16, 16, seed=1, species_dirs=[fault_dir])
    checked(w)
    w.add("Calm", 1, 1, count=3)
    w.add(species, 7, 9)
    with pytest.raises(zymora.PluginError) as caught:
        w.step(5)
    e = caught.value
    assert isinstance(e, zymora.ZymoraError)
    assert (e.species, e.x, e.y) == (species, 7, 9)
    assert e.cycle == w.cycle
    assert f'Organismus druhu "{species}" na [7, 9]' in str(e)
    assert f"v cyklu {e.cycle} chybu" in str(e)
    if has_place:
        assert isinstance(e.library_offset, int) and e.library.endswith(species + ".so")
        assert f"{species}.so+0x{e.library_offset:x}" in str(e)
    else:
        assert e.library_offset is None and e.symbol is None
    assert w._check() == ""

    # As in the runner: the world can be saved, stepped after the culprit is
    # gone, and the others kept their turns.
    assert w.kill(species=species) == 1
    assert w.step(3) == 3
    assert w.statistics["Calm"]["organisms"] == 3


def test_time_out_raises_plugin_error_and_the_world_goes_on(fault_dir, checked):
    before = zymora.call_timeout()
    assert zymora.call_timeout(1) == 1
    try:
        w = zymora.World(8, 8, seed=1, species_dirs=fault_dir)
        checked(w)
        w.add("Loops", 2, 3)
        with pytest.raises(zymora.PluginError) as caught:
            w.step(10)
        assert "neodpověděl do 1 s" in str(caught.value)
        assert (caught.value.x, caught.value.y) == (2, 3)
        assert re.search(r"Loops\.so\+0x[0-9a-f]+", str(caught.value))
        assert caught.value.library_offset is not None
        assert w._check() == ""
        w.kill(2, 3)
        assert w.step(2) == 2
    finally:
        zymora.call_timeout(before)


@pytest.mark.skipif(os.environ.get("ZYMORA_SANDBOX") == "off", reason="the sandbox is off")
@pytest.mark.parametrize("species, refused", [("Forks", "fork"), ("Chdir", "chdir")])
def test_species_steps_in_the_sandbox(hostile_dir, checked, tmp_path, species, refused):
    # The species' tenth call makes a system call the sandbox refuses: the
    # step ends as a plug-in error naming it, and the world, which files are
    # written from outside the sandbox, is still whole and can be saved.
    w = zymora.World(16, 16, seed=1, species_dirs=[hostile_dir])
    checked(w)
    w.add(species, 5, 5, count=4)
    with pytest.raises(zymora.PluginError, match="zakázané volání systému " + refused):
        w.step(5)
    assert len(w.organisms()["x"]) == 4
    w.save(tmp_path / "after.env")
    assert zymora.open(tmp_path / "after.env", species_dirs=[hostile_dir]).cycle == w.cycle
