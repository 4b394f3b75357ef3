"""In Wine's virtual desktop, with its task bar along the bottom edge: the window stays
within the tracking limits (no higher than the bar's top edge + 2), becomes the foreground
window, and has a task-bar button of its own. (Wine 8's task bar draws its window buttons
without icons, so the icon itself cannot be seen there.)"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

check = h.check
SIZE = (1366, 768)


def body(args):
    with h.Session(args, SIZE, "taskbar") as s:
        pid = h.start_in_virtual_desktop(s, args.program, SIZE)
        box = s.wait_box(pid, 60)["box"]
        check(box["text"] == h.START_CAPTION, "the start message shows in the virtual desktop")

        screen = s.driver("screen")
        check(screen["taskbar"] and screen["edge"] == 3,
              "Wine answers a task bar along the bottom edge (%r)" % screen)
        s.driver("press-box", pid, "ok")
        s.driver("wait-gone", pid, "#32770", 30000)
        shown = s.wait_window(pid, 60)

        listing = s.windows(pid)
        win = h.start_window(listing)
        check(win is not None and win["hwnd"] == shown["hwnd"], "the start window shows")
        rect = h.expected_window_rect(screen)
        bar_top = screen["bar"][1]
        check(win["rect"] == rect and win["rect"][3] <= bar_top + 2,
              "window %r: as wide as the screen, no higher than the bar's top edge %d + 2 (got %r)"
              % (rect, bar_top, win["rect"]))
        check(win["exstyle"] & h.WS_EX_TOPMOST, "topmost")
        check(listing["foreground"] == win["hwnd"], "the start window is the foreground window")

        # Wine's task bar brings its buttons up to date when the active window changes; the
        # program activates its window while it is still hidden, so switch away and back,
        # as a user would, before looking for the button.
        s.driver("activate", pid)
        hwnd = int(win["hwnd"], 16)

        def button():
            tray = s.driver("tray")
            mine = [b for b in tray["buttons"] if b["id"] & 0xFFFFFFFF == hwnd and b["visible"]]
            return (tray, mine[0]) if mine else None

        tray, mine = h.poll(button, 30, 0.2, "the window's task-bar button")
        # The program's hidden owner window and its other windows have no button: only the
        # start window stands in the task bar, under its own title.
        ours = {int(w["hwnd"], 16) for w in s.windows(pid)["windows"]}
        buttons = [b["id"] & 0xFFFFFFFF for b in tray["buttons"] if b["visible"] and b["id"] & 0xFFFFFFFF in ours]
        check(buttons == [hwnd], "the task bar has one button of the program, the start window's (got %r, want %r)"
              % ([hex(b) for b in buttons], hex(hwnd)))
        check(mine["text"] == win["text"], "the button shows the window's title %r (got %r)" % (win["text"], mine["text"]))
        l, t, r, b = mine["rect"]
        check(tray["tray"]["rect"][1] <= t and b <= tray["tray"]["rect"][3], "the button lies in the task bar")
        shot = h.settled_screenshot(s, lambda img: True, png="desktop.png")
        colours = {shot.pixel(x, y) for x in range(l, r) for y in range(t, b)}
        check(len(colours) > 2, "the button is drawn on the screen (frame, face and more)")

        ended = s.driver("close", pid, "sysmenu", 30000)
        check(ended.get("exit") == 0, "Close of the system menu ends the program with exit code 0 (%r)" % ended)


if __name__ == "__main__":
    h.main(body)
