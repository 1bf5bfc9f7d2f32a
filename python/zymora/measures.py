"""Named measures of a world, for experiments that record the same numbers
every N steps.

``measures`` maps a name to a function of the world; ``measure(world, name)``
computes one. The names follow the runner's and the sweep's own words
(counts per species, food in the cells and in the organisms); a measure of
one's own is any function of the world, added to the dict or called
directly. When the core gains a vocabulary of measures shared with the
sweeps, these names are meant to resolve through it.
"""

import numpy as np


def _counts(world):
    return {s.name: int(n) for s, n in zip(world.species, world.history[-1])}


measures = {
    "counts": _counts,
    "organisms": lambda w: int(w.history[-1].sum()),
    "total_food": lambda w: w.total_food,
    "org_food": lambda w: w.org_food,
    "total_chem": lambda w: int(np.asarray(w.chem, dtype=np.int64).sum()),
    "cycle": lambda w: w.cycle,
}


def measure(world, name):
    """The measure `name` of `world` (see ``measures``); a KeyError names the
    known ones when `name` is not among them."""
    try:
        fn = measures[name]
    except KeyError:
        raise KeyError(
            f"neznámá míra {name!r} (známé: {', '.join(sorted(measures))})"
        ) from None
    return fn(world)
