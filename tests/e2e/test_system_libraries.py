"""Every library the program and its kit load comes from the system directory.

With DLLs of the same names planted beside a copy of the program, and Wine told to look
in a program's folder first for the ones Windows does not always take from the system
directory (WINEDLLOVERRIDES name=n,b, native first, as Windows searches for such a
library), the program runs as before: the start message, the window with the crosshair
drawn (GDI+ and AlphaBlend at work), exit code 0; and no planted DLL has been loaded.
The probe DLL leaves "<its file>.loaded" beside whichever copy of it is loaded.

When GDI+ cannot be had from the system directory (Wine's disabled, or the system
directory's copy replaced by a file that does not load or by a DLL without the GDI+
functions), the kit goes without it: the program neither crashes nor takes gdiplus.dll
from its own folder; it reports the font it cannot make, shows the start message and an
empty window, and still ends with exit code 0."""

import os
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h

check = h.check
SIZE = (1365, 767)
FONT_FAILURE = "字体族创建失败"

# Planted beside the program, and why each would be taken.
PLANTED = [
    "gdiplus.dll",   # the kit's drawing, bound at run time
    "msimg32.dll",   # AlphaBlend, with which the kit composes
    "oleaut32.dll",  # imported by Wine's gdiplus.dll, not by the program: the library's own imports
    "user32.dll",    # the declared functions' library (always the system's: a known DLL)
]
# Native first for all but user32: the program imports user32, which Windows always takes
# from the system directory, while Wine would take the planted one for that import.
NATIVE_FIRST = "gdiplus,msimg32,oleaut32=n,b"


def is_64_bit(path):
    with open(path, "rb") as f:
        head = f.read(4096)
    pe, = struct.unpack_from("<I", head, 0x3C)
    machine, = struct.unpack_from("<H", head, pe + 4)
    return machine == 0x8664


def system_directory(s):
    """The program's system directory in the session's prefix: a 32-bit program's
    system32 is the prefix's syswow64."""
    windows = os.path.join(s.prefix, "drive_c", "windows")
    wow = os.path.join(windows, "syswow64")
    if not is_64_bit(s.args.program) and os.path.isdir(wow):
        return wow
    return os.path.join(windows, "system32")


def box_text(answer):
    return [c["text"] for c in answer["children"] if c["class"] == "Static" and c["text"]]


def next_box(s, pid, after_hwnd, timeout=60):
    """The process's next message box: one other than the box `after_hwnd`, which may
    still be going away."""
    def probe():
        answer = s.driver("wait-box", pid, 5000, may_fail=True)
        return answer if "box" in answer and answer["box"]["hwnd"] != after_hwnd else None
    return h.poll(probe, timeout, 0.1, "the next message box")


def planted_beside(s, args, background):
    folder = os.path.join(s.work, "beside")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    program = os.path.join(folder, os.path.basename(args.program))
    shutil.copyfile(args.program, program)
    for name in PLANTED:
        shutil.copyfile(args.probe_dll, os.path.join(folder, name))

    def loaded():
        return [name for name in PLANTED if os.path.exists(os.path.join(folder, name + ".loaded"))]

    w, hgt = SIZE
    left, top = h.centre(w), h.centre(hgt)
    run = s.launch(program, dll_overrides=NATIVE_FIRST)
    try:
        answer = s.wait_box(run.pid, 60)
        check(answer["box"]["text"] == h.START_CAPTION and box_text(answer) == [h.START_TEXT],
              "the first box is the start message (got %r %r)" % (answer["box"]["text"], box_text(answer)))
        s.driver("press-box", run.pid, "ok")
        s.wait_window(run.pid, 60)
        shot = h.settled_screenshot(s, lambda img: h.crosshair_seen(img, left, top), png="planted.png")
        changed = shot.diff_box(background)
        check(changed[0] >= left and changed[1] >= top and changed[2] <= left + 63 and changed[3] <= top + 63,
              "the crosshair is drawn at the centre and nothing else is (changed: %r)" % (changed,))
        s.driver("close", run.pid, "altf4")
        code, _ = run.wait_exit(30)
        check(code == 0, "exit code 0 (got %d)" % code)
    except h.TestFailure as e:
        raise h.TestFailure("%s; planted DLLs loaded by then: %s" % (e, loaded() or "none"))
    check(not loaded(), "no planted DLL was loaded (loaded: %r)" % loaded())
    return program


def without_gdiplus(s, args, background, what, overrides, system_gdiplus=None, program=None):
    """A run in which GDI+ cannot be had from the system directory. `system_gdiplus`
    replaces the system directory's gdiplus.dll: "probe" by the probe DLL, which has
    none of the GDI+ functions; "broken" by a file that is no DLL at all. `program` is
    the copy to run (the one with DLLs planted beside it, or the build's own)."""
    print("---", what, flush=True)
    program = program or args.program
    beside = os.path.join(os.path.dirname(os.path.abspath(program)), "gdiplus.dll.loaded")
    system_marker = None
    if system_gdiplus:
        target = os.path.join(system_directory(s), "gdiplus.dll")
        # The prefix's files are hard links to the template's: replace, never write through.
        os.remove(target)
        if system_gdiplus == "probe":
            shutil.copyfile(args.probe_dll, target)
            system_marker = target + ".loaded"
        else:
            with open(target, "wb") as f:
                f.write(b"not a DLL\r\n")
    run = s.launch(program, dll_overrides=overrides)
    font = s.wait_box(run.pid, 60)
    check(box_text(font) == [FONT_FAILURE],
          "the kit reports that it cannot make a font family (got %r; a gdiplus.dll beside the program loaded: %s)"
          % (box_text(font), os.path.exists(beside)))
    s.driver("press-box", run.pid, "ok")
    start = next_box(s, run.pid, font["box"]["hwnd"])
    check(box_text(start) == [h.START_TEXT], "then the start message (got %r)" % box_text(start))
    s.driver("press-box", run.pid, "ok")
    window = s.wait_window(run.pid, 60)
    check(window["rect"][:2] == [0, 0], "the window shows at (0, 0)")
    shot = h.settled_screenshot(s, lambda img: True)
    check(shot.diff_box(background) is None, "nothing is drawn without GDI+")
    s.driver("close", run.pid, "altf4")
    code, _ = run.wait_exit(30)
    check(code == 0, "exit code 0 (got %d)" % code)
    check(not os.path.exists(beside), "no gdiplus.dll beside the program was loaded")
    if system_marker:
        check(os.path.exists(system_marker), "the kit loaded the system directory's gdiplus.dll (the probe)")


# Runs without GDI+: what is done to it, the DLL overrides, what replaces the system
# directory's gdiplus.dll, and whether the copy with DLLs planted beside it runs. Those
# that replace the file come last, as they change the session's prefix; they load
# native only, so that Wine does not stand in with its own gdiplus for the replacement.
WITHOUT_GDIPLUS = [
    ("gdiplus.dll cannot be loaded", "gdiplus=", None, False),
    ("the system directory's gdiplus.dll does not load, one beside the program would", "gdiplus=n", "broken", True),
    ("the system directory's gdiplus.dll lacks the GDI+ functions", "gdiplus=n", "probe", False),
]


def body(args):
    check(args.probe_dll is not None and os.path.exists(args.probe_dll), "the probe DLL %s exists" % args.probe_dll)
    with h.Session(args, SIZE, "system-libraries") as s:
        # Our background alone, before any program has run.
        background = s.screenshot("background.png")
        print("--- DLLs planted beside the program", flush=True)
        beside = planted_beside(s, args, background)
        for what, overrides, system_gdiplus, from_beside in WITHOUT_GDIPLUS:
            without_gdiplus(s, args, background, what, overrides, system_gdiplus, beside if from_beside else None)


if __name__ == "__main__":
    h.main(body)
