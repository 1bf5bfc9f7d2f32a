"""The tables of a parameter sweep as pandas DataFrames."""

import os

# The tables `zymora-cli sweep collect` writes into the sweep's folder, and
# the combinations table of sweeps that record it.
SWEEP_TABLES = ("table", "summary", "combinations")


def read_sweep(directory):
    """Reads the sweep's tables in `directory` (``table.csv``, ``summary.csv``,
    ``combinations.csv``: whichever exist) and returns a dict of name
    ("table", "summary", "combinations") to pandas.DataFrame.

    Raises FileNotFoundError when none of them exists (run
    ``zymora-cli sweep collect DIR`` first) and ImportError naming the Debian
    package python3-pandas when pandas is missing.
    """
    try:
        import pandas
    except ImportError as e:
        raise ImportError(
            "zymora.read_sweep potřebuje pandas: nainstalujte balíček python3-pandas "
            "(apt-get install python3-pandas)"
        ) from e
    directory = os.fspath(directory)
    tables = {}
    for name in SWEEP_TABLES:
        path = os.path.join(directory, name + ".csv")
        if os.path.isfile(path):
            # Run ids are hexadecimal text, never numbers; species names stay text.
            tables[name] = pandas.read_csv(
                path,
                dtype={"run": str, "species": str},
                keep_default_na=False,
                na_values=[""],
            )
    if not tables:
        raise FileNotFoundError(
            f"Ve složce \"{directory}\" není table.csv, summary.csv ani combinations.csv "
            "(spusťte zymora-cli sweep collect)."
        )
    return tables
