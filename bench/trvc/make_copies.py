#!/usr/bin/env python3
"""Writes N shifted copies of an OpenStreetMap extract as one sorted PBF.

Synthetic country-size inputs for the compiler's benchmarks: copy k is moved
k % COLUMNS extract widths east and k // COLUMNS extract heights north, and
its node, way and relation ids are moved past those of the copies before it,
so the output stays sorted by type and id and no copy shares an object with
another. Needs osmium-tool (scripts/setup-deps installs it).

usage: make_copies.py INPUT.osm.pbf N OUTPUT.osm.pbf [--columns C] [--step-east DEG]

With --step-east the copies are DEG degrees apart east to west instead of an
extract width (the route benchmark's row of copies, bench/route).
"""

import argparse
import re
import subprocess
import sys

REF = re.compile(r"([nwr])(-?\d+)")


def read_opl(path):
    text = subprocess.run(["osmium", "cat", "-f", "opl", path], check=True,
                          capture_output=True, text=True).stdout
    nodes, ways, relations = [], [], []
    for line in text.splitlines():
        (nodes if line[0] == "n" else ways if line[0] == "w" else relations).append(line.split(" "))
    return nodes, ways, relations


def extent(nodes):
    xs = [float(f[1:]) for n in nodes for f in n if f[0] == "x" and len(f) > 1]
    ys = [float(f[1:]) for n in nodes for f in n if f[0] == "y" and len(f) > 1]
    return min(xs), min(ys), max(xs), max(ys)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("input")
    parser.add_argument("copies", type=int)
    parser.add_argument("output")
    parser.add_argument("--columns", type=int, default=20)
    parser.add_argument("--step-east", type=float)
    a = parser.parse_args()
    nodes, ways, relations = read_opl(a.input)
    west, south, east, north = extent(nodes)
    width, height = (east - west) * 1.02, (north - south) * 1.02
    if a.step_east is not None:
        width = a.step_east
    stride = {}
    for kind, objects in (("n", nodes), ("w", ways), ("r", relations)):
        stride[kind] = max(int(o[0][1:]) for o in objects) + 1

    def shift_ref(k):
        return lambda m: m.group(1) + str(int(m.group(2)) + k * stride[m.group(1)])

    out = subprocess.Popen(["osmium", "cat", "-F", "opl", "-f", "pbf", "-O", "-o", a.output, "-"],
                           stdin=subprocess.PIPE, text=True)
    write = out.stdin.write
    for objects in (nodes, ways, relations):
        for k in range(a.copies):
            dx = (k % a.columns) * width
            dy = (k // a.columns) * height
            moved = shift_ref(k)
            for o in objects:
                fields = list(o)
                fields[0] = fields[0][0] + str(int(fields[0][1:]) + k * stride[fields[0][0]])
                for i, f in enumerate(fields):
                    if f[:1] == "x" and len(f) > 1:
                        fields[i] = "x%.7f" % (float(f[1:]) + dx)
                    elif f[:1] == "y" and len(f) > 1:
                        fields[i] = "y%.7f" % (float(f[1:]) + dy)
                    elif f[:1] in ("N", "M") and len(f) > 1:
                        fields[i] = f[0] + REF.sub(moved, f[1:])
                write(" ".join(fields) + "\n")
    out.stdin.close()
    sys.exit(out.wait())


if __name__ == "__main__":
    main()
