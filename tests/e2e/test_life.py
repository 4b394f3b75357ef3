"""Start-up and life of the program: the start message comes first, while the start
window exists hidden; once it is closed the window shows; each way of closing the
window ends the program with exit code 0, and Esc with Ctrl or Shift held does not close it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

check = h.check
SIZE = (1365, 767)
IDOK = 1


def check_start_message(s, run):
    answer = s.wait_box(run.pid, 60)
    box, children = answer["box"], answer["children"]
    check(box["text"] == h.START_CAPTION, "box caption is %r (got %r)" % (h.START_CAPTION, box["text"]))
    check(box["text_hex"] == h.START_CAPTION.encode("gbk").hex(), "box caption is GBK text under code page 936")
    texts = [c for c in children if c["class"] == "Static" and c["text"]]
    check(len(texts) == 1 and texts[0]["text"] == h.START_TEXT,
          "box text is the start message (got %r)" % [c["text"] for c in texts])
    check(texts[0]["text_hex"] == h.START_TEXT.encode("gbk").hex(), "box text is GBK text under code page 936")
    buttons = [c for c in children if c["class"] == "Button"]
    check(len(buttons) == 1 and buttons[0]["id"] == IDOK, "one button, OK (got %r)" % [(b["text"], b["id"]) for b in buttons])
    check(not [c for c in children if c.get("has_icon")], "no icon in the box")
    check(box["owner"] == "0x0", "box has no owner")
    check(not box["exstyle"] & h.WS_EX_TOPMOST, "box is not system-modal (not topmost)")

    listing = s.windows(run.pid)
    start = h.start_window(listing)
    check(start is not None, "start window exists while the box shows")
    check(not start["visible"], "start window is hidden while the box shows")
    # Task-modal: the thread's other top-level windows take no input while the box shows.
    check(not start["enabled"], "start window is disabled while the task-modal box shows")
    w, hgt = SIZE
    loaded = [(w - 377) // 2, (hgt - 250) // 2, (w - 377) // 2 + 377, (hgt - 250) // 2 + 250]
    check(start["rect"] == loaded, "start window still has its loaded place %r (got %r)" % (loaded, start["rect"]))
    visible = [x["class"] for x in listing["windows"] if x["visible"]]
    check(visible == ["#32770"], "the box is the only visible window of the program (got %r)" % visible)
    return answer


def open_window(s, run):
    check_start_message(s, run)
    s.driver("press-box", run.pid, "ok")
    window = s.wait_window(run.pid, 60)
    check(window["visible"] and window["rect"][:2] == [0, 0], "start window shows at (0, 0) after the box")
    start = h.start_window(s.windows(run.pid))
    check(start is not None and start["hwnd"] == window["hwnd"], "the shown window is the start window")
    check(start["enabled"], "start window takes input again")
    return window


def close_by_esc_after_click(s, run):
    """As a user does it: click one of the crosshair's pixels, which gives the window the
    keyboard focus, then press Esc."""
    w, hgt = SIZE
    left, top = h.centre(w), h.centre(hgt)
    shot = h.settled_screenshot(s, lambda img: h.crosshair_seen(img, left, top))
    y = top + 10
    x = next(x for x in range(left + 30, left + 34) if h.near(shot.pixel(x, y), h.CROSSHAIR_RED, 12))
    check(True, "a bar of the crosshair at (%d, %d)" % (x, y))
    s.xdotool("mousemove", x, y, "click", 1)
    s.xdotool("key", "Escape")


def close_by_driver(way):
    def close(s, run):
        s.driver("close", run.pid, way)
    return close


def close_by_esc_as_shown(s, run):
    """Esc straight after the window shows: showing it gave it the keyboard focus."""
    answer = s.driver("key", run.pid, "esc", "as-is")
    check(answer["activated"], "the shown window is the foreground window before any click")


def close_by_menu_after_esc_with_modifiers(s, run):
    """Esc with Ctrl or Shift held is no close request. Alt+Space then opens the system
    menu; keys are taken in order, so once the menu shows the Escs before it have been
    handled. Its Close item (mnemonic C) ends the program."""
    for modifier in ("ctrl", "shift"):
        s.driver("key", run.pid, "esc", modifier, "as-is")
    s.driver("key", run.pid, "space", "alt", "as-is")
    s.driver("wait-class", run.pid, "#32768", 10000)
    start = h.start_window(s.windows(run.pid))
    check(run.running() and start is not None and start["visible"], "Esc with Ctrl or Shift held leaves the window open")
    s.driver("key", run.pid, "c", "as-is")


CLOSINGS = [
    ("Esc after a click on the crosshair", close_by_esc_after_click),
    ("Esc as soon as the window shows", close_by_esc_as_shown),
    ("Alt+F4", close_by_driver("altf4")),
    ("Close of the system menu", close_by_driver("sysmenu")),
    ("Close chosen in the system menu, after Esc with Ctrl and with Shift", close_by_menu_after_esc_with_modifiers),
]


def body(args):
    with h.Session(args, SIZE, "life") as s:
        for name, close in CLOSINGS:
            print("--- closing with", name, flush=True)
            run = s.launch()
            open_window(s, run)
            close(s, run)
            code, unsigned = run.wait_exit(30)
            check(code == 0 and unsigned == 0, "%s ends the program with exit code 0 (got %d)" % (name, code))


if __name__ == "__main__":
    h.main(body)
