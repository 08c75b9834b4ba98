#!/usr/bin/python3
"""Screenshots of the add-in inside LibreOffice Writer, for the README.

    tools/office/screenshots.py --oxt build/tolmeda.oxt --out docs/

Starts Xvfb and an office on it with the gen plugin (a fresh profile), installs
the extension, and saves the consultation window on a Basque and on a French
word (writer-window-eu.png, writer-window-fr.png), the toolbar's drop-down
open (writer-popup.png) and the about window (writer-about.png).

Needs Xvfb and xwd (Debian: `apt-get install xvfb x11-apps`) and an office that
can draw on X.  The headless office packages (libreoffice-core-nogui) have no
X plugin: then the script fetches the libreoffice-core package of the same
version with `apt-get download`, and unpacks it over a private copy of the
installed office under the cache folder (~/.cache/tolmeda/office-gen-VERSION).
The installed office is left untouched; `--office DIR` names another office
folder to use (one with program/libvclplug_genlo.so).
"""

import argparse
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "office"))
import writer_test as w  # noqa: E402

TEXT = "Etxe zuria ikusi dugu gaur goizean.\n{{fr:Les maisons blanches sont belles.}}\n"


def xwd_rgb(xwd, box=None):
    """The pixels of a 24- or 32-bit ZPixmap screen dump as RGB rows, cut to
    `box` (left, top, right, bottom) when given: (width, height, rows)."""
    header = struct.unpack(">25I", xwd[:100])
    size, pixmap_format, width, height = header[0], header[2], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("not a 24/32-bit ZPixmap dump")
    step = bits_per_pixel // 8
    pixels = xwd[size + 12 * ncolors:]
    left, top, right, bottom = box or (0, 0, width, height)
    right, bottom = min(right, width), min(bottom, height)
    rows = []
    for y in range(top, bottom):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        row = bytearray()
        for x in range(left * step, right * step, step):
            if byte_order == 0:
                b, g, r = line[x], line[x + 1], line[x + 2]
            else:
                b, g, r = line[x + 3], line[x + 2], line[x + 1]
            row += bytes((r, g, b))
        rows.append(bytes(row))
    return right - left, bottom - top, rows


def write_png(out, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows), 9)) + chunk(b"IEND", b""))


# The parts of the screen the pictures show (left, top, right, bottom): the
# document's text with the window under it, and the toolbar with its open
# drop-down.
WINDOW_BOX = (0, 0, 1000, 720)
POPUP_BOX = (0, 0, 600, 280)


def grab(display, box):
    """The screen's pixels in `box`."""
    dump = subprocess.run(["xwd", "-root", "-silent", "-display", display], check=True,
                          capture_output=True).stdout
    return xwd_rgb(dump, box)


def shoot(display, out, box):
    write_png(out, *grab(display, box))
    print("wrote", out)


INSTALLED = "/usr/lib/libreoffice"
GEN_PLUGIN = os.path.join("program", "libvclplug_genlo.so")
# Libraries that the office's X plugin and its dialogs' library link to, which
# the headless packages do not pull in.
EXTRA_PACKAGES = ("libepoxy0", "libzxing2")


def installed_version(package):
    """The installed version of a Debian package, or None when it is not
    installed (never installed, or removed)."""
    run = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Version}", package],
                         capture_output=True, text=True)
    status, _, version = run.stdout.strip().partition(" ")
    return version.strip() or None if run.returncode == 0 and status.startswith("ii") else None


def overlay(src, dst):
    """Copies the files and links under `src` over `dst`, replacing what is
    there; never writes through a link of `dst`."""
    for root, dirs, files in os.walk(src):
        into = os.path.join(dst, os.path.relpath(root, src))
        for name in dirs + files:
            source, target = os.path.join(root, name), os.path.join(into, name)
            if os.path.isdir(source) and not os.path.islink(source):
                if os.path.islink(target) or (os.path.lexists(target) and not os.path.isdir(target)):
                    os.remove(target)
                os.makedirs(target, exist_ok=True)
                continue
            if os.path.islink(target) or os.path.isfile(target):
                os.remove(target)
            elif os.path.lexists(target):
                continue  # a folder here stays one
            shutil.copy2(source, target, follow_symlinks=False)


def settle_links(tree):
    """Relative links that left the installed office's folder lead to the same
    files from the copy: they become absolute."""
    for root, dirs, files in os.walk(tree):
        for name in dirs + files:
            link = os.path.join(root, name)
            if not os.path.islink(link) or os.path.isabs(os.readlink(link)):
                continue
            original = os.path.join(INSTALLED, os.path.relpath(link, tree))
            goes_to = os.path.normpath(os.path.join(os.path.dirname(original), os.readlink(link)))
            if not goes_to.startswith(INSTALLED + os.sep):
                os.remove(link)
                os.symlink(goes_to, link)


def find_own_files(tree):
    """The office finds its own files from where it runs, not from the
    installed folder."""
    rc = os.path.join(tree, "program", "fundamentalrc")
    with open(rc) as f:
        lines = f.read().splitlines()
    with open(rc, "w") as f:
        f.write("\n".join("BRAND_BASE_DIR=${ORIGIN}/.." if line.startswith("BRAND_BASE_DIR=") else line
                          for line in lines) + "\n")


def office_with_gen(cache):
    """An office folder with the X plugin: the installed one when it has it,
    else a private copy with the same version's libreoffice-core unpacked over
    it (made once, kept in `cache`)."""
    if os.path.exists(os.path.join(INSTALLED, GEN_PLUGIN)):
        return INSTALLED
    version = installed_version("libreoffice-core-nogui")
    if version is None:
        raise RuntimeError("no office is installed (libreoffice-core-nogui)")
    target = os.path.join(cache, "office-gen-" + version.replace(":", "_"))
    if os.path.exists(os.path.join(target, GEN_PLUGIN)):
        return target
    os.makedirs(cache, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=".office-gen-", dir=cache)
    try:
        debs, unpacked, tree = (os.path.join(staging, d) for d in ("debs", "unpacked", "office"))
        os.makedirs(debs)
        wanted = ["libreoffice-core=" + version] + [p for p in EXTRA_PACKAGES if installed_version(p) is None]
        print("fetching", " ".join(wanted))
        subprocess.run(["apt-get", "download"] + wanted, cwd=debs, check=True)
        for deb in sorted(glob.glob(os.path.join(debs, "*.deb"))):
            subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
        shutil.copytree(INSTALLED, tree, symlinks=True, ignore=shutil.ignore_patterns("sdk"))
        overlay(os.path.join(unpacked, "usr", "lib", "libreoffice"), tree)
        settle_links(tree)
        find_own_files(tree)
        # The extra libraries beside the office's own, which find them there.
        for lib in glob.glob(os.path.join(unpacked, "usr", "lib", "*-linux-gnu*", "*.so*")):
            shutil.copy2(lib, os.path.join(tree, "program"), follow_symlinks=False)
        if not os.path.exists(os.path.join(tree, GEN_PLUGIN)):
            raise RuntimeError("libreoffice-core %s has no %s" % (version, GEN_PLUGIN))
        try:
            os.rename(tree, target)
        except OSError:
            if not os.path.exists(os.path.join(target, GEN_PLUGIN)):
                raise
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--office", help="an office folder with its X plugin (default: the installed one, "
                        "or a private copy made with it)")
    parser.add_argument("--cache", default=os.path.join(os.environ.get("XDG_CACHE_HOME") or
                                                         os.path.expanduser("~/.cache"), "tolmeda"))
    args = parser.parse_args()
    for tool in ("Xvfb", "xwd", "apt-get", "dpkg-deb"):
        if shutil.which(tool) is None:
            print("needs " + tool + " (Debian: apt-get install xvfb x11-apps)")
            return 2
    if w.uno is None:
        print("needs the office's Python bridge: run with /usr/bin/python3 (python3-uno)")
        return 2
    try:
        office_dir = args.office or office_with_gen(args.cache)
    except (RuntimeError, OSError, subprocess.CalledProcessError) as e:
        print("no office that can draw on X:", e)
        return 2
    if not os.path.exists(os.path.join(office_dir, GEN_PLUGIN)):
        print("%s has no %s" % (office_dir, GEN_PLUGIN))
        return 2
    w.SOFFICE = os.path.join(office_dir, "program", "soffice.bin")
    # The Python bridge names the installed office's bootstrap file in the
    # environment; the copy must read its own.
    os.unsetenv("URE_BOOTSTRAP")
    os.makedirs(args.out, exist_ok=True)
    # Xvfb picks a free display and writes its number to the pipe.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        print("Xvfb did not start")
        xvfb.wait()
        return 2
    display = ":" + number
    work = tempfile.mkdtemp(prefix="tolmeda-shots-")
    # Skia's drawing leaves the windows black on Xvfb.
    os.environ.update({"DISPLAY": display, "SAL_USE_VCLPLUGIN": "gen", "SAL_DISABLESKIA": "1",
                       "XDG_DATA_HOME": os.path.join(work, "data")})
    # Windows of their own, not headless.
    w.SOFFICE_FLAGS = ["--norestore", "--nologo", "--nodefault", "--nolockcheck"]
    profile, log = os.path.join(work, "profile"), os.path.join(work, "office.log")
    try:
        office = w.Office(profile, log)
        try:
            office.install(args.oxt)
        finally:
            office.close()
        office = w.Office(profile, log)
        try:
            doc = office.writer(TEXT, "eu")
            frame = doc.CurrentController.Frame
            frame.ContainerWindow.setPosSize(0, 0, 1280, 800, 15)
            # The cursor inside a Basque and a French word (the markup's
            # "{{fr:" is not in the document).
            french = TEXT.index("maisons") - len("{{fr:") + 1
            for name, offset in (("eu", 6), ("fr", french)):
                office.place(doc, offset, 0)
                office.dispatch(doc, "vnd.tolmeda:InformazioGehiago")
                office.settle()
                # Below the text, so that the selected word shows.
                office.window().setPosSize(300, 300, 0, 0, 3)  # POS
                time.sleep(1.5)
                shoot(display, os.path.join(args.out, "writer-window-%s.png" % name), WINDOW_BOX)
            w.press(office.window(), "cmdAdos")
            office.settle()
            office.place(doc, 6, 0)
            frame.ComponentWindow.setFocus()
            toolbox = frame.LayoutManager.getElement(w.TOOLBAR).RealInterface
            context = toolbox.getAccessibleContext()
            for i in range(context.getAccessibleChildCount()):
                child = context.getAccessibleChild(i).getAccessibleContext()
                if child.getAccessibleName() == "Kontsulta EU/FR":
                    bounds = child.getBounds()
                    corner = child.getLocationOnScreen()
                    # Where the drop-down opens: just under the button.
                    under = (corner.X, corner.Y + bounds.Height + 4, corner.X + 120, corner.Y + bounds.Height + 24)
                    closed = grab(display, under)
                    robot = office.create("com.sun.star.awt.Toolkit")
                    event = w.uno.createUnoStruct("com.sun.star.awt.MouseEvent")
                    event.Source, event.Buttons, event.ClickCount = toolbox, 1, 1
                    event.X, event.Y = bounds.X + bounds.Width // 2, bounds.Y + bounds.Height // 2
                    # A click can come before the window takes clicks: again
                    # until the drop-down shows.
                    for attempt in range(5):
                        robot.mousePress(event)
                        robot.mouseRelease(event)
                        time.sleep(2)
                        if grab(display, under) != closed:
                            break
                    # The first item's sub-menu open too, by the keyboard.
                    key = w.uno.createUnoStruct("com.sun.star.awt.KeyEvent")
                    key.Source = toolbox
                    for code in (1024, 1027):  # Down, Right
                        key.KeyCode = code
                        robot.keyPress(key)
                        robot.keyRelease(key)
                        time.sleep(0.5)
                    time.sleep(1)
                    shoot(display, os.path.join(args.out, "writer-popup.png"), POPUP_BOX)
            w.close_after_escape(doc, office, [toolbox])
            doc = office.writer(TEXT, "eu")
            office.dispatch(doc, "vnd.tolmeda:Buruz")
            office.settle()
            about = office.window("about")
            about.setPosSize(300, 150, 0, 0, 3)  # POS
            time.sleep(1.5)
            size = about.getPosSize()
            shoot(display, os.path.join(args.out, "writer-about.png"),
                  (300, 150, 300 + size.Width, 150 + size.Height))
            doc.close(True)
        finally:
            office.close()
    except Exception:
        # What the office said is the useful part of a failure.
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                sys.stderr.write("office log:\n" + f.read()[-4000:])
        raise
    finally:
        os.killpg(xvfb.pid, 9)
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
