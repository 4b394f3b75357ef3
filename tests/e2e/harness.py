"""Runs the whole program under Xvfb, xcompmgr and Wine for the end-to-end tests.

A Session owns one X display of a chosen size (with a compositor, so layered windows
are composed over what lies below), a patterned X window of its own under everything
that records the clicks it gets, and one Wine prefix with its own wineserver. It starts
the program and driver.exe in that prefix, takes screenshots of the root window (XWD,
read here), and tears everything down when the test ends, also when it fails.

Python 3 standard library only.
"""

import argparse
import atexit
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
import zlib

WINE_LOCALE = {"LANG": "zh_CN.UTF-8", "LC_ALL": "zh_CN.UTF-8"}
X_LOCALE = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
DISPLAYS = range(100, 141)
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The Wine loader for the build under test: /usr/bin/wine runs 32-bit programs, the
# 64-bit build (for machines without 32-bit code) runs under /usr/lib/wine/wine64.
WINE = os.environ.get("CROSSHAIR_WINE", "wine")

# The two colours of the background pattern: far from the crosshair's red.
BACK_A = (40, 90, 160)
BACK_B = (70, 160, 90)
TILE = 8


class TestFailure(Exception):
    pass


def check(condition, what):
    """Prints what was checked; raises on failure so the test stops there."""
    if not condition:
        print("FAIL:", what, flush=True)
        raise TestFailure(what)
    print("ok:", what, flush=True)


def poll(probe, timeout, interval=0.05, what="condition"):
    """Calls probe until it gives a true value or the time is up."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= end:
            raise TestFailure("timed out waiting for " + what)
        time.sleep(interval)


def arguments():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--driver", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--template", default=None, help="Wine prefix to copy (default: build/wineprefix)")
    p.add_argument("--win-tests", default=None, help="the Win32 test program of this build (win_tests.exe)")
    p.add_argument("--probe-dll", default=None,
                   help="a DLL of the tests' own that leaves <its file>.loaded beside itself when loaded")
    return p.parse_args()


# ---------------------------------------------------------------- images


class Image:
    """An RGB picture: rows top to bottom, 3 bytes a pixel."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def save_png(self, path):
        raw = bytearray()
        stride = self.width * 3
        for y in range(self.height):
            raw.append(0)
            raw += self.rgb[y * stride:(y + 1) * stride]

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 6))
        png += chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)

    def diff_box(self, other):
        """Bounding box (x0, y0, x1, y1), inclusive, of the pixels that differ; None if none."""
        assert (self.width, self.height) == (other.width, other.height)
        stride = self.width * 3
        a, b = self.rgb, other.rgb
        rows = [y for y in range(self.height) if a[y * stride:(y + 1) * stride] != b[y * stride:(y + 1) * stride]]
        if not rows:
            return None
        x0, x1 = self.width, -1
        for y in rows:
            for x in range(self.width):
                i = y * stride + x * 3
                if a[i:i + 3] != b[i:i + 3]:
                    x0 = min(x0, x)
                    x1 = max(x1, x)
        return (x0, rows[0], x1, rows[-1])


def read_xwd(data):
    """Reads an XWD (X window dump, version 7) of a TrueColor screen into an Image."""
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit,
     _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _entries, ncolors) = fields[:20]
    if version != 7 or pixmap_format != 2:
        raise ValueError("unexpected XWD: version %d, format %d" % (version, pixmap_format))
    if bits_per_pixel not in (24, 32):
        raise ValueError("unexpected XWD pixel size %d" % bits_per_pixel)
    offset = header_size + ncolors * 12
    if len(data) < offset + bytes_per_line * height:
        raise ValueError("XWD cut short")

    def shift_of(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s, mask

    shifts = [shift_of(m) for m in (red_mask, green_mask, blue_mask)]
    step = bits_per_pixel // 8
    endian = "little" if byte_order == 0 else "big"
    rgb = bytearray(width * height * 3)
    fast = (step == 4 and endian == "little" and
            (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF))
    o = 0
    for y in range(height):
        row = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        if fast:
            rgb[o:o + width * 3:3] = row[2::4]
            rgb[o + 1:o + width * 3:3] = row[1::4]
            rgb[o + 2:o + width * 3:3] = row[0::4]
            o += width * 3
            continue
        for x in range(width):
            v = int.from_bytes(row[x * step:(x + 1) * step], endian)
            for s, m in shifts:
                c = (v >> s) & m
                rgb[o] = c * 255 // m if m else 0
                o += 1
    return Image(width, height, rgb)


# ---------------------------------------------------------------- a small X client


class XWindow:
    """A full-screen window of our own, drawn with a tiled pattern, that records the
    mouse buttons pressed on it. Spoken to over the X protocol directly."""

    def __init__(self, display, width, height):
        self.clicks = []
        self._lock = threading.Lock()
        self._reply = threading.Event()
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X%d" % display)
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._recv(8)
        if head[0] != 1:
            raise RuntimeError("X connection refused")
        extra = self._recv(struct.unpack("<H", head[6:8])[0] * 4)
        base, mask = struct.unpack("<II", extra[4:12])
        vendor_len, = struct.unpack("<H", extra[16:18])
        nformats = extra[21]
        at = 32 + (vendor_len + 3) // 4 * 4 + 8 * nformats
        root, = struct.unpack("<I", extra[at:at + 4])
        root_depth = extra[at + 38]
        ids = iter(range(1, mask))
        new_id = lambda: base | (next(ids) & mask)

        self.window = new_id()
        tile = new_id()
        gc = new_id()
        depth = root_depth
        # A TILE x TILE checkerboard pixmap as the window's background.
        size = 2 * TILE
        pixels = bytearray()
        for y in range(size):
            for x in range(size):
                r, g, b = BACK_A if ((x // TILE) + (y // TILE)) % 2 == 0 else BACK_B
                pixels += bytes((b, g, r, 0))
        req = struct.pack("<BBHIIHH", 53, depth, 4, tile, root, size, size)  # CreatePixmap
        req += struct.pack("<BxHIII", 55, 4, gc, tile, 0)  # CreateGC
        req += struct.pack("<BBHIIHHhhBBxx", 72, 2, 6 + len(pixels) // 4, tile, gc, size, size, 0, 0, 0,
                           depth) + bytes(pixels)  # PutImage
        # CreateWindow: background pixmap, override-redirect, ButtonPress events.
        values = struct.pack("<III", tile, 1, 1 << 2)
        req += struct.pack("<BBHIIhhHHHHII", 1, 0, 8 + 3, self.window, root, 0, 0, width, height, 0, 1, 0,
                           0x1 | 0x200 | 0x800) + values
        req += struct.pack("<BxHI", 8, 2, self.window)  # MapWindow
        self.sock.sendall(req)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.sync()

    def _recv(self, n):
        out = b""
        while len(out) < n:
            part = self.sock.recv(n - len(out))
            if not part:
                raise EOFError("X connection closed")
            out += part
        return out

    def _read(self):
        try:
            while True:
                packet = self._recv(32)
                kind = packet[0] & 0x7F
                if kind == 0:
                    print("X error %d for request %d" % (packet[1], packet[10]), file=sys.stderr)
                elif kind == 1:
                    extra = struct.unpack("<I", packet[4:8])[0]
                    if extra:
                        self._recv(extra * 4)
                    self._reply.set()
                elif kind == 4:  # ButtonPress
                    x, y = struct.unpack("<hh", packet[20:24])
                    with self._lock:
                        self.clicks.append((x, y, packet[1]))
        except (EOFError, OSError):
            pass

    def sync(self, timeout=10):
        """Round trip (GetInputFocus): every request sent so far has been handled."""
        self._reply.clear()
        self.sock.sendall(struct.pack("<BxH", 43, 1))
        if not self._reply.wait(timeout):
            raise TestFailure("X server did not answer")

    def focus(self, window=None):
        """Gives the keyboard focus to `window` (ours by default), or back to the pointer
        root, where the X server starts, with window=POINTER_ROOT."""
        # SetInputFocus, revert to PointerRoot, at the current time.
        self.sock.sendall(struct.pack("<BBHII", 42, 1, 3, self.window if window is None else window, 0))
        self.sync()

    POINTER_ROOT = 1

    def clicks_so_far(self):
        with self._lock:
            return list(self.clicks)

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


# ---------------------------------------------------------------- the session


def _free_display():
    for n in DISPLAYS:
        owner = _lock_owner(n)
        # A lock left by a server that is gone counts as free: Xvfb takes such a lock over.
        if owner is not None and os.path.exists("/proc/%d" % owner):
            continue
        if owner is None and os.path.exists("/tmp/.X11-unix/X%d" % n):
            continue
        yield n


def _cmdline(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().decode(errors="replace")
    except OSError:
        return None


def _lock_owner(n):
    try:
        with open("/tmp/.X%d-lock" % n) as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return None


def copy_prefix(template, target):
    """A prefix of our own from the template: the registry copied, the large read-only
    tree under drive_c hard-linked (Wine replaces files there, never rewrites them)."""
    if os.path.exists(target):
        shutil.rmtree(target)
    os.makedirs(target)
    for name in os.listdir(template):
        src, dst = os.path.join(template, name), os.path.join(target, name)
        if name == "drive_c":
            # Hard links need the same file system; a plain copy does anywhere.
            if subprocess.run(["cp", "-al", src, dst], stderr=subprocess.DEVNULL).returncode != 0:
                shutil.rmtree(dst, ignore_errors=True)
                subprocess.run(["cp", "-a", src, dst], check=True)
        elif name.endswith(".reg") or name == ".update-timestamp":
            shutil.copy2(src, dst)
        elif name == "dosdevices":
            subprocess.run(["cp", "-a", src, dst], check=True)


def find_template(explicit, work):
    if explicit:
        return explicit
    for candidate in (os.environ.get("CROSSHAIR_WINE_TEMPLATE"), os.path.join(REPO, "build", "wineprefix")):
        if candidate and os.path.exists(os.path.join(candidate, "system.reg")):
            return candidate
    # None to copy: make one (about 15 s) beside the work folders.
    own = os.path.join(os.path.dirname(os.path.abspath(work)), "wineprefix-template")
    if not os.path.exists(os.path.join(own, "system.reg")):
        env = dict(os.environ, WINEPREFIX=own, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                   **WINE_LOCALE)
        env.pop("DISPLAY", None)
        subprocess.run([WINE, "wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        subprocess.run(["wineserver", "-w"], env=env, check=False)
    ensure_font_replacements(own)
    return own


def ensure_font_replacements(prefix):
    """Gives a prefix that lacks them the font replacements of the test set-up (the
    families the program names, mapped to the installed CJK font); one set-up for the
    test command's prefix and ours."""
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               CROSSHAIR_ROOT=REPO, CROSSHAIR_WINE=WINE)
    env.pop("DISPLAY", None)
    subprocess.run(["bash", "-c", 'source "$CROSSHAIR_ROOT/scripts/wine-env.sh" && crosshair_ensure_font_replacements'],
                   env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, timeout=120)


def remove_font_replacements(session):
    """Takes the font replacements out of a session's own prefix copy, as a prefix
    without them would be; the next Wine process starts with Wine's own font set."""
    r = subprocess.run([WINE, "reg", "delete", "HKCU\\Software\\Wine\\Fonts\\Replacements", "/f"],
                       env=session.wine_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
    if r.returncode != 0:
        raise TestFailure("could not remove the font replacements (exit %d)" % r.returncode)


def wine_errors(stderr, lines=8):
    """The last lines of what Wine wrote to stderr, without its fixme chatter."""
    kept = [l for l in stderr.splitlines() if l.strip() and ":fixme:" not in l]
    return " | ".join(kept[-lines:]) or "nothing"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Launched:
    """A process started through `driver launch`: its pid, and later its exit code."""

    def __init__(self, popen):
        self.popen = popen
        self.lines = []
        self._exit = threading.Event()
        first = popen.stdout.readline()
        try:
            self.pid = json.loads(first)["pid"]
        except (ValueError, KeyError):
            raise TestFailure("launch failed: %r" % first)
        self._thread = threading.Thread(target=self._follow, daemon=True)
        self._thread.start()

    def _follow(self):
        for line in self.popen.stdout:
            line = line.strip()
            if line.startswith("{"):
                self.lines.append(json.loads(line))
                if "exit" in self.lines[-1]:
                    self._exit.set()
        self._exit.set()

    def wait_exit(self, timeout):
        """The exit code as (signed, unsigned), or raises when the process does not end."""
        if not self._exit.wait(timeout):
            raise TestFailure("process %d did not end within %ss" % (self.pid, timeout))
        for obj in self.lines:
            if "exit" in obj:
                return obj["exit"], obj["exit_unsigned"]
        raise TestFailure("no exit code from the driver")

    def running(self):
        return not self._exit.is_set()


class Session:
    def __init__(self, args, size, name, monitors=None):
        """size is the X screen's; monitors, when given, the sizes of the Xinerama heads
        that Xvfb shows on it (the first is the primary), which Wine then takes as its
        monitors."""
        self.args = args
        self.width, self.height = size
        self.name = name
        self.monitors = monitors
        self.work = os.path.join(os.path.abspath(args.work), name)
        self.procs = []
        self.xwin = None
        self.display = None
        self.prefix = os.path.join(self.work, "prefix")
        self._closed = False

    # -- set-up and tear-down

    def __enter__(self):
        atexit.register(self.close)
        try:
            os.makedirs(self.work, exist_ok=True)
            self._sweep()
            self._start_x()
            self._start_wine()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start_x(self):
        screens = ["-screen", "0", "%dx%dx24" % (self.width, self.height)]
        if self.monitors:
            screens = ["+xinerama"]
            for i, (w, hgt) in enumerate(self.monitors):
                screens += ["-screen", str(i), "%dx%dx24" % (w, hgt)]
        for n in _free_display():
            xvfb = subprocess.Popen(["Xvfb", ":%d" % n] + screens + ["-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, env=dict(os.environ, **X_LOCALE),
                                    start_new_session=True)
            # Two sessions may pick the same number at once; the display is ours only when
            # the server's lock file names our server.
            end = time.monotonic() + 10
            while time.monotonic() < end and xvfb.poll() is None and not (
                    os.path.exists("/tmp/.X11-unix/X%d" % n) and _lock_owner(n) == xvfb.pid):
                time.sleep(0.05)
            if xvfb.poll() is None and os.path.exists("/tmp/.X11-unix/X%d" % n) and _lock_owner(n) == xvfb.pid:
                self.display = n
                self.procs.append(xvfb)
                break
            xvfb.kill()
            xvfb.wait()
        else:
            raise TestFailure("no free X display")
        self.xwin = XWindow(self.display, self.width, self.height)
        self.procs.append(subprocess.Popen(["xcompmgr"], env=self.x_env(), stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, start_new_session=True))
        # The compositor is drawing once our window's pattern reaches the screen.
        poll(lambda: self.screenshot().pixel(0, 0) == BACK_A and
             self.screenshot().pixel(TILE, 0) == BACK_B, 15, 0.1, "the background pattern")

    def _record(self):
        """Notes what this session runs, so that a later run in the same work folder can
        end it if this one was killed before it could clean up."""
        with open(os.path.join(self.work, "session.json"), "w") as f:
            json.dump({"procs": [[p.pid, _cmdline(p.pid)] for p in self.procs], "prefix": self.prefix}, f)

    def _sweep(self):
        path = os.path.join(self.work, "session.json")
        try:
            with open(path) as f:
                old = json.load(f)
        except (OSError, ValueError):
            return
        if os.path.exists(os.path.join(old.get("prefix", ""), "system.reg")):
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=old["prefix"]),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=False)
        for pid, cmdline in old.get("procs", []):
            # Only a process that is still the one we started: same id, same command line.
            if cmdline and _cmdline(pid) == cmdline:
                try:
                    os.kill(pid, signal.SIGTERM)  # lets Xvfb remove its socket and lock
                except OSError:
                    continue
                end = time.monotonic() + 5
                while time.monotonic() < end and _cmdline(pid) == cmdline:
                    time.sleep(0.05)
                if _cmdline(pid) == cmdline:
                    os.kill(pid, signal.SIGKILL)
        os.remove(path)

    def _start_wine(self):
        self._record()
        copy_prefix(find_template(self.args.template, self.args.work), self.prefix)
        if self.monitors:
            self._monitors_from_xinerama()
        # The server stays in the background: give it no pipe of ours to hold open.
        server = subprocess.run(["wineserver", "-p"], env=self.wine_env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if server.returncode != 0:
            raise TestFailure("wineserver -p failed with exit code %d" % server.returncode)
        # Wine's services outlive the process that starts them and keep its standard
        # handles: start them here, holding none of our pipes.
        subprocess.run([WINE, "cmd", "/c", "exit"], env=self.wine_env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)

    def _monitors_from_xinerama(self):
        """Wine takes its monitors from XRandR, where Xvfb shows one screen whatever its
        heads; told not to use XRandR it reads the Xinerama heads. Set in this session's
        copy of the prefix alone, before any Wine process of the session starts: the
        desktop process reads it when it starts, and the others take their monitors
        from it."""
        r = subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "UseXRandR", "/d", "N", "/f"],
                           env=self.wine_env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True, errors="replace", timeout=120)
        if r.returncode != 0:
            raise TestFailure("could not set UseXRandR=N (exit %d). Wine said: %s"
                              % (r.returncode, wine_errors(r.stderr)))
        # The server writes the registry back when it ends, a few seconds after its last process.
        subprocess.run(["wineserver", "-w"], env=self.wine_env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)
        with open(os.path.join(self.prefix, "user.reg"), encoding="utf-8", errors="replace") as f:
            if '"UseXRandR"="N"' not in f.read():
                raise TestFailure("UseXRandR=N did not reach the prefix's user.reg")

    def x_env(self):
        return dict(os.environ, DISPLAY=":%d" % self.display, **X_LOCALE)

    def wine_env(self, dll_overrides=None):
        """The environment of a Wine process; `dll_overrides` ("name,name=n,b") adds to the
        project's own DLL overrides."""
        overrides = "mscoree,mshtml=" + (";" + dll_overrides if dll_overrides else "")
        env = dict(os.environ, DISPLAY=":%d" % self.display, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES=overrides, **WINE_LOCALE)
        return env

    def close(self):
        if self._closed:
            return
        self._closed = True
        if self.display is not None and os.path.exists(self.prefix):
            subprocess.run(["wineserver", "-k"], env=self.wine_env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30, check=False)
        if self.xwin:
            self.xwin.close()
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except (ProcessLookupError, PermissionError):
                    p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if os.path.exists(self.prefix):
            shutil.rmtree(self.prefix, ignore_errors=True)
        try:
            os.remove(os.path.join(self.work, "session.json"))
        except OSError:
            pass

    # -- X side

    def screenshot(self, png=None):
        # xwd walks the window tree; a window destroyed meanwhile (a program that has just
        # ended) makes it fail with BadWindow. A new walk no longer meets that window.
        for attempt in (1, 2, 3):
            r = subprocess.run(["xwd", "-root", "-silent"], env=self.x_env(), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=60)
            if r.returncode == 0:
                break
            if attempt == 3:
                raise TestFailure("xwd failed with exit code %d: %s" % (r.returncode, r.stderr.decode(errors="replace")))
        image = read_xwd(r.stdout)
        if png:
            image.save_png(os.path.join(self.work, png))
        return image

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.x_env(), check=True,
                              stdout=subprocess.PIPE, timeout=30).stdout.decode()

    # -- Wine side

    def wine(self, *args, background=False, env=None, dll_overrides=None):
        """env: variables added to the session's Wine environment for this process;
        dll_overrides: as for wine_env."""
        cmd = [WINE] + [str(a) for a in args]
        full_env = dict(self.wine_env(dll_overrides), **(env or {}))
        if background:
            p = subprocess.Popen(cmd, env=full_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 text=True, encoding="utf-8", errors="replace", start_new_session=True)
            self.procs.append(p)
            self._record()
            return p
        return subprocess.run(cmd, env=full_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, encoding="utf-8", errors="replace", timeout=120)

    def driver(self, *args, may_fail=False):
        """Runs one driver command; gives its (last) JSON answer."""
        what = " ".join(map(str, args))
        for attempt in (1, 2):
            r = self.wine(self.args.driver, *args)
            answers = [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{")]
            if answers or r.stdout.strip() or attempt == 2:
                break
            # Not a word on stdout: the driver never reached its main. Under heavy load Wine
            # has now and then failed to start a process; the command has done nothing yet.
            print("note: driver %s printed nothing (exit %d); once more. Wine said: %s"
                  % (what, r.returncode, wine_errors(r.stderr)), flush=True)
        if not answers:
            raise TestFailure("driver %s gave no answer (exit %d). Wine said: %s"
                              % (what, r.returncode, wine_errors(r.stderr)))
        if "error" in answers[-1] and not may_fail:
            raise TestFailure("driver %s: %s" % (what, answers[-1]))
        return answers[-1]

    def launch(self, exe=None, *args, dll_overrides=None):
        """Starts a program through the driver; `dll_overrides` reach the program through
        the driver's environment, which it inherits."""
        exe = exe or self.args.program
        p = self.wine(self.args.driver, "launch", windows_path(exe), *args, background=True,
                      dll_overrides=dll_overrides)
        return Launched(p)

    def wait_box(self, pid, timeout=30):
        return self.driver("wait-box", pid, int(timeout * 1000))

    def wait_window(self, pid, timeout=30):
        return self.driver("wait-window", pid, int(timeout * 1000))["window"]

    def windows(self, pid):
        return self.driver("windows", pid)


# ---------------------------------------------------------------- program facts used by several tests

def start_in_virtual_desktop(s, program, size, desktop="shell"):
    """Starts the program in Wine's virtual desktop of the given size, which has a task
    bar along its bottom edge; gives the program's pid. Every Wine process of the
    session's prefix joins the same desktop, the driver too."""
    s.wine("reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop", "/d", desktop, "/f")
    s.wine("reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", desktop, "/d", "%dx%d" % size, "/f")
    s.wine("explorer", "/desktop=%s,%dx%d" % ((desktop,) + tuple(size)), windows_path(program), background=True)
    return s.driver("find-process", os.path.basename(program), 60000)["pid"]


START_CAPTION = "信息："
START_TEXT = "本程序有墨舟制作开发\r\n使用方法：\r\n请使用全屏窗口化进行游戏！"
CROSSHAIR_RED = (216, 30, 6)
RED_TOLERANCE = 12

WS_VISIBLE = 0x10000000
WS_CLIPCHILDREN = 0x02000000
WS_SYSMENU = 0x00080000
WS_MINIMIZEBOX = 0x00020000
WS_CAPTION = 0x00C00000
WS_POPUP = 0x80000000
WS_CHILD = 0x40000000
WS_EX_TOPMOST = 0x00000008
WS_EX_LAYERED = 0x00080000
WS_EX_TOOLWINDOW = 0x00000080
WS_CLIPSIBLINGS = 0x04000000
# The system adds WS_CLIPSIBLINGS to every top-level window when it is created.
START_WINDOW_STYLE = WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE | WS_CLIPSIBLINGS


def centre(size):
    """Where the 64-pixel picture control lands on a screen of this size: (S / 2.0 - 32.0)
    truncated toward zero."""
    return int(size / 2.0 - 32.0)


def expected_window_rect(screen):
    """Where the start window ends: (0, 0) with the screen's size, each dimension held to
    the largest tracking size, which is the screen less the task bar's band plus 2."""
    w, h = screen["width"], screen["height"]
    l, t, r, b = screen["bar"]
    edge = screen["edge"]
    if not screen["taskbar"]:
        area = (w, h)
    elif edge == 0:
        area = (w - r, b)
    elif edge == 1:
        area = (r, h - b)
    elif edge == 2:
        area = (l, b)
    elif edge == 3:
        area = (r, t)
    else:
        area = (w, h)
    return [0, 0, min(w, area[0] + 2), min(h, area[1] + 2)]


def settled_screenshot(session, ready, timeout=30, png=None):
    """A screenshot once the screen satisfies `ready` and two shots in a row agree, so
    that the compositor has caught up with the windows."""
    last = [None]

    def probe():
        shot = session.screenshot()
        prev, last[0] = last[0], shot
        return shot if prev is not None and prev.rgb == shot.rgb and ready(shot) else None

    shot = poll(probe, timeout, 0.1, "the screen to settle")
    if png:
        shot.save_png(os.path.join(session.work, png))
    return shot


def near(colour, target, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


def crosshair_seen(img, left, top):
    """The upper arm of the crosshair shows in the square at (left, top): the bar is about
    1.8 pixels wide near column 32, so one of columns 30 to 33 is fully red."""
    return any(red(img, left + x, top + 10) for x in range(30, 34))


def red(img, x, y):
    return near(img.pixel(x, y), CROSSHAIR_RED, RED_TOLERANCE)


def check_crosshair(shot, background, left, top):
    """The screenshot shows the red crosshair in the 64 x 64 square at (left, top) over the
    background, and nothing else changed."""
    box = shot.diff_box(background)
    square = (left, top, left + 63, top + 63)
    check(box is not None, "the overlay changed the screen")
    check(square[0] <= box[0] and square[1] <= box[1] and box[2] <= square[2] and box[3] <= square[3],
          "every changed pixel lies in the square %r (changed: %r)" % (square, box))

    # The crosshair's bars are about 1.8 pixels thick and cross near (32, 32) of the square;
    # allow them a pixel either way. Every row (column) of an arm holds a red pixel.
    across = range(30, 34)
    arms = [
        ("upper arm from the top edge", [[(left + x, top + y) for x in across] for y in range(0, 26)]),
        ("lower arm", [[(left + x, top + y) for x in across] for y in range(38, 61)]),
        ("left arm from the left edge", [[(left + x, top + y) for y in across] for x in range(0, 26)]),
        ("right arm to the right edge", [[(left + x, top + y) for y in across] for x in range(38, 64)]),
    ]
    for name, lines in arms:
        missing = [line[0] for line in lines if not any(red(shot, x, y) for x, y in line)]
        check(not missing, "%s is red (216, 30, 6) throughout (gaps at %r)" % (name, missing[:5]))

    # The lower arm ends about a third of a pixel into the square's last row.
    check(not any(red(shot, left + x, top + 63) for x in across), "the lower arm stops short of the bottom edge")

    # The open centre: nothing drawn there.
    centre = [(left + x, top + y) for x in range(29, 35) for y in range(29, 35)]
    drawn = [p for p in centre if shot.pixel(*p) != background.pixel(*p)]
    check(not drawn, "the open centre shows the background (drawn at %r)" % drawn[:5])

    # Corners of the square: the crosshair has no background fill or frame.
    corners = [(left + x, top + y) for x in (0, 1, 62, 63) for y in (0, 1, 62, 63)]
    check(all(shot.pixel(*p) == background.pixel(*p) for p in corners), "the square's corners are transparent")


def start_window(windows):
    """The program's start window among the driver's list: its one top-level window that
    is no message box and holds the picture control's host window."""
    for w in windows["windows"]:
        if w["class"] != "#32770" and any(c["class"] == "PictureEx" for c in w.get("children", [])):
            return w
    return None


def through_start_box(session, way="ok", timeout=60):
    """Starts the program, checks that its first sight is the start message, closes it
    the given way and waits until the start window shows. Gives (launched, box answer, window)."""
    run = session.launch()
    box = session.wait_box(run.pid, timeout)
    session.driver("press-box", run.pid, way)
    window = session.wait_window(run.pid, timeout)
    return run, box, window


def main(body):
    """Runs a test body with parsed arguments; exit code 0 on pass."""
    # A terminated test still tears its session down (atexit).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    args = arguments()
    try:
        body(args)
    except TestFailure as e:
        print("TEST FAILED:", e, flush=True)
        sys.exit(1)
    except Exception:
        import traceback
        traceback.print_exc()
        print("TEST FAILED: an error in the test itself", flush=True)
        sys.exit(1)
    print("PASS", flush=True)
    sys.exit(0)
