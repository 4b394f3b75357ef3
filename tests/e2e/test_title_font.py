"""The window-skin control creates its title font at start-up. With the test prefix's
font replacements the family "宋体" exists, the font is made without a word and the
start message is the first box; in a prefix without them no family of the font's chain
exists, and the start-up shows "字体族创建失败" before it goes on to the start message."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

check = h.check
SIZE = (1365, 767)
FONT_FAILURE = "字体族创建失败"


def box_texts(answer):
    return [c["text"] for c in answer["children"] if c["class"] == "Static" and c["text"]]


def start_and_close(s, run, after=None):
    """Through the start message to the shown window, then Alt+F4; the program ends with 0."""
    # A box just pressed may still be up for a moment: wait for one that is not it.
    answer = h.poll(lambda: (lambda a: a if a["box"]["hwnd"] != after else None)(s.wait_box(run.pid, 60)), 60,
                    what="the next message box")
    check(answer["box"]["text"] == h.START_CAPTION and box_texts(answer) == [h.START_TEXT],
          "the start message is the next box (got %r, %r)" % (answer["box"]["text"], box_texts(answer)))
    s.driver("press-box", run.pid, "ok")
    window = s.wait_window(run.pid, 60)
    check(window["visible"], "the start window shows")
    s.driver("close", run.pid, "altf4")
    code, _ = run.wait_exit(30)
    check(code == 0, "the program ends with exit code 0 (got %d)" % code)


def body(args):
    with h.Session(args, SIZE, "title_font") as s:
        print("--- with the font replacements", flush=True)
        start_and_close(s, s.launch())

        print("--- without them", flush=True)
        h.remove_font_replacements(s)
        run = s.launch()
        answer = s.wait_box(run.pid, 60)
        check(box_texts(answer) == [FONT_FAILURE],
              "the first box says %r (got %r, caption %r)" % (FONT_FAILURE, box_texts(answer), answer["box"]["text"]))
        listing = s.windows(run.pid)
        start = h.start_window(listing)
        check(start is None or not start["visible"], "the start window is not shown while the box is up")
        s.driver("press-box", run.pid, "ok")
        # The font has no family, and the start-up goes on.
        start_and_close(s, run, after=answer["box"]["hwnd"])


if __name__ == "__main__":
    h.main(body)
