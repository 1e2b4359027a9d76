#!/usr/bin/env bash
# The switch diagram's on-screen paints at QT_SCALE_FACTOR=2 against 1, for
# every wiring function, on the offscreen platform and on an X server (Xvfb,
# started here when there is no display), plus the in-process paints into an
# image at ratio 2 against 1. Prints the TABLE rows perf/run-all.sh collects.
#   perf/panels/run.sh BIN_DIR [ROUNDS]
# Each round runs one process at scale 1 and one at scale 2, alternately; a
# figure is the median over the rounds, its ratio the median of the rounds'
# ratios with their smallest and largest.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:?usage: perf/panels/run.sh BIN_DIR [ROUNDS]}"
rounds="${2:-5}"
. "$here/../display.sh"
sfp_ensure_runtime_dir
sfp_ensure_display

samples="$(mktemp)"
trap 'rm -f "$samples"; sfp_stop_xvfb' EXIT
for platform in offscreen xcb; do
    for round in $(seq "$rounds"); do
        for scale in 1 2; do
            QT_QPA_PLATFORM=$platform QT_SCALE_FACTOR=$scale "$bin/perf_panels" --screen-only |
                sed -n "s/^SAMPLE\t/$platform\t$round\t$scale\t/p" >>"$samples"
        done
    done
done
QT_QPA_PLATFORM=offscreen "$bin/perf_panels" --image-only | grep "^TABLE"

python3 - "$samples" <<'PY'
import statistics, sys
from collections import defaultdict
values = defaultdict(dict)  # (platform, figure) -> {(round, scale): seconds}
for line in open(sys.argv[1]):
    platform, rnd, scale, figure, seconds = line.rstrip("\n").split("\t")
    values[(platform, figure)][(rnd, scale)] = float(seconds)
for (platform, figure), runs in values.items():
    rounds = sorted({r for r, _ in runs})
    ratios = [runs[(r, "2")] / runs[(r, "1")] for r in rounds if (r, "1") in runs and (r, "2") in runs]
    two = statistics.median(runs[(r, "2")] for r in rounds if (r, "2") in runs)
    one = statistics.median(runs[(r, "1")] for r in rounds if (r, "1") in runs)
    where = "Xvfb" if platform == "xcb" else "offscreen"
    print(f"TABLE\t{figure} ({where}), scale 2 vs 1\t{two * 1e6:.1f} us\t{one * 1e6:.1f} us\t"
          f"{statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f})")
PY
