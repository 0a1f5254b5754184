#!/usr/bin/env python3
"""Test of measure.py: a synthetic sprung-back U with known angles and wall radius in the
result files' format, and the blessed results of the regression case mid_surface_holder
(read without error). Usage: test_measure.py [blessed .erg directory]."""
import math
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import measure  # noqa: E402


def write_case(d, final, inc=7, block="BLOCK_0003"):
    # FINAL: (x0, x, z) per point; row y = 0 and a copy at y = 1; the result file of
    # increment INC of the block named BLOCK.
    n = 2 * len(final)
    with open(os.path.join(d, "ndf0001.asc"), "w") as f:
        f.write("head\nKNOTENGEOMETRIE\n%d\n    3\n" % n)
        for y in (0.0, 1.0):
            for x0, _, _ in final:
                f.write(" %.6E  %.6E  0.000000E+000 0   2\n" % (x0, y))
    with open(os.path.join(d, "ink%04d.asc" % inc), "w") as f:
        f.write("    1     5\nINKREMENT %s\nVERSCHIEBUNGEN\nDATEINAME\nndf0001.asc %d\n" % (block, n))
        for _ in range(2):
            for x0, x, z in final:
                f.write(" %.9E  0.000000E+0000  %.9E\n" % (x - x0, z))


def u_profile(lean, tilt, radius=None):
    # Bottom at z = -60 (x0 0..15), wall from (25, -55) leaning out by LEAN degrees (or an
    # arc of RADIUS), flange from the wall's top along TILT degrees.
    w = (math.sin(math.radians(lean)), math.cos(math.radians(lean)))
    pts = [(x0, x0, -60.0) for x0 in range(0, 16)]
    top = None
    for k, x0 in enumerate(range(16, 140)):
        s = 50.0 * k / 123
        if radius is None:
            p = (25.0 + s * w[0], -55.0 + s * w[1])
        else:
            a = s / radius
            p = (25.0 + radius * (1 - math.cos(a)), -55.0 + radius * math.sin(a))
        pts.append((x0, p[0], p[1]))
        top = p
    f = (math.cos(math.radians(tilt)), math.sin(math.radians(tilt)))
    for k, x0 in enumerate(range(140, 176)):
        s = 5.0 + k
        pts.append((x0, top[0] + s * f[0], top[1] + 5.0 + s * f[1]))
    return pts


def check(cond, what):
    if not cond:
        print("FAILED:", what)
        sys.exit(1)


with tempfile.TemporaryDirectory() as d:
    write_case(d, u_profile(5.0, -2.0))
    pts = measure.profile(d, measure.last_increment(d))
    t1, t2, rho, depth, n = measure.springback(pts)
    check(abs(t1 - 95.0) < 1e-6, "theta1 %.9f for a wall leaning out by 5 degrees" % t1)
    check(abs(t2 - 87.0) < 1e-6, "theta2 %.9f for a flange tilted down by 2 degrees" % t2)
    check(rho > 1e3, "rho %.3f of a straight wall" % rho)
    write_case(d, u_profile(0.0, 0.0, radius=200.0))
    t1, t2, rho, depth, n = measure.springback(measure.profile(d, 7))
    check(abs(rho - 200.0) < 1e-6 * 200, "rho %.6f of a wall of radius 200" % rho)
    # Face nodes (or layers of hexahedra) above and below each mid-surface point: their
    # mean stands for the section, so the figures are the mid-surface's.
    faces = [(x0, x, z + dz) for x0, x, z in u_profile(5.0, -2.0, radius=200.0) for dz in (-0.39, 0.0, 0.39)]
    write_case(d, faces)
    pts = measure.profile(d, 7)
    check(len(pts) == 176, "one point per section: %d" % len(pts))
    write_case(d, u_profile(5.0, -2.0, radius=200.0))
    got, mid = measure.springback(pts), measure.springback(measure.profile(d, 7))
    check(all(abs(a - b) < 1e-9 * max(1.0, abs(b)) for a, b in zip(got, mid)), "the sections' means: %s against %s" % (got, mid))

with tempfile.TemporaryDirectory() as d:
    # The end of the drawing is the last increment of the block before the last one.
    for inc, block in ((4, "BLOCK_0002"), (5, "BLOCK_0002"), (6, "SPRINGBACK"), (7, "SPRINGBACK")):
        write_case(d, u_profile(0.0 if block == "BLOCK_0002" else 5.0, 0.0), inc, block)
    check(measure.drawn_and_sprung(d) == (5, 7), "drawn and sprung %s" % (measure.drawn_and_sprung(d),))
    r = subprocess.run([sys.executable, os.path.join(here, "measure.py"), d], capture_output=True, text=True)
    check(r.returncode == 0 and "springback: theta1 +5.00 deg, theta2 -5.00 deg" in r.stdout,
          "measure.py before and after: %s%s" % (r.stdout, r.stderr))
    for inc in (6, 7):
        os.remove(os.path.join(d, "ink%04d.asc" % inc))
    check(measure.drawn_and_sprung(d) == (5, None), "a run that stopped before its springback")
    r = subprocess.run([sys.executable, os.path.join(here, "measure.py"), d], capture_output=True, text=True)
    check(r.returncode == 0 and "no results of the springback block" in r.stdout and "increment 5:" in r.stdout,
          "measure.py without the springback: %s%s" % (r.stdout, r.stderr))
    for inc in (4, 5):
        os.remove(os.path.join(d, "ink%04d.asc" % inc))
    write_case(d, u_profile(5.0, 0.0), 7, "SPRINGBACK")
    check(measure.drawn_and_sprung(d) == (None, 7), "the springback block only")

if len(sys.argv) > 1:
    # The short variant's last drawing increment (its 3 mm leave a U shallower than its
    # springback: after the unloading the flange falls below the bottom).
    r = subprocess.run([sys.executable, os.path.join(here, "measure.py"), sys.argv[1], "--increment", "31"],
                       capture_output=True, text=True)
    check(r.returncode == 0 and r.stdout.startswith("increment "), "measure.py on %s: %s%s" % (sys.argv[1], r.stdout, r.stderr))
    check(measure.drawn_and_sprung(sys.argv[1]) == (31, 36) and measure.block_of(sys.argv[1], 36) == "SPRINGBACK",
          "the short variant's drawing ends at 31, its springback at 36: %s" % (measure.drawn_and_sprung(sys.argv[1]),))
print("measure.py: angles and radius as built, blessed results read")
