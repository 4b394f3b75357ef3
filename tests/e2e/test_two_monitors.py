"""Two monitors: a primary of 1366 x 768 and a larger second one of 1920 x 1080, so that
the desktop spanning both (the virtual screen) is larger than the primary screen. The
screen commands give the primary's size (the Win32 case, run in this session), and the
program covers the primary alone, with the crosshair at the primary's centre."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

check = h.check

PRIMARY = (1366, 768)
SECOND = (1920, 1080)
# Xvfb lays its Xinerama heads over each other from (0, 0): the X screen is the larger one.
X_SCREEN = SECOND
PLACE = (651, 352)  # (1366 / 2.0 - 32.0, 768 / 2.0 - 32.0)
WIN32_CASE = "ScreenCommands.GiveThePrimaryMonitorBesideALargerOne"


def check_premise(s):
    """What Wine tells a program: two monitors, the primary at (0, 0) with its own size,
    and a virtual screen of another size. Without that the test could not fail."""
    seen = s.driver("monitors")
    print("monitors:", seen, flush=True)
    primaries = [m for m in seen["monitors"] if m["primary"]]
    check(seen["count"] == 2 and len(seen["monitors"]) == 2, "Wine sees 2 monitors (%r)" % seen)
    check(len(primaries) == 1 and primaries[0]["rect"] == [0, 0, PRIMARY[0], PRIMARY[1]],
          "the primary monitor is (0, 0) to %r (%r)" % (PRIMARY, primaries))
    check(seen["screen"] == list(PRIMARY), "the system's primary screen is %dx%d" % PRIMARY)
    check(seen["virtual"] == [0, 0, SECOND[0], SECOND[1]] and seen["virtual"][2:] != list(PRIMARY),
          "the virtual screen is %dx%d, not the primary's size (%r)" % (SECOND + (seen["virtual"],)))
    return primaries[0]


def run_win32_case(s):
    r = s.wine(s.args.win_tests, "--gtest_filter=" + WIN32_CASE,
               env={"CROSSHAIR_TWO_MONITORS_PRIMARY": "%dx%d" % PRIMARY})
    print(r.stdout, flush=True)
    ran = "[       OK ] " + WIN32_CASE in r.stdout and "[  SKIPPED ]" not in r.stdout
    check(r.returncode == 0 and ran,
          "the Win32 case %s passes here, not skipped (exit %d). Wine said: %s"
          % (WIN32_CASE, r.returncode, h.wine_errors(r.stderr)))


def body(args):
    check(args.win_tests is not None, "the Win32 test program is given (--win-tests)")
    with h.Session(args, X_SCREEN, "two-monitors", monitors=[PRIMARY, SECOND]) as s:
        background = s.screenshot("background.png")
        check((background.width, background.height) == X_SCREEN, "the X screen is %dx%d" % X_SCREEN)
        primary = check_premise(s)
        run_win32_case(s)

        screen = s.driver("screen")
        rect = h.expected_window_rect(dict(screen, width=primary["rect"][2], height=primary["rect"][3]))
        run, _, shown = h.through_start_box(s)
        win = h.start_window(s.windows(run.pid))
        check(win is not None and win["hwnd"] == shown["hwnd"], "the start window shows")
        check(win["rect"] == rect,
              "the window covers the primary alone: %r for taskbar answer %r (got %r)"
              % (rect, [screen["taskbar"], screen["edge"], screen["bar"]], win["rect"]))
        pic = {c["class"]: c for c in win["children"]}.get("PictureEx")
        x, y = PLACE
        check(pic is not None and pic["rect"] == [x, y, x + 64, y + 64],
              "picture control at the primary's centre (%d, %d) (got %r)" % (x, y, pic and pic["rect"]))

        try:
            shot = h.settled_screenshot(s, lambda img: h.crosshair_seen(img, x, y), png="overlay.png")
        except h.TestFailure:
            shot = s.screenshot("overlay.png")
            check(False, "the crosshair shows at the primary's centre (%d, %d); the screen changed at %r"
                  % (x, y, shot.diff_box(background)))
        h.check_crosshair(shot, background, x, y)

        s.driver("close", run.pid, "wmclose")
        code, _ = run.wait_exit(30)
        check(code == 0, "closing the window ends the program with exit code 0")


if __name__ == "__main__":
    h.main(body)
