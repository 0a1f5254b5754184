#!/usr/bin/env bash
# Writes to standard output the body file of a cube of edge 10 mm made of N x N x N
# eight-node hexahedra (type 6, nodes numbered x fastest), one element group of model 4
# with calibration 1 (the example's STEEL4): bench/cube_body.sh N
# Counts are written with a comma, the free form that takes more than five digits.
set -euo pipefail
awk -v n="${1:?usage: cube_body.sh N}" 'BEGIN {
  h = 10.0 / n; m = n + 1
  print "GEOMETRY OF DEFORMABLE BODIES"; print "ELEMENT GROUPS, 1"; print "BLOCK"; print "    4    1"
  print "CROSS SECTION, 0"; print "BEGIN BLOCK"; print "COORDINATES"; printf "%d,\n", m * m * m; print "LISTED"
  for (k = 0; k <= n; k++) for (j = 0; j <= n; j++) for (i = 0; i <= n; i++)
    printf "%d %.6f %.6f %.6f\n", 1 + i + m * (j + m * k), i * h, j * h, k * h
  print "CONNECTIVITIES"; printf "%d,\n", n * n * n; print "LISTED"
  e = 0
  for (k = 0; k < n; k++) for (j = 0; j < n; j++) for (i = 0; i < n; i++) {
    a = 1 + i + m * (j + m * k)
    printf "%d %d %d %d %d %d %d %d %d %d\n", ++e, 6, a, a + 1, a + 1 + m, a + m, a + m * m, a + 1 + m * m, a + 1 + m + m * m, a + m + m * m
  }
  print "END"
}'
