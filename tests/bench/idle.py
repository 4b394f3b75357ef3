"""Benchmark, not a test: what the overlay costs while it sits still, beside a baseline,
on a 1920 x 1080 screen of its own (Xvfb, xcompmgr, Wine).

    python3 idle.py --program crosshair.exe --baseline bench_baseline.exe \
        --composite bench_composite.exe --driver driver.exe --work DIR [--seconds 10]

Each program is started with the pointer in a corner and brought to rest (the overlay's
start message answered, its window shown, its memory steady). Its anonymous memory is
read, and the context switches of all its threads, as Linux counts them for the Wine
process, are counted over --seconds with the pointer resting at each place of RESTING in
turn. On the crosshair's bars the window holds the pointer and watches for its leave,
which Wine does by polling; everywhere else the pointer passes through.
bench_composite.exe times one full composite and push of a 1920 x 1080 scene beside a
memset of the same bytes. One table is printed, with ratios to the baseline.
"""

import argparse
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness as h

SIZE = (1920, 1080)
# Where the pointer rests while the program idles. The crosshair's 64-pixel square lands
# at (S / 2 - 32) truncated; its centre is open, and column 31 of row 10 lies on its
# upper arm. Nothing of the baseline is seen anywhere.
SQUARE = (int(SIZE[0] / 2.0 - 32.0), int(SIZE[1] / 2.0 - 32.0))
RESTING = [
    ("in a corner", (10, 10)),
    ("at the centre, in the cross's gap", (SIZE[0] // 2, SIZE[1] // 2)),
    ("on the cross's upper arm", (SQUARE[0] + 31, SQUARE[1] + 10)),
]
SCENE_BYTES = SIZE[0] * SIZE[1] * 4
MB = 1024.0 * 1024.0


def linux_pid(exe, timeout=30):
    """The Linux process that runs this Windows executable: Wine's loader gives it the
    executable's Windows path as its first command-line word."""
    wanted = h.windows_path(exe).lower().encode()

    def probe():
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % name, "rb") as f:
                    argv = f.read().lower().replace(b"/", b"\\").split(b"\0")
            except OSError:
                continue
            # Its first word: the driver that launched it names it too, as an argument.
            if argv and argv[0].endswith(wanted.split(b":", 1)[1]):
                return int(name)
        return None

    return h.poll(probe, timeout, 0.1, "the Linux process of %s" % exe)


def status_field(path, field):
    with open(path) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def anon_bytes(pid):
    return status_field("/proc/%d/status" % pid, "RssAnon") * 1024


def switches(pid):
    """Context switches so far, per thread."""
    out = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        path = "/proc/%d/task/%s/status" % (pid, tid)
        try:
            out[tid] = status_field(path, "voluntary_ctxt_switches") + status_field(path, "nonvoluntary_ctxt_switches")
        except OSError:
            pass
    return out


def settle(pid, timeout=60):
    """Waits until the anonymous memory has stayed the same for one second."""
    state = {"value": None, "since": time.monotonic()}

    def probe():
        now, value = time.monotonic(), anon_bytes(pid)
        if value != state["value"]:
            state["value"], state["since"] = value, now
            return None
        return value if now - state["since"] >= 1.0 else None

    return h.poll(probe, timeout, 0.1, "the memory of process %d to settle" % pid)


def watch(pid, seconds):
    before = switches(pid)
    end = time.monotonic() + seconds
    while time.monotonic() < end:  # the measured interval itself
        time.sleep(min(0.5, max(0.0, end - time.monotonic())))
    after = switches(pid)
    count = sum(after[t] - before.get(t, 0) for t in after)
    return count, anon_bytes(pid), len(after)


def measure(session, exe, answer_box, seconds):
    """Its anonymous bytes and threads at rest, and its context switches with the pointer at
    each place of RESTING."""
    session.xdotool("mousemove", *RESTING[0][1])
    run = session.launch(exe)
    if answer_box:
        session.wait_box(run.pid, 60)
        session.driver("press-box", run.pid, "ok")
    session.wait_window(run.pid, 60)
    pid = linux_pid(exe)
    print("bench: %s runs as Linux process %d; waiting for its memory to settle" % (os.path.basename(exe), pid),
          flush=True)
    settle(pid)
    result = {"switches": []}
    for _, place in RESTING:
        session.xdotool("mousemove", *place)
        time.sleep(1.0)  # the move itself and what answers it are not idle
        count, anon, threads = watch(pid, seconds)
        result.setdefault("anon", anon)
        result.setdefault("threads", threads)
        result["switches"].append(count)
    session.driver("close", run.pid, "altf4")
    run.wait_exit(30)
    return result


def composite_times(session, exe, rounds):
    out = session.wine(exe, str(rounds)).stdout
    found = {}
    for key, pattern in (("push", r"full composite \+ push: ([\d.]+) ms"),
                         ("compose", r"full composite without the layered push: ([\d.]+) ms"),
                         ("memset", r"memset of the same bytes: ([\d.]+) ms")):
        m = re.search(pattern, out)
        if not m:
            raise h.TestFailure("bench_composite gave no %s time:\n%s" % (key, out))
        found[key] = float(m.group(1))
    return found


def main():
    p = argparse.ArgumentParser()
    for name in ("program", "baseline", "composite", "driver", "work"):
        p.add_argument("--" + name, required=True)
    p.add_argument("--template", default=None)
    p.add_argument("--seconds", type=float, default=10.0)
    p.add_argument("--rounds", type=int, default=50)
    p.add_argument("--label", default="")
    args = p.parse_args()

    with h.Session(args, SIZE, "bench") as s:
        print("bench: Xvfb :%d at %dx%d with xcompmgr; %s" % (s.display, SIZE[0], SIZE[1], args.label), flush=True)
        base = measure(s, args.baseline, False, args.seconds)
        prog = measure(s, args.program, True, args.seconds)
        times = composite_times(s, args.composite, args.rounds)

    bound = base["anon"] + SCENE_BYTES + 4 * MB

    def ratio(a, b):
        return "-" if b == 0 else "%.2f" % (a / b)

    rows = [
        ("idle context switches in %gs, pointer %s" % (args.seconds, where),
         "%d" % o, "%d" % b, ratio(o, b))
        for (where, _), o, b in zip(RESTING, prog["switches"], base["switches"])
    ] + [
        ("threads", "%d" % prog["threads"], "%d" % base["threads"], ratio(prog["threads"], base["threads"])),
        ("anonymous memory (RssAnon), MB", "%.1f" % (prog["anon"] / MB), "%.1f" % (base["anon"] / MB),
         ratio(prog["anon"], base["anon"])),
        ("  over baseline, in 1920x1080 scenes", "%.2f" % ((prog["anon"] - base["anon"]) / SCENE_BYTES), "0", "-"),
        ("full composite + push, ms (baseline: memset of %d bytes)" % SCENE_BYTES, "%.2f" % times["push"],
         "%.2f" % times["memset"], "%.1f" % (times["push"] / times["memset"])),
        ("full composite without the push, ms", "%.2f" % times["compose"], "%.2f" % times["memset"],
         "%.1f" % (times["compose"] / times["memset"])),
    ]
    widths = [max(len(r[i]) for r in rows + [("measure", "overlay", "baseline", "ratio")]) for i in range(4)]
    fmt = "| %%-%ds | %%%ds | %%%ds | %%%ds |" % tuple(widths)
    print()
    print(fmt % ("measure", "overlay", "baseline", "ratio"))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(fmt % r)
    print()
    verdict = "within" if prog["anon"] <= bound else "ABOVE"
    print("anonymous memory %.1f MB is %s baseline + one scene + 4 MB = %.1f MB"
          % (prog["anon"] / MB, verdict, bound / MB))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except h.TestFailure as e:
        print("bench: FAILED:", e, flush=True)
        sys.exit(1)
