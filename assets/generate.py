#!/usr/bin/env python3
"""Writes the program's generated data into assets/generated/ (and the start
window's archive into forms/).

    python3 assets/generate.py           regenerate everything
    python3 assets/generate.py --check   fail unless the committed files are what
                                         the generators make now
"""
import hashlib
import importlib.util
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree clean

import containers  # noqa: E402
import crosshair  # noqa: E402
import icon  # noqa: E402
import jpeg  # noqa: E402
import logo  # noqa: E402
import own_data  # noqa: E402
import pngio  # noqa: E402
import version_info  # noqa: E402

GENERATED = os.path.join(HERE, "generated")
FORM_PATH = os.path.join(ROOT, "forms", "start_window.form")
MAKE_FORM = os.path.join(ROOT, "forms", "make_form.py")


def _load_make_form():
    """forms/make_form.py builds the window-template archive around the own data."""
    if not os.path.exists(MAKE_FORM):
        return None
    spec = importlib.util.spec_from_file_location("make_form", MAKE_FORM)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


MANIFESTS = ["overlay.manifest", "overlay-amd64.manifest"]
RESOURCE_INPUTS = ["icon_group.bin", "icon_image.bin", "version_info.bin"]


def _resource_stamp(files):
    """A header that resources/overlay.rc includes: the build tracks the script's
    includes but not the data files it names, so their digests stand here."""
    lines = ["// Digests of the files that resources/overlay.rc takes in. The resource",
             "// script includes this file so that the build compiles it again when one",
             "// of them changes. Made by assets/generate.py."]
    for name in RESOURCE_INPUTS:
        lines.append("// %s %s" % (hashlib.sha256(files[name]).hexdigest(), name))
    for name in MANIFESTS:
        with open(os.path.join(ROOT, "resources", name), "rb") as f:
            lines.append("// %s ../../resources/%s" % (hashlib.sha256(f.read()).hexdigest(), name))
    return ("\n".join(lines) + "\n").encode("ascii")


def build():
    """All generated files: {relative path from the repository root: bytes}."""
    png = pngio.write_rgba(crosshair.WIDTH, crosshair.HEIGHT, crosshair.pixels())
    skin = containers.picture_skin()
    buttons = containers.caption_buttons()
    font = containers.title_font()
    jpg = jpeg.encode_rgb(logo.SIZE, logo.SIZE, logo.pixels())
    picture = own_data.picture_ex(png, skin)
    window = own_data.window_ex(buttons, font, jpg)
    image = icon.icon_image()
    files = {
        "crosshair.png": png,
        "picture_skin.bin": skin,
        "caption_buttons.bin": buttons,
        "title_font.bin": font,
        "logo.jpg": jpg,
        "picture_own_data.bin": picture,
        "windowex_own_data.bin": window,
        "icon_image.bin": image,
        "icon_group.bin": icon.icon_group(len(image)),
        "default_icon.ico": icon.ico_file(image),
        "version_info.bin": version_info.build(),
    }
    files["resource_inputs.h"] = _resource_stamp(files)
    out = {os.path.join("assets", "generated", k): v for k, v in files.items()}
    make_form = _load_make_form()
    if make_form is not None:
        out[os.path.join("forms", "start_window.form")] = make_form.build_archive(picture, window)
    else:
        print("note: forms/make_form.py is missing; forms/start_window.form not built",
              file=sys.stderr)
    return out


def verify(files):
    """Checks that go beyond byte equality; returns a list of problems."""
    problems = []
    png = files[os.path.join("assets", "generated", "crosshair.png")]
    try:
        width, height, rgba, filters = pngio.decode(png)
        kinds = [k for k, _ in pngio.read_chunks(png)]
        if (width, height) != (crosshair.WIDTH, crosshair.HEIGHT):
            problems.append("crosshair.png: size %dx%d" % (width, height))
        if rgba != crosshair.pixels():
            problems.append("crosshair.png: pixels differ from the pixel table")
        if set(filters) != {1}:
            problems.append("crosshair.png: a scan line does not use filter Sub")
        if kinds != [b"IHDR", b"IDAT", b"IEND"]:
            problems.append("crosshair.png: chunks %r" % kinds)
        idat = dict(pngio.read_chunks(png))[b"IDAT"]
        if idat[:2] != b"\x78\x5E":
            problems.append("crosshair.png: zlib header %s" % idat[:2].hex())
    except pngio.PngError as e:
        problems.append("crosshair.png: does not decode: %s" % e)
    buttons = files[os.path.join("assets", "generated", "caption_buttons.bin")]
    if buttons.count(containers.SIGNATURE) != 3 or not buttons.startswith(containers.SIGNATURE):
        problems.append("caption_buttons.bin: the signature appears other than at the "
                        "start of each of the three containers")
    # The kit's image cache shares decoded images by hash without comparing the
    # bytes, and a hash of 0 means no image: every distinct button image needs a
    # distinct, non-zero hash.
    hashes = {}
    for name, groups in containers.caption_button_images().items():
        for group in groups:
            for i, data in enumerate(group):
                h = containers.image_hash(data)
                if h == 0 or hashes.get(h, data) != data:
                    problems.append("caption button %s state %d: image hash %08x is 0 or "
                                    "shared with another image" % (name, i + 1, h))
                hashes[h] = data
    for name, groups in containers.caption_button_images().items():
        for group in groups:
            for i, data in enumerate(group):
                try:
                    w, h, _, _ = pngio.decode(data)
                    if (w, h) != (30, 30):
                        problems.append("caption button %s state %d: %dx%d" % (name, i + 1, w, h))
                except pngio.PngError as e:
                    problems.append("caption button %s state %d: %s" % (name, i + 1, e))
    return problems


def write(files, root):
    """Writes each file whose bytes changed; unchanged files keep their time, so
    the build does not redo what depends on them."""
    for rel, data in files.items():
        path = os.path.join(root, rel)
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def check():
    files = build()
    failed = verify(files)
    with tempfile.TemporaryDirectory() as tmp:
        write(files, tmp)
        for rel in sorted(files):
            with open(os.path.join(tmp, rel), "rb") as f:
                fresh = f.read()
            try:
                with open(os.path.join(ROOT, rel), "rb") as f:
                    committed = f.read()
            except OSError:
                failed.append("%s: missing" % rel)
                continue
            if committed != fresh:
                failed.append("%s: differs from what the generator makes (%d bytes, "
                              "generator %d bytes)" % (rel, len(committed), len(fresh)))
    existing = set(os.listdir(GENERATED)) if os.path.isdir(GENERATED) else set()
    made = {os.path.basename(r) for r in files if r.startswith(os.path.join("assets", "generated"))}
    for extra in sorted(existing - made):
        failed.append("assets/generated/%s: not made by the generator" % extra)
    for line in failed:
        print("FAIL " + line, file=sys.stderr)
    if not failed:
        print("ok: %d generated files match" % len(files))
    return 1 if failed else 0


def main(argv):
    if "--check" in argv[1:]:
        return check()
    files = build()
    problems = verify(files)
    if problems:
        for line in problems:
            print("FAIL " + line, file=sys.stderr)
        return 1
    write(files, ROOT)
    for rel in sorted(files):
        print("%6d %s" % (len(files[rel]), rel))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
