"""Shared fixtures: the runner under test, folders of test species and a
small helper that runs the runner and reads its JSON."""

import json
import os
import subprocess

import pytest

import zymora

SOURCE_DIR = os.environ.get("ZYM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
EKOSYSTEM = os.path.join(SOURCE_DIR, "examples", "ekosystem.env")


def _needed(name):
    value = os.environ.get(name)
    if not value:
        pytest.skip(f"{name} is set by CTest (ctest -R python_module)")
    return value


@pytest.fixture(scope="session")
def cli():
    """Runs zymora-cli with the arguments given; returns the completed process
    (checked for exit code 0 unless `check=False`)."""
    path = _needed("ZYM_CLI")

    def run(*args, check=True):
        done = subprocess.run([path, *map(str, args)], capture_output=True, text=True)
        if check:
            assert done.returncode == 0, done.stderr
        return done

    return run


@pytest.fixture(scope="session")
def cli_json(cli):
    """The runner's JSON summary of a world file with every organism."""

    def summary(path, *extra):
        return json.loads(cli("run", "--open", path, "--steps", 0, "--json", "--orgs", *extra).stdout)

    return summary


@pytest.fixture(scope="session")
def fault_dir():
    return _needed("ZYM_FAULT_ORG_DIR")


@pytest.fixture(scope="session")
def hostile_dir():
    return _needed("ZYM_HOSTILE_ORG_DIR")


@pytest.fixture(scope="session")
def loading_dir():
    return _needed("ZYM_LOADING_ORG_DIR")


@pytest.fixture
def checked():
    """Worlds handed to it have their bookkeeping checked when the test ends."""
    worlds = []
    yield worlds.append
    for w in worlds:
        assert w._check() == ""


@pytest.fixture
def grazers(checked):
    """A 48 x 40 world with a few grazers of two species, stepped 20 times."""
    w = zymora.World(48, 40, seed=11)
    w.add("Vornik", 5, 5, count=10)
    w.add("Roj", 30, 20, count=6)
    w.step(20)
    checked(w)
    return w
