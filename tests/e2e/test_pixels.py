"""What the composed screen shows over a known background: the red crosshair inside the
64 x 64 square at the centre and nothing else changed; clicks on transparent pixels reach
the window below, clicks on a bar do not."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

check = h.check

SIZES = [(1920, 1080), (1365, 767), (1280, 1024)]


def marker_click(s, before, tries=5):
    """Clicks where only our window lies until that click has reached it.

    A click on a bar activates the overlay, and Wine (with XInput2) then confines the
    pointer to a full-screen foreground window, as it does for a game: no later click
    would leave it. A user ends that by switching to another application: the keyboard
    focus moves from the overlay to our window, and Wine lets the pointer go. Wine
    activates the overlay in its own time after the click, so the marker may still be
    caught: then we switch and click again."""
    for _ in range(tries):
        s.xwin.focus()
        s.xdotool("mousemove", 3, 3, "click", 1)
        try:
            h.poll(lambda: any(c[:2] == (3, 3) for c in s.xwin.clicks_so_far()[before:]), 3,
                   what="the marker click")
            return
        except h.TestFailure:
            pass
    raise h.TestFailure("no marker click reached our window in %d tries" % tries)


def check_clicks(s, left, top):
    """Our X window under everything records the clicks that reach it. X delivers events
    in order, so once a later click has arrived an earlier one would have too."""
    targets = [
        ("a transparent pixel far from the square", (7, 7), True),
        ("the open centre", (left + 31, top + 31), True),
        ("a transparent corner of the square", (left + 2, top + 2), True),
        ("the upper arm", (left + 31, top + 10), False),
        ("the left arm", (left + 10, top + 31), False),
    ]
    for name, (x, y), passes in targets:
        # The focus as the X server starts with it, so that the switch away after the
        # click is one that Wine sees.
        s.xwin.focus(s.xwin.POINTER_ROOT)
        before = len(s.xwin.clicks_so_far())
        s.xdotool("mousemove", x, y, "click", 1)
        marker_click(s, before)
        got = [c[:2] for c in s.xwin.clicks_so_far()[before:]]
        reached = (x, y) in got
        if passes:
            check(reached, "a click on %s at (%d, %d) reaches the window below" % (name, x, y))
        else:
            check(not reached, "a click on %s at (%d, %d) stays with the overlay" % (name, x, y))


def one_size(args, size):
    w, hgt = size
    left, top = h.centre(w), h.centre(hgt)
    with h.Session(args, size, "pixels-%dx%d" % size) as s:
        background = s.screenshot("background.png")
        run = s.launch()
        box = s.wait_box(run.pid, 60)["box"]
        bl, bt, br, bb = box["rect"]
        during = h.settled_screenshot(s, lambda img: img.diff_box(background) is not None, png="start-message.png")
        changed = during.diff_box(background)
        check(bl <= changed[0] and bt <= changed[1] and changed[2] < br and changed[3] < bb,
              "while the start message shows, only its box %r is seen (changed: %r)" % (box["rect"], changed))
        s.driver("press-box", run.pid, "ok")
        s.wait_window(run.pid, 60)
        shot = h.settled_screenshot(s, lambda img: h.crosshair_seen(img, left, top) and
                                    img.pixel(w // 2, 10) == background.pixel(w // 2, 10),
                                    png="overlay.png")
        h.check_crosshair(shot, background, left, top)
        check_clicks(s, left, top)
        # The clicks changed nothing that is seen.
        after = s.screenshot()
        check(after.rgb == shot.rgb, "the screen is unchanged after the clicks")
        s.driver("close", run.pid, "sysmenu")
        code, _ = run.wait_exit(30)
        check(code == 0, "exit code 0")


def body(args):
    for size in SIZES:
        print("--- %dx%d" % size, flush=True)
        one_size(args, size)


if __name__ == "__main__":
    h.main(body)
