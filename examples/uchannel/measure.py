#!/usr/bin/env python3
"""Springback figures of the U-channel from its result files.

  measure.py JOB.erg [--listing JOB.out] [--increment N]

Without --increment: the figures at the end of the drawing (the last increment before the
block named SPRINGBACK) and after the springback (the last increment of that block), and
their change; the block of an increment is the one its result file names. Without results
of that block, the figures of the last increment. With
--increment N: the figures of increment N alone. Each from the formatted result file of the
increment and the node coordinates of the geometry file it names: the profile of the
strip's first row (y = 0) in the x-z plane, the nodes of a section (face nodes, layers of
hexahedra: the same x at the start) by their mean. With the punch drawing along -z and the blank's
middle at x = 0:
  bottom  the points that started at x <= 15 (under the punch's flat part, 20 wide)
  flange  the points that started at x >= 140 (they stay beyond the die's radius)
  wall    the points between the bottom's and the flange's height, in the middle 60 % of
          the depth
theta1 is the angle inside the part between the bottom and the wall (90 degrees for a
square U; more when the wall opens), theta2 the angle between the wall and the flange
(acos of the wall's upward and the flange's outward directions), rho the radius of the
circle fitted to the wall's points (least squares). With --listing, the punch force
(z component of its load) over its travel, one line per increment.
"""
import argparse
import gzip
import math
import os
import re
import sys


def lines_of(path):
    if not os.path.exists(path) and os.path.exists(path[:-4] + ".agz"):
        path = path[:-4] + ".agz"
    opener = gzip.open if path.endswith(".agz") else open
    with opener(path, "rt") as f:
        return f.read().splitlines()


def numbers(line):
    return [float(t) for t in line.split()]


def increments(erg):
    n = sorted(int(m.group(1)) for f in os.listdir(erg) for m in [re.match(r"ink(\d+)\.a(?:sc|gz)$", f)] if m)
    if not n:
        sys.exit("no result files ink*.asc in " + erg)
    return n


def last_increment(erg):
    return increments(erg)[-1]


def block_of(erg, inc):
    # The result file's second line: "INKREMENT " and the name of the increment's block.
    path = os.path.join(erg, "ink%04d.asc" % inc)
    if not os.path.exists(path) and os.path.exists(path[:-4] + ".agz"):
        path = path[:-4] + ".agz"
    with (gzip.open if path.endswith(".agz") else open)(path, "rt") as f:
        f.readline()
        head = f.readline().rstrip("\n")
    return head[len("INKREMENT "):].strip() if head.startswith("INKREMENT ") else ""


def drawn_and_sprung(erg):
    # The last increment before the springback block (the end of the drawing) and the last
    # increment of the springback block (named SPRINGBACK); without results of that block
    # (a run that stopped before it, or in its first increment) the last increment and None,
    # and without any increment before it None and the last one.
    incs = increments(erg)
    sprung = [i for i in incs if block_of(erg, i) == "SPRINGBACK"]
    if not sprung:
        return incs[-1], None
    before = [i for i in incs if i < sprung[0]]
    return (before[-1] if before else None), sprung[-1]


def profile(erg, inc):
    res = lines_of(os.path.join(erg, "ink%04d.asc" % inc))
    at = res.index("VERSCHIEBUNGEN")
    name, count = res[at + 2].split()
    count = int(count)
    disp = [numbers(l)[:3] for l in res[at + 3:at + 3 + count]]
    geo = lines_of(os.path.join(erg, name))
    g = geo.index("KNOTENGEOMETRIE")
    coords = [numbers(l)[:3] for l in geo[g + 3:g + 3 + count]]
    # The nodes of one section (the same x at the start: the faces of face-node shells, the
    # hexahedra's layers) stand for their mean, the mid-surface.
    sections = {}
    for c, d in zip(coords, disp):
        if abs(c[1]) < 1e-9:
            sections.setdefault(c[0], []).append((c[0] + d[0], c[2] + d[2]))
    return sorted((x0, sum(p[0] for p in s) / len(s), sum(p[1] for p in s) / len(s)) for x0, s in sections.items())


def line_fit(pts):
    # Direction of the least-squares line through the points (principal axis).
    n = len(pts)
    mx = sum(p[0] for p in pts) / n
    mz = sum(p[1] for p in pts) / n
    sxx = sum((p[0] - mx) ** 2 for p in pts)
    szz = sum((p[1] - mz) ** 2 for p in pts)
    sxz = sum((p[0] - mx) * (p[1] - mz) for p in pts)
    a = 0.5 * math.atan2(2 * sxz, sxx - szz)
    return math.cos(a), math.sin(a)


def circle_fit(pts):
    # Algebraic fit x^2 + z^2 + D x + E z + F = 0 by the normal equations.
    rows = [(x, z, 1.0, -(x * x + z * z)) for x, z in pts]
    m = [[sum(r[i] * r[j] for r in rows) for j in range(3)] + [sum(r[i] * r[3] for r in rows)] for i in range(3)]
    for i in range(3):
        p = max(range(i, 3), key=lambda k: abs(m[k][i]))
        m[i], m[p] = m[p], m[i]
        if m[i][i] == 0.0:
            return float("inf")  # the points on a line: a straight wall
        for k in range(3):
            if k != i:
                f = m[k][i] / m[i][i]
                m[k] = [a - f * b for a, b in zip(m[k], m[i])]
    d, e, f = (m[i][3] / m[i][i] for i in range(3))
    r2 = d * d / 4 + e * e / 4 - f
    return math.sqrt(r2) if r2 > 0 else float("inf")


def springback(pts):
    bottom = [(x, z) for x0, x, z in pts if x0 <= 15.0]
    flange = [(x, z) for x0, x, z in pts if x0 >= 140.0]
    if len(bottom) < 2 or len(flange) < 2:
        sys.exit("the profile has too few bottom or flange points")
    zb = sum(z for _, z in bottom) / len(bottom)
    zf = sum(z for _, z in flange) / len(flange)
    depth = zf - zb
    wall = [(x, z) for x0, x, z in pts if zb + 0.2 * depth <= z <= zf - 0.2 * depth and 15.0 < x0 < 140.0]
    if len(wall) < 3:
        sys.exit("the profile has no wall (depth %.3f)" % depth)

    def oriented(d, want):
        return d if d[0] * want[0] + d[1] * want[1] >= 0 else (-d[0], -d[1])

    b = oriented(line_fit(bottom), (1.0, 0.0))
    f = oriented(line_fit(flange), (1.0, 0.0))
    w = oriented(line_fit(wall), (0.0, 1.0))
    theta1 = 180.0 - math.degrees(math.acos(max(-1.0, min(1.0, b[0] * w[0] + b[1] * w[1]))))
    theta2 = math.degrees(math.acos(max(-1.0, min(1.0, w[0] * f[0] + w[1] * f[1]))))
    return theta1, theta2, circle_fit(wall), depth, len(wall)


def punch_force(listing):
    out, tool, force = [], None, None
    for line in lines_of(listing):
        if line.startswith(" STARRER KOERPER  "):
            tool = line.split()[2]
        elif tool == "PUNCH" and line.startswith(" LAST "):
            force = float(line.split()[-1])
        elif tool == "PUNCH" and line.startswith(" GESAMTER VORSCHUB"):
            out.append((-float(line.split()[-1]), -force if force is not None else 0.0))
            tool = None
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument("erg")
    p.add_argument("--increment", type=int)
    p.add_argument("--listing")
    a = p.parse_args()
    def line(inc):
        t1, t2, rho, depth, n = springback(profile(a.erg, inc))
        print("increment %d: theta1 %.2f deg, theta2 %.2f deg, rho %.1f mm (depth %.2f mm, %d wall points; %s)" %
              (inc, t1, t2, rho, depth, n, block_of(a.erg, inc) or "block not named"))
        return t1, t2, rho

    if a.increment:
        line(a.increment)
    else:
        drawn, sprung = drawn_and_sprung(a.erg)
        if sprung is None:
            print("no results of the springback block: the last increment")
            line(drawn)
        else:
            if drawn is not None:
                print("end of the drawing:")
                d = line(drawn)
                print("after the springback:")
            s = line(sprung)
            if drawn is not None:
                print("springback: theta1 %+.2f deg, theta2 %+.2f deg, 1/rho %+.6f 1/mm" %
                      (s[0] - d[0], s[1] - d[1], 1 / s[2] - 1 / d[2]))
    if a.listing:
        print("punch travel [mm]  punch force [N]")
        for s, f in punch_force(a.listing):
            print("%10.4f %14.4f" % (s, f))


if __name__ == "__main__":
    main()
