#!/usr/bin/env python3
"""Newton and contact iterations of a forming run, from its listing (.out, contact output
switch IMELDE 2 or more on the CONTACT card):

  bench/contact_iterations.py JOB.out [--first N] [--last N] [--limit MAXITK] [--each]

Prints for the increments FIRST to LAST (default all): increments, Newton iterations
(those of every attempt, and per increment those the listing books for its accepted
attempt), contact iterations per increment, the increments at the contact-iteration limit
and those repeated; why each further contact iteration was taken (by the first that applies
of what the status update before it did: a release by tension beyond the limit, a
penetration beyond the permitted one, a node that changed its patch, the closing control,
a release within the limits, nodes fixed within the permitted penetration), with the nodes
released on each tool; the Newton iterations each contact iteration costs (first, second,
third, later ones); the load steps of force-controlled tools and the Newton iterations
they cost (those after the first step of a contact iteration); how often the line search
takes less than 0.9 of a Newton step, by the step's place in its contact iteration; the
median first quotient of each contact iteration. A Newton iteration is a verdict of the
convergence test (with or without a line search); the verdict that KRAWER repeats after a
load step is not one. With --each one line per increment: its contact iterations with
their Newton iterations, load steps and reasons. With IMELDE 3 (every node listed) also:
the nodes fixed in the last contact iteration of an increment (within the permitted
penetration, without a solve) and how many of them the next increment releases, with
their tension; the releases of nodes fixed earlier in the same increment (a decision that
flips back).
"""
import argparse
import collections
import re
import statistics

p = argparse.ArgumentParser()
p.add_argument("listing")
p.add_argument("--first", type=int, default=1)
p.add_argument("--last", type=int, default=10**9)
p.add_argument("--limit", type=int, default=0, help="the contact-iteration limit (MAXITK); default: from the listing")
p.add_argument("--each", action="store_true", help="one line per increment")
a = p.parse_args()

START = "S T A R T    D E S    I N K R E M E N T E S"
incs = {}      # increment -> record of its last attempt
attempts = collections.Counter()
events = []    # (increment, contact iteration, 'F' or 'R', node, tool, distance or tension)
newton_all = 0
limit = a.limit
cur = None


def new_attempt(rec):
    # A contact iteration: its Newton iterations as [line-search value or None, quotient or
    # None], the force-control steps of the tools and the Newton iterations after the first.
    rec["cis"] = [[]]
    rec["steps"] = [[0, 0]]
    rec["why"] = []
    rec["update"] = None   # what the status update after the last Newton iteration did
    rec["beta"] = None     # the line-search value and the quotient of the coming verdict
    rec["quotient"] = None


def status(rec):
    if rec["update"] is None:
        rec["update"] = {"releases": [], "tension": False, "penetration": False, "patch": False, "closing": False,
                         "fixed": 0}
    return rec["update"]


# A further contact iteration, by the first that applies of what its status update did.
def reason(u):
    if u["tension"]:
        return "tension"
    if u["penetration"]:
        return "penetration"
    if u["patch"]:
        return "patch change"
    if u["closing"]:
        return "closing control"
    if u["releases"]:
        return "release within the limits"
    if u["fixed"]:
        return "fixed within the permitted penetration"
    return "other"


# KRAWER runs the convergence test again after its feed iteration, whose load reports follow
# a load step, a verdict that was not met, or the reports of the tools in balance at a met
# verdict (a tool reported twice); those alone come without a new test. A step of the closing
# control's switch has no reports.
stepped = False
reported = set()
reevaluation = False
lines = open(a.listing, errors="replace").read().split("\n")
i = 0
while i < len(lines):
    l = lines[i]
    if START in l:
        n = int(l.split(":")[-1])
        cur = incs[n] = {"newton": None, "contact": None}
        new_attempt(cur)
        attempts[n] += 1
        stepped = reevaluation = False
    elif cur is None:
        m = re.match(r" MAXIMALE ANZAHL DER KONTAKT ITERATIONEN\s*:\s*(\d+)", l)
        if m and not a.limit:
            limit = int(m.group(1))
    elif "OPTIMALER WERT DER LINE-SEARCH" in l:
        cur["beta"] = float(l.split()[-1])
    elif l.startswith(" QUOTIENT"):
        cur["quotient"] = float(l.split()[-1])
    elif l.startswith(" DAS ABBRUCHKRITERIUM IST ") or l.startswith(" DAS ABBRUCHKRITERIUM WIRD ALS ERFUELLT"):
        # The verdict of the convergence test: one per Newton iteration, and one more after
        # every load step of a force-controlled tool.
        if reevaluation:
            reevaluation = False
        else:
            # After a status update the iteration opens the next contact iteration.
            if cur["update"] is not None and cur["cis"][-1]:
                cur["why"].append((reason(cur["update"]), cur["update"]["releases"]))
                cur["cis"].append([])
                cur["steps"].append([0, 0])
            cur["update"] = None
            cur["cis"][-1].append([cur["beta"], cur["quotient"]])
            if cur["steps"][-1][0]:
                cur["steps"][-1][1] += 1
            newton_all += 1 if a.first <= n <= a.last else 0
        cur["beta"] = cur["quotient"] = None
        stepped = "NICHT ERFUELLT" in l
        reported = set()
    elif l.startswith(" DAS ABBRUCHKRITERIUM FUER "):
        tool = l.split(" IST ")[0]
        if stepped or tool in reported:
            reevaluation = True
        reported.add(tool)
    elif re.match(r" ITERATIVER WERKZEUGVORSCHUB (?!\(GEKOP\))| ITERATIVE WERKZEUGROTATION ", l):
        cur["steps"][-1][0] += 1
        stepped = True
    elif re.match(r" DAS INKREMENT\s+\d+ WIRD (MIT VERAENDERTEN|WIEDERHOLT|OHNE)", l):
        attempts[n] += 1
        new_attempt(cur)
        stepped = reevaluation = False
    else:
        m = re.match(r" ANZAHL GELOESTER KNOTEN VOM WERKZEUG (\S+)\s*:\s*(\d+)", l)
        if m:
            status(cur)["releases"].append((m.group(1), int(m.group(2))))
        elif "ITERATION WIRD WIEDERHOLT, DA MAXIMALE ZUGKRAFT" in l:
            status(cur)["tension"] = True
        elif "ITERATION WIRD WIEDERHOLT, DA MAXIMALE VERSCHNEIDUNG" in l:
            status(cur)["penetration"] = True
        elif "WEGEN PATCHWECHSEL WIEDERHOLT" in l:
            status(cur)["patch"] = True
        elif "ES WIRD NOCH EINE KONTAKT ITERATION DURCHGEFUEHRT" in l:
            status(cur)["closing"] = True
        elif l.startswith(" ANZAHL GEFESSELTER KNOTEN AUF WERKZEUG") and cur["cis"][-1]:
            status(cur)["fixed"] += int(l.split()[-1])
        else:
            m = re.match(r" ANZAHL DER INNEREN ITERATIONEN FUER DAS INKREMENT\s+\d+\s*:\s*(\d+)", l)
            if m:
                cur["newton"] = int(m.group(1))
            m = re.match(r" ANZAHL DER KONTAKT-ITERATIONEN FUER DAS INKREMENT\s+\d+\s*:\s*(\d+)", l)
            if m:
                cur["contact"] = int(m.group(1))
            m = re.match(r" \S+\s+KNOTEN\s+(\d+) WIRD (VOM|AUF) WERKZEUG", l)
            if m and i + 2 < len(lines):
                events.append((n, len(cur["cis"]), "R" if m.group(2) == "VOM" else "F", int(m.group(1)),
                               lines[i + 1].split()[0], float(lines[i + 2].split(":")[-1])))
                i += 2
    i += 1

done = {n: r for n, r in incs.items() if a.first <= n <= a.last and r["newton"] is not None}
if not done:
    raise SystemExit("no finished increment in the range")
count = len(done)
newton = sum(r["newton"] for r in done.values())
contact = sum(r["contact"] for r in done.values())
print("increments %d-%d: %d" % (min(done), max(done), count))
print("Newton iterations: %d of every attempt, %d of the accepted ones (%.2f per increment)" %
      (newton_all, newton, newton / count))
print("contact iterations: %d (%.2f per increment)" % (contact, contact / count))
print("at the contact-iteration limit (%s):" % (limit or "?"),
      [n for n, r in sorted(done.items()) if limit and r["contact"] >= limit] or "none")
print("repeated increments (attempts):", ", ".join("%d (%d)" % (n, attempts[n]) for n in sorted(done) if attempts[n] > 1)
      or "none")

why = collections.Counter()
released = collections.Counter()
for r in done.values():
    for kind, rel in r["why"]:
        why[kind] += 1
        for tool, k in rel:
            released[(kind, tool)] += k
print("further contact iterations: " + ", ".join("%s %d" % kv for kv in sorted(why.items())))
print("nodes released before them: " + ", ".join("%s on %s %d" % (k[0], k[1], v) for k, v in sorted(released.items())))

per = collections.defaultdict(list)
search = collections.defaultdict(lambda: [0, 0])
first = collections.defaultdict(list)
for r in done.values():
    for k, ci in enumerate(r["cis"]):
        if not ci:
            continue
        per[min(k, 3)].append(len(ci))
        if ci[0][1] is not None:
            first[min(k, 2)].append(ci[0][1])
        for j, (beta, _) in enumerate(ci):
            if beta is None:
                continue
            s = search[min(j, 5)]
            s[1] += 1
            s[0] += beta < 0.9
names = {0: "first", 1: "second", 2: "third", 3: "later"}
for k in sorted(per):
    print("%s contact iterations: %d, Newton iterations each %.2f" % (names[k], len(per[k]), statistics.mean(per[k])))
steps = [st for r in done.values() for st in r["steps"]]
if any(st[0] for st in steps):
    print("load steps of force-controlled tools: %d, in %d contact iterations; Newton iterations after the first "
          "step of a contact iteration: %d" % (sum(st[0] for st in steps), sum(1 for st in steps if st[0]),
                                               sum(st[1] for st in steps)))
if search:
    print("line search below 0.9, by the Newton step's place (1-5, 6 and later): " +
          ", ".join("%d/%d" % tuple(search[k]) for k in sorted(search)))
print("first quotient of a contact iteration, median: " +
      ", ".join("%s %.3g" % (names[k], statistics.median(v)) for k, v in sorted(first.items())))
if a.each:
    print("per increment: Newton iterations, then per contact iteration its Newton iterations "
          "(+ the tools' load steps / Newton iterations after the first) and why the next one was taken")
    for n, r in sorted(done.items()):
        parts = []
        for k, ci in enumerate(r["cis"]):
            st = r["steps"][k]
            parts.append("%d%s" % (len(ci), " (+%d/%d)" % tuple(st) if st[0] else ""))
            if k < len(r["why"]):
                parts.append("[%s]" % r["why"][k][0])
        print("%6d %4d: %s" % (n, r["newton"], " ".join(parts)))

if events:
    byinc = collections.defaultdict(list)
    for e in events:
        if a.first <= e[0] <= a.last:
            byinc[e[0]].append(e)
    fixed_end = released_next = 0
    tension = []
    flips = 0
    for n in sorted(byinc):
        last = max(e[1] for e in byinc[n])
        end = {e[3]: e for e in byinc[n] if e[2] == "F" and e[1] == last}
        fixed_end += len(end)
        later = [e for e in byinc.get(n + 1, []) if e[2] == "R" and e[3] in end]
        released_next += len({e[3] for e in later})
        tension += [e[5] for e in later]
        for e in byinc[n]:
            if e[2] == "R" and any(x[3] == e[3] and x[2] == "F" and x[1] < e[1] for x in byinc[n]):
                flips += 1
    print("fixed in an increment's last contact iteration: %d; released by the next increment: %d%s" %
          (fixed_end, released_next, ", tension median %.3g, largest %.3g" % (statistics.median(tension), max(tension))
           if tension else ""))
    print("released after being fixed earlier in the same increment: %d" % flips)
