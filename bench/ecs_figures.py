#!/usr/bin/env python3
"""The ECS figures: each hot path beside its limit, over several processes.

    bench/ecs_figures.py [BENCH] [--processes N] [--repetitions R] [--core C]

BENCH is a velmorane_bench binary (default build-rel/bench/velmorane_bench).
Each process runs the ECS benchmarks R times, interleaved in random order so
that a slow minute falls on all of them alike, and reports their medians. A
ratio is taken within one process. The table gives, over the processes, the
median and the range of each figure and compares the median with its goal.

On a shared or virtual machine one binary's figures can differ by half from
one process to the next: run several processes, pinned to one core.
"""
import argparse
import json
import shutil
import statistics
import subprocess
import sys

# (what, benchmark, limit or None, goal, unit): a ratio where a limit is named.
GOALS = [
    ("walk of 1 component", "BM_EcsIterate1Component2048", "BM_EcsPlainLoop1Component2048", 1.2, "x"),
    ("walk of 2 components", "BM_EcsIterate2Components2048", "BM_EcsPlainLoop2Components2048", 1.2, "x"),
    ("walk of 3 components", "BM_EcsIterate3Components2048", "BM_EcsPlainLoop3Components2048", 1.2, "x"),
    ("64 query systems over 2048", "BM_EcsFrame64EmptyLoopSystems2048", "BM_EcsFrame64PlainLoops2048", 1.3, "x"),
    ("move through the queue and flush", "BM_EcsFlush128QueuedMoves", None, 40.0, "ns"),
    ("move through the queue, typed", "BM_EcsFlush128QueuedMovesTyped", None, 40.0, "ns"),
    ("direct archetype move", "BM_EcsMove128AndBack", None, 20.0, "ns"),
    ("destroy against create", "BM_EcsWorldDestroy2048", "BM_EcsWorldCreate2048", 2.0, "x"),
]
# Exactly the benchmarks the goals name, and nothing else.
FILTER = "^(%s)$" % "|".join(sorted({n for _, name, limit, _, _ in GOALS for n in (name, limit) if n}))


def one_process(bench, repetitions, core):
    command = [bench, "--benchmark_filter=" + FILTER, "--benchmark_repetitions=%d" % repetitions,
               "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true",
               "--benchmark_format=json"]
    if core is not None and shutil.which("taskset"):
        command = ["taskset", "-c", str(core)] + command
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    figures = {}
    # The median of the repetitions; one repetition has no aggregates.
    wanted = "median" if repetitions > 1 else None
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != wanted:
            continue
        counters = [k for k in b if k.startswith("per_") and k != "per_family_instance_index"]
        if counters:
            figures[b["run_name"]] = b[counters[0]] * 1e9  # seconds per entity -> ns
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench", nargs="?", default="build-rel/bench/velmorane_bench")
    parser.add_argument("--processes", type=int, default=3)
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--core", type=int, default=None, help="pin every process to this core")
    parser.add_argument("--each", action="store_true", help="also print every process's figure")
    args = parser.parse_args()

    runs = []
    for i in range(args.processes):
        runs.append(one_process(args.bench, args.repetitions, args.core))
        print("process %d of %d done" % (i + 1, args.processes), file=sys.stderr)

    print("%-34s %10s %22s %8s  %s" % ("", "median", "range", "goal", ""))
    missed = 0
    for what, name, limit, goal, unit in GOALS:
        if limit is None:
            values = [r[name] for r in runs if name in r]
        else:
            values = [r[name] / r[limit] for r in runs if name in r and limit in r]
        if not values:
            print("%-34s %10s" % (what, "not run"))
            continue
        median = statistics.median(values)
        met = median <= goal
        missed += 0 if met else 1
        spread = "%.2f-%.2f" % (min(values), max(values))
        print("%-34s %9.2f%-2s %20s%-2s %6.1f%-2s %s" %
              (what, median, unit, spread, unit, goal, unit, "met" if met else "NOT MET"))
        if args.each:
            print("%-34s %s" % ("", " ".join("%.2f" % v for v in values)))
    # The limits themselves, with no goal: where they are slow the machine
    # was busy in that process (the ratios above are then less to be trusted).
    for name in ("BM_EcsPlainLoop1Component2048", "BM_EcsFrame64PlainLoops2048"):
        values = [r[name] for r in runs if name in r]
        if values:
            print("%-34s %9.2fns %17.2f-%.2fns   (reference)" %
                  (name[3:], statistics.median(values), min(values), max(values)))
            if args.each:
                print("%-34s %s" % ("", " ".join("%.3f" % v for v in values)))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
