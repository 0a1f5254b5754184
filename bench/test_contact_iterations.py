#!/usr/bin/env python3
"""Test of contact_iterations.py on small listings written in the program's own lines: Newton
iterations counted with and without a line search, the verdict KRAWER repeats after its feed
iteration left out (with a step or without; a closing-control step has none), and contact iterations begun by
patch changes, fixes and releases within the limits as well as by the repeat messages. The
counts must equal what the listing books per increment."""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
script = os.path.join(here, "contact_iterations.py")


def start(n):
    return [" S T A R T    D E S    I N K R E M E N T E S             :%14d" % n, ""]


def newton(met, beta=None, q=0.5):
    lines = [""]
    if beta is not None:
        lines += [" OPTIMALER WERT DER LINE-SEARCH METHODE                     %.6E" % beta, ""]
    lines += [" MAXIMALER ABSOLUTWERT DER INKREMENTELLEN VERSCHIEBUNGEN    1.000000E-01",
              " MAXIMALER ABSOLUTWERT DER RESTKRAEFTE                      1.000000E+00",
              " QUOTIENT                                                   %.6E" % q,
              " DAS ABBRUCHKRITERIUM IST %sERFUELLT." % ("" if met else "NICHT ")]
    return lines


def displacement_verdict():
    return ["", " DER MAXIMALE ABSOLUTWERT DER INKREMENTELLEN",
            " VERSCHIEBUNGEN                                   RXMAX  =  1.000000E-09",
            " DAS ABBRUCHKRITERIUM WIRD ALS ERFUELLT ANGENOMMEN."]


def report(met=True):
    return ["", " GEFORDERTE    LAST AUF HOLDER                              2.000000E+03",
            " DAS ABBRUCHKRITERIUM FUER HOLDER IST %sERFUELLT." % ("" if met else "NICHT ")]


def load_step():
    return ["", " ITERATIVER WERKZEUGVORSCHUB HOLDER                         1.000000E-06",
            " IN RICHTUNG                    0.000000E+00  0.000000E+00 -1.000000E+00"]


def krawer_step(met_after):
    # A step once the criterion was met, the load report of mode 2, the test again.
    return load_step() + report() + newton(met_after, q=1e-3 if not met_after else 1e-5)


def counts(fixed=0):
    return ["", " ANZAHL GEFESSELTER KNOTEN AUF WERKZEUG DIE              :%14d" % fixed,
            " ANZAHL GEFESSELTER KNOTEN AUF WERKZEUG HOLDER           :%14d" % 0]


def released(tool, k):
    return ["", " ANZAHL GELOESTER KNOTEN VOM WERKZEUG %-18s:%14d" % (tool, k)]


def tension_repeat():
    return ["", " ITERATION WIRD WIEDERHOLT, DA MAXIMALE ZUGKRAFT  MINNOK =  1.000000E+02"]


def patch_change():
    return ["", " INKREMENT WIRD WEGEN PATCHWECHSEL WIEDERHOLT."]


def closing():
    return load_step() + ["", " WERKZEUG HOLDER WIRD AUF KRAFTSTEUERUNG UMGESCHALTET.",
                          " ES WIRD NOCH EINE KONTAKT ITERATION DURCHGEFUEHRT."]


def end(n, newton_total, contact_total):
    return ["", " ANZAHL DER INNEREN ITERATIONEN FUER DAS INKREMENT%6d :%4d /%8d" % (n, newton_total, 0),
            " ANZAHL DER KONTAKT-ITERATIONEN FUER DAS INKREMENT%6d :%4d /%8d" % (n, contact_total, 0),
            "", " E N D E    D E S    I N K R E M E N T E S               :%14d" % n]


def listing():
    head = [" MAXIMALE ANZAHL DER KONTAKT ITERATIONEN                 :            10"]
    # 1: no line search; a displacement verdict; the closing control's step and a further
    #    contact iteration; a KRAWER step after a verdict not met (no step line, mode 2 report).
    inc1 = (start(1) + displacement_verdict() + counts() + closing() +
            newton(False) + report() + newton(False) + newton(True) + counts() +
            end(1, 3, 2))
    # 2: line search; a KRAWER step that keeps the criterion, one that costs an iteration; a
    #    patch change, then a release by tension, then nodes fixed within the permitted depth.
    inc2 = (start(2) + newton(False, 1.0) + newton(True, 0.6) + krawer_step(True) + counts() + patch_change() +
            newton(False, 1.0) + newton(True, 1.0) + krawer_step(False) + newton(True, 1.0) +
            released("DIE", 3) + tension_repeat() + counts() +
            newton(True, 0.5) + counts(fixed=2) +
            newton(True, 1.0) + counts() + end(2, 7, 4))
    # 3: a met verdict, the report of the tool in balance, a feed iteration that takes no step
    #    (its report again) and the test again; a release within the limits closes the contact
    #    iteration without a repeat message.
    inc3 = (start(3) + newton(False) + newton(True) + report() + report() + newton(True) + released("PUNCH", 1) +
            counts() + newton(True) + counts() + end(3, 3, 2))
    return "\n".join(head + inc1 + inc2 + inc3) + "\n"


def run(args):
    return subprocess.run([sys.executable, script] + args, check=True, capture_output=True, text=True).stdout


def expect(out, line):
    if line not in out.split("\n"):
        raise SystemExit("missing line: %r\nin:\n%s" % (line, out))


with tempfile.TemporaryDirectory() as d:
    path = os.path.join(d, "job.out")
    with open(path, "w") as f:
        f.write(listing())
    out = run([path, "--each"])
    expect(out, "Newton iterations: 13 of every attempt, 13 of the accepted ones (4.33 per increment)")
    expect(out, "contact iterations: 8 (2.67 per increment)")
    expect(out, "further contact iterations: closing control 1, fixed within the permitted penetration 1, "
                "patch change 1, release within the limits 1, tension 1")
    expect(out, "first contact iterations: 3, Newton iterations each 1.67")
    expect(out, "load steps of force-controlled tools: 3, in 3 contact iterations; "
                "Newton iterations after the first step of a contact iteration: 1")
    expect(out, "line search below 0.9, by the Newton step's place (1-5, 6 and later): 1/4, 1/2, 0/1")
    expect(out, "     1    3: 1 (+1/0) [closing control] 2")
    expect(out, "     2    7: 2 (+1/0) [patch change] 3 (+1/1) [tension] 1 [fixed within the permitted penetration] 1")
    expect(out, "     3    3: 2 [release within the limits] 1")
    # The range options keep their meaning.
    out = run([path, "--first", "2", "--last", "2"])
    expect(out, "increments 2-2: 1")
    expect(out, "Newton iterations: 7 of every attempt, 7 of the accepted ones (7.00 per increment)")
print("contact_iterations.py: all cases passed")
