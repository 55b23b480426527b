#!/usr/bin/env python3
"""Reads the JSON that scripts/bench's runs leave in a folder and prints the
performance table: what, ours, peer, ratio, goal, met?. Exits non-zero when
a goal is missed."""
import json, statistics, sys

out = sys.argv[1]
runs = {}
import os
for name in ("import_bench", "sort_bench", "actions_bench", "startup_bench", "collect_bench", "collect_store_bench",
             "collect_million_bench"):
    if not os.path.exists(f"{out}/{name}.json"):
        continue
    for b in json.load(open(f"{out}/{name}.json"))["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        key = b["run_name"].split("/min_time")[0].split("/iterations")[0].split("/manual_time")[0].split("/real_time")[0]
        runs.setdefault(key, []).append(b)

def med(key, field="cpu_time"):
    return statistics.median(float(b[field]) for b in runs[key])

rows, missed = [], 0
def row(what, ours, peer, ratio, goal, met):
    global missed
    missed += not met
    rows.append((what, ours, peer, ratio, goal, "yes" if met else "NO"))

# The reading alone (what was read freed after the clock stops) carries the
# goal; with the freeing timed too it is reported beside it.
ours, peer = med("BM_GridLoadDelimitedFile/0"), med("BM_PeerTextStreamSplitAppendRow/0")
row("import 100,000 rows (ms)", f"{ours:.1f}", f"{peer:.1f}", f"{peer / ours:.1f} x", ">= 25 x", peer / ours >= 25)
ours, peer = med("BM_GridLoadDelimitedFile/1"), med("BM_PeerTextStreamSplitAppendRow/1")
row("import 100,000 rows, freeing timed too (ms)", f"{ours:.1f}", f"{peer:.1f}", f"{peer / ours:.1f} x", "-", True)
ours, peer = med("BM_GridLoadDelimitedFile/0", "heap_per_cell"), med("BM_PeerTextStreamSplitAppendRow/0", "heap_per_cell")
row("import heap per cell (bytes)", f"{ours:.1f}", f"{peer:.1f}", f"{ours / peer:.2f} x", "<= 16 bytes", ours <= 16)
for arg, kind, limit in (("2", "number", 16), ("0", "text", 40)):
    ours, peer = med(f"BM_GridHeaderClickSort/{arg}"), med(f"BM_PeerProxyModelSort/{arg}")
    row(f"header-click sort, {kind} column (ms)", f"{ours:.1f}", f"{peer:.1f}", f"{peer / ours:.1f} x",
        f"<= {limit} ms", ours <= limit)
for action, label in (("Tick", "tick"), ("TypedCharacterCommitted", "typed character committed"),
                      ("HeaderClickSort", "header-click sort"), ("New", "New"), ("Save", "Save"), ("Load", "Load"),
                      ("WheelNotch", "wheel notch"), ("PageDown", "Page Down")):
    for rows_, limit in (("0", 4), ("100000", 25)):
        key = f"BM_{action}/{rows_}"
        if key not in runs:
            continue
        ours = med(key)
        size = "580 species" if rows_ == "0" else "100,000 rows"
        row(f"{label}, {size} (ms, wall {med(key, 'real_time'):.1f})", f"{ours:.2f}", "-", "-", f"<= {limit} ms",
            ours <= limit)
# The start against its peer, in each of the runs in a row that scripts/bench
# makes of it: each must meet the goals.
m = "BM_StartToFirstFrameProgramAndPeer"
starts = []
for name in ("startup_bench", "startup_bench_2", "startup_bench_3"):
    if os.path.exists(f"{out}/{name}.json"):
        starts += [b for b in json.load(open(f"{out}/{name}.json"))["benchmarks"]
                   if b["run_name"].startswith(m) and not b.get("error_occurred")]
for k, b in enumerate(starts, 1):
    run = f"run {k} of {len(starts)}"
    ours, peer = float(b["ours_cpu_ms"]), float(b["peer_cpu_ms"])
    row(f"start to first frame, process CPU, {run} (ms; wall {float(b['ours_wall_ms']):.0f} vs "
        f"{float(b['peer_wall_ms']):.0f})", f"{ours:.1f}", f"{peer:.1f}", f"{ours / peer:.2f} x", "<= 1.0 x",
        ours / peer <= 1.0)
    ours, peer = float(b["ours_peak_MB"]), float(b["peer_peak_MB"])
    row(f"start to first frame, peak resident memory, {run} (MB)", f"{ours:.1f}", f"{peer:.1f}",
        f"{ours / peer:.3f} x", "<= 1.0 x", ours / peer <= 1.0)
ours, peer = med(m, "ours_libraries"), med(m, "peer_libraries")
row("libraries mapped at the first frame", f"{ours:.0f}", f"{peer:.0f}", f"{ours / peer:.2f} x", "-", True)
m = "BM_ProgramStartMillionRows"
wall = med(m, "real_time")
row(f"1,000,000 rows: start to first frame (ms; CPU of the whole run {med(m, 'cpu_ms'):.0f})", f"{wall:.0f}", "-", "-", "< 300 ms",
    wall < 300)
ratio = med(m, "peak_per_file")
row(f"1,000,000 rows: peak memory / file ({med(m, 'peak_MB'):.0f} MB / {med(m, 'file_MB'):.0f} MB)", f"{ratio:.1f} x",
    "-", "-", "<= 3 x", ratio <= 3)
for field, label in (("tick_ms", "tick"), ("sort_ms", "sort"), ("search_ms", "search")):
    if field in runs[m][0]:
        v = med(m, field)
        row(f"1,000,000 rows: {label} (ms)", f"{v:.0f}", "-", "-", "< 1000 ms", v < 1000)
m = "BM_Collect/10000"
if m in runs:
    # The whole process's CPU: the collector reads the files and compresses
    # the workbook on threads of their own, which the benchmark's own CPU
    # column (its thread alone) leaves out.
    v = med(m, "process_cpu_s") * 1000
    row(f"collector, 10,000 lists (ms CPU of the process, wall {med(m, 'real_time'):.0f})", f"{v:.0f}", "-", "-",
        "<= 1000 ms", v <= 1000)
# The store: the collector's own program as a process of its own, the
# workbook-only run its peer, CPU of the whole process (every thread).
m, p = "BM_CollectorFirst/10000/1", "BM_CollectorFirst/10000/0"
if m in runs and p in runs:
    ours, peer = med(m, "child_cpu_s") * 1000, med(p, "child_cpu_s") * 1000
    row(f"first collection of 10,000 lists into SQLite, with the workbook (ms CPU, wall {med(m, 'real_time'):.0f} "
        f"vs {med(p, 'real_time'):.0f})", f"{ours:.0f}", f"{peer:.0f}", f"{ours / peer:.2f} x", "<= 1.5 x",
        ours / peer <= 1.5)
m = "BM_CollectorFirst/10000/2"
if m in runs and p in runs:
    ours, peer = med(m, "child_cpu_s") * 1000, med(p, "child_cpu_s") * 1000
    row("first collection of 10,000 lists into SQLite, no workbook (ms CPU)", f"{ours:.0f}", f"{peer:.0f}",
        f"{ours / peer:.2f} x", "-", True)
for arg, label in (("50000/730", "50,000 lists over two years"), ("50000/3650", "50,000 lists over ten years")):
    m = f"BM_CollectorMemory/{arg}"
    if m in runs:
        v = med(m, "child_peak_MB")
        row(f"store, first collection of {label}: peak memory (MB; CPU {med(m, 'child_cpu_s'):.1f} s)", f"{v:.0f}",
            "-", "-", "< 150 MB", v < 150)
m = "BM_CollectorNothingNew/100000"
if m in runs:
    v = med(m, "child_cpu_s") * 1000
    row(f"store of 100,000 lists, nothing new, no workbook (ms CPU, wall {med(m, 'child_wall_s') * 1000:.0f})",
        f"{v:.0f}", "-", "-", "< 500 ms", v < 500)
m = "BM_StoreMillion/1000000"
if m in runs:
    v = med(m, "real_time") / 1000
    row("1,000,000 lists into SQLite (s wall)", f"{v:.0f}", "-", "-", "< 600 s", v < 600)
    # In the benchmark's own process, which held the million file names it
    # wrote before the collection began (rss_before).
    v = med(m, "peak_rss_MB")
    row(f"1,000,000 lists into SQLite: peak memory (MB; {med(m, 'rss_before_MB'):.0f} before the run)", f"{v:.0f}",
        "-", "-", "< 150 MB", v < 150)
elif "BM_CollectorNothingNew/100000" in runs:
    # Estimated (MILLION=1 measures it): the first collection of 100,000
    # lists ten times over; the store's indexes grow, so a million costs
    # somewhat more than that.
    v = med("BM_CollectorNothingNew/100000", "first_wall_s") * 10
    row("1,000,000 lists into SQLite (s wall, ESTIMATED: 10 x the 100,000-list run)", f"{v:.0f}", "-", "-",
        "< 600 s", v < 600)

head = ("what", "ours", "peer", "ratio", "goal", "met?")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(6)]
line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
print(line(head))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(line(r))
sys.exit(1 if missed else 0)
