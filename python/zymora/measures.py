"""Named measures of a world, for experiments that record the same numbers
every N steps.

``measure(world, name)`` computes one: a name of the dict ``measures`` (the
module's own names, and any measure of one's own added to it as a function
of the world) or else one of the core's measures, which the sweeps record
too (``World.measure``: food, chem, orgfood, orgs, count:NAME,
meanmass:NAME, meanenergy:NAME, meanvacuole:NAME).

Of the module's own names, those the core also has are read through it
(organisms is orgs, total_food food, org_food orgfood, total_chem chem);
counts (a dict of species name to live organisms) and cycle have no core
counterpart.
"""


class UnknownMeasure(ValueError, KeyError):
    """A name that is neither in ``measures`` nor a measure of the core. A
    ValueError as World.measure raises, and a KeyError as this module raised
    before the core's measures."""

    __str__ = ValueError.__str__


def _counts(world):
    return {s.name: int(n) for s, n in zip(world.species, world.history[-1])}


measures = {
    "counts": _counts,
    "organisms": lambda w: w.measure("orgs"),
    "total_food": lambda w: w.measure("food"),
    "org_food": lambda w: w.measure("orgfood"),
    "total_chem": lambda w: w.measure("chem"),
    "cycle": lambda w: w.cycle,
}


def measure(world, name):
    """The measure `name` of `world`: from ``measures`` when it is there,
    else the core's (World.measure). A name neither knows, or a species the
    world lacks, raises UnknownMeasure (a ValueError and a KeyError) with the
    core's message, and for a name without a colon the names of
    ``measures``."""
    fn = measures.get(name)
    if fn is not None:
        return fn(world)
    try:
        return world.measure(name)
    except ValueError as e:
        message = str(e)
        if ":" not in name:  # perhaps one of the module's own names was meant
            message += f" Známé v Pythonu: {', '.join(sorted(measures))}."
        raise UnknownMeasure(message) from None
