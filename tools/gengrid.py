#!/usr/bin/env python3
"""Writes the counting grid share/kestra/griddata.def: 384 directions of the lower hemisphere.

The equal-area net is a disc of radius sqrt(2) whose area is the hemisphere's (2 pi). It is cut into 11 rings
of equal width; ring k gets a whole number of cells in proportion to its area (largest remainders), then the
ring boundaries are moved so that each ring holds exactly its cells' area. Every cell is a sector of its ring,
so every direction stands for 1/384 of the hemisphere. The direction sits at the ring's mid-area radius and at
the middle of its sector; neighbouring rings are turned half a sector against each other.

Record format: azimuth and plunge in radians, with the program's degree factor 0.017453333 so that the
directions come back as the degrees written here.
"""
import math
import pathlib

COUNT = 384
RINGS = 11
DEGREE = 0.017453333
OUT = pathlib.Path(__file__).resolve().parent.parent / "share" / "kestra" / "griddata.def"


def ring_counts():
    weights = [2 * k - 1 for k in range(1, RINGS + 1)]
    total = sum(weights)
    exact = [COUNT * w / total for w in weights]
    counts = [int(x) for x in exact]
    order = sorted(range(RINGS), key=lambda k: exact[k] - counts[k], reverse=True)
    for k in order[: COUNT - sum(counts)]:
        counts[k] += 1
    return counts


def directions():
    result = []
    before = 0
    for k, n in enumerate(ring_counts()):
        # A cap of colatitude c has area 2 pi (1 - cos c) = pi r^2 with r = 2 sin(c / 2); the hemisphere is r = sqrt 2.
        r = math.sqrt(2 * (before + n / 2) / COUNT)
        colatitude = 2 * math.asin(r / 2)
        plunge = 90 - math.degrees(colatitude)
        shift = 0.5 if k % 2 == 0 else 0.0
        for j in range(n):
            azimuth = (j + shift) * 360 / n
            result.append((round(azimuth, 4), round(plunge, 4)))
        before += n
    return result


def main():
    dirs = directions()
    assert len(dirs) == COUNT
    lines = [
        "Counting grid of the right-dihedron method: 384 directions of the lower hemisphere",
        "equal-area rings of 11 bands (counts from the centre: "
        + " ".join(str(n) for n in ring_counts()) + ")",
        "each record: azimuth, plunge (radians = degrees x 0.017453333)",
        "written by tools/gengrid.py",
        "",
    ]
    for azimuth, plunge in dirs:
        lines.append(f"{azimuth * DEGREE:.7f} {plunge * DEGREE:.7f}")
    OUT.write_bytes("".join(l + "\r\n" for l in lines).encode("ascii"))
    print(f"{len(dirs)} directions written to {OUT}")


if __name__ == "__main__":
    main()
