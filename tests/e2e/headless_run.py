"""One run of the program on a screen of its own, as a user would go through it: answer
the start message, wait for the crosshair, take a screenshot, close the program with Esc.

    python3 headless_run.py --program crosshair.exe --driver driver.exe --work DIR --screenshot PNG
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

SIZE = (1365, 767)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--driver", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--screenshot", required=True)
    p.add_argument("--template", default=None)
    args = p.parse_args()
    left, top = h.centre(SIZE[0]), h.centre(SIZE[1])
    code = None
    try:
        with h.Session(args, SIZE, "run") as s:
            print("run: Xvfb :%d at %dx%d with xcompmgr" % ((s.display,) + SIZE), flush=True)
            run = s.launch()
            box = s.wait_box(run.pid, 60)["box"]
            print("run: start message %r shown; answering OK" % box["text"], flush=True)
            s.driver("press-box", run.pid, "ok")
            s.wait_window(run.pid, 60)
            print("run: window shown; waiting for the crosshair", flush=True)
            try:
                shot = h.settled_screenshot(
                    s, lambda img: h.crosshair_seen(img, left, top), timeout=20)
            except h.TestFailure:
                print("run: no crosshair seen at (%d, %d); saving the screen as it is" % (left, top), flush=True)
                shot = s.screenshot()
            shot.save_png(args.screenshot)
            print("run: screenshot saved to %s" % os.path.abspath(args.screenshot), flush=True)
            s.driver("key", run.pid, "esc")
            try:
                code = run.wait_exit(10)
            except h.TestFailure:
                print("run: Esc did not close it; trying Alt+F4", flush=True)
                s.driver("close", run.pid, "altf4")
                code = run.wait_exit(20)
    except h.TestFailure as e:
        print("run: FAILED:", e, flush=True)
    finally:
        shutil.rmtree(os.path.join(args.work, "run"), ignore_errors=True)
    if code is None:
        print("run: the program did not end normally")
        return 1
    print("run: exit code %d (0x%08X)" % (code[0], code[1]))
    return 0 if code[0] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
