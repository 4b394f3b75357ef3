"""The screen's size changed while the start message shows (in Wine's virtual desktop,
which accepts a change of its size): once the box is closed, the start window and the
crosshair are laid out on the new size, width and height alike, not on the size the
program started with."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

check = h.check
START = (1366, 768)
NEW = (800, 600)


def body(args):
    with h.Session(args, START, "screen-change") as s:
        pid = h.start_in_virtual_desktop(s, args.program, START)
        box = s.wait_box(pid, 60)["box"]
        check(box["text"] == h.START_CAPTION, "the start message shows")
        before = s.driver("screen")
        check([before["width"], before["height"]] == list(START), "the desktop starts at %dx%d (%r)" % (START + (before,)))

        changed = s.driver("display", str(NEW[0]), str(NEW[1]))
        check([changed["width"], changed["height"]] == list(NEW), "the screen is now %dx%d (%r)" % (NEW + (changed,)))
        # The task bar follows the new bottom edge.
        screen = h.poll(lambda: (lambda sc: sc if sc["bar"][3] == NEW[1] or not sc["taskbar"] else None)(s.driver("screen")),
                        30, 0.2, "the task bar at the new bottom edge")

        s.driver("press-box", pid, "ok")
        s.driver("wait-gone", pid, "#32770", 30000)
        shown = s.wait_window(pid, 60)
        win = h.start_window(s.windows(pid))
        check(win is not None and win["hwnd"] == shown["hwnd"], "the start window shows")
        rect = h.expected_window_rect(screen)
        check(rect[2] <= NEW[0] and rect[3] <= NEW[1], "the expected place lies on the new screen (%r)" % rect)
        check(win["rect"] == rect, "window %r on the new screen %r (got %r)" % (rect, screen, win["rect"]))
        pic = {c["class"]: c for c in win["children"]}.get("PictureEx")
        x, y = 368, 268  # (800 / 2.0 - 32.0, 600 / 2.0 - 32.0)
        check(pic is not None and pic["rect"] == [x, y, x + 64, y + 64],
              "the crosshair at the centre of the new screen (%d, %d) (got %r)" % (x, y, pic and pic["rect"]))

        ended = s.driver("close", pid, "wmclose", 30000)
        check(ended.get("exit") == 0, "the program ends with exit code 0 (%r)" % ended)


if __name__ == "__main__":
    h.main(body)
