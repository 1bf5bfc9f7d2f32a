"""Zymora worlds from Python.

Make a world (``World``) or read one (``open``), step it, read its layers,
organisms, history and statistics as numpy arrays, edit it through its own
setters, and draw it. ``World.measure`` reads the sweeps' measures (food,
chem, orgfood, orgs, count:NAME, meanmass:NAME, ...) and ``World.step`` takes
the sweeps' stop conditions (``Stop``). ``read_sweep`` reads the tables of a
parameter sweep into pandas.

    import zymora
    w = zymora.World(64, 64, seed=1)
    w.add("Vornik", 10, 10, count=20)
    w.add("Lovec", 40, 40, count=5)
    w.step(1000, stop="extinct:Lovec")
    print(w.stopped, w.measure("count:Vornik"), w.measure("meanmass:Vornik"))
"""

from ._zymora import (  # noqa: F401
    Options,
    PluginError,
    RejectedLibrary,
    Species,
    Stop,
    Stopped,
    World,
    ZymoraError,
    call_timeout,
    open,
)
# help() and reprs name the package, not its extension.
for _type in (Options, RejectedLibrary, Species, Stop, Stopped, World, ZymoraError):
    _type.__module__ = __name__
del _type

from .measures import measure, measures  # noqa: F401
from .sweep import read_sweep  # noqa: F401

# `open` is left out so that `from zymora import *` keeps the built-in one;
# call it as zymora.open.
__all__ = [
    "World",
    "Options",
    "Species",
    "RejectedLibrary",
    "Stop",
    "Stopped",
    "PluginError",
    "ZymoraError",
    "call_timeout",
    "measure",
    "measures",
    "read_sweep",
]
