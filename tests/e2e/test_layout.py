"""The full-screen layout on several screen sizes: the start message closed once each way,
then the start window at (0, 0) over the screen (held to the tracking limits), frameless,
layered, topmost and in the foreground, with the picture control's hidden host window at
the centre of the screen."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

check = h.check

START_WINDOW = 0x52010001
PICTURE_UNIT = 0x16013DC2
SKIN_UNIT = 0x16013DC1

# screen size, how the start message is closed, where the 64 x 64 picture control lands
CASES = [
    ((1920, 1080), "ok", (928, 508)),
    ((1366, 768), "enter", (651, 352)),
    ((1365, 767), "esc", (650, 351)),
    ((1280, 1024), "close", (608, 480)),
]


def one_size(args, size, way, place):
    w, hgt = size
    with h.Session(args, size, "layout-%dx%d" % size) as s:
        screen = s.driver("screen")
        check([screen["width"], screen["height"]] == [w, hgt], "Wine sees a %dx%d screen" % size)
        run = s.launch()
        box = s.wait_box(run.pid, 60)["box"]
        check(box["text"] == h.START_CAPTION, "the start message shows first")
        s.driver("press-box", run.pid, way)
        s.driver("wait-gone", run.pid, "#32770", 30000)
        shown = s.wait_window(run.pid, 60)

        listing = s.windows(run.pid)
        win = h.start_window(listing)
        check(win is not None and win["hwnd"] == shown["hwnd"],
              "the start window shows after the box is closed with %s" % way)
        rect = h.expected_window_rect(screen)
        check(win["rect"] == rect, "window rect %r for taskbar answer %r (got %r)"
              % (rect, [screen["taskbar"], screen["edge"], screen["bar"]], win["rect"]))
        check(win["client"] == [rect[2] - rect[0], rect[3] - rect[1]], "client area is the whole window (no frame)")
        check(win["style"] == h.START_WINDOW_STYLE,
              "style 0x%08X (got 0x%08X)" % (h.START_WINDOW_STYLE, win["style"]))
        ex = win["exstyle"]
        check(ex & h.WS_EX_LAYERED and ex & h.WS_EX_TOPMOST, "layered and topmost (exstyle 0x%08X)" % ex)
        check(not ex & (h.WS_EX_TOOLWINDOW | 0x20), "neither a tool window nor click-through as a whole")
        check(win["owner"] == "0x0" and win["text"] == "", "no owner and an empty title: a task-bar button")
        check(listing["foreground"] == win["hwnd"], "the start window is the foreground window")

        children = {c["class"]: c for c in win["children"]}
        pic = children.get("PictureEx")
        check(pic is not None and not pic["visible"], "the picture control's host window exists, hidden")
        x, y = place
        check(pic["rect"] == [x, y, x + 64, y + 64],
              "picture control at (%d, %d), 64 x 64 (got %r)" % (x, y, pic["rect"]))
        check(pic["id"] == 110 and pic["form_id"] == START_WINDOW and pic["unit_id"] == PICTURE_UNIT,
              "picture host carries id 110 and its window and unit numbers")
        skin = children.get("WindowEx")
        check(skin is not None and not skin["visible"] and skin["rect"] == [0, 0, 48, 48] and skin["id"] == 100
              and skin["unit_id"] == SKIN_UNIT, "the window-skin control's host window stays hidden at (0, 0), 48 x 48")

        s.driver("close", run.pid, "wmclose")
        code, _ = run.wait_exit(30)
        check(code == 0, "closing the window ends the program with exit code 0")


def body(args):
    for size, way, place in CASES:
        print("--- %dx%d, box closed with %s" % (size + (way,)), flush=True)
        one_size(args, size, way, place)


if __name__ == "__main__":
    h.main(body)
