#!/usr/bin/python3
"""Screenshots of the add-in inside LibreOffice Writer, for the README.

    tools/office/screenshots.py --oxt build/tolmeda.oxt --out docs/

Starts Xvfb and an office on it with the gen plugin (a fresh profile), installs
the extension, and saves the consultation window on a Basque and on a French
word (writer-window-eu.png, writer-window-fr.png) and the toolbar's drop-down
open (writer-popup.png).  Needs Xvfb, xwd and an office with its gen plugin.
"""
import argparse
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


def xwd_to_png(xwd, out):
    """A 24- or 32-bit ZPixmap window dump as an RGB PNG."""
    header = struct.unpack(">25I", xwd[:100])
    size, pixmap_format, width, height = header[0], header[2], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("not a 24/32-bit ZPixmap dump")
    step = bits_per_pixel // 8
    pixels = xwd[size + 12 * ncolors:]
    rows = bytearray()
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        rows.append(0)
        for x in range(0, width * step, step):
            b, g, r = (line[x], line[x + 1], line[x + 2]) if byte_order == 0 else (line[x + 3], line[x + 2], line[x + 1])
            rows += bytes((r, g, b))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def shoot(display, out):
    dump = subprocess.run(["xwd", "-root", "-silent", "-display", display], check=True, capture_output=True).stdout
    xwd_to_png(dump, out)
    print("wrote", out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xwd"):
        if shutil.which(tool) is None:
            print("needs " + tool)
            return 2
    # Without a plugin of its own the office draws nowhere (the -nogui
    # packages), and the pictures come out black.
    if not os.path.exists(os.path.join(os.path.dirname(w.SOFFICE), "libvclplug_genlo.so")):
        print("needs the office's gen plugin (libreoffice-core, not libreoffice-core-nogui)")
        return 2
    work = tempfile.mkdtemp(prefix="tolmeda-shots-")
    display = ":%d" % (90 + os.getpid() % 50)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    os.environ.update({"DISPLAY": display, "SAL_USE_VCLPLUGIN": "gen", "XDG_DATA_HOME": os.path.join(work, "data")})
    # Windows of their own, not headless.
    w.SOFFICE_FLAGS = ["--norestore", "--nologo", "--nodefault", "--nolockcheck"]
    try:
        time.sleep(1)
        profile, log = os.path.join(work, "profile"), os.path.join(work, "office.log")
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
            for name, offset in (("eu", 6), ("fr", TEXT.index("maisons") - 9)):
                office.place(doc, offset, 0)
                office.dispatch(doc, "vnd.tolmeda:InformazioGehiago")
                office.settle()
                time.sleep(1.5)
                shoot(display, os.path.join(args.out, "writer-window-%s.png" % name))
            w.press(office.window(), "cmdAdos")
            time.sleep(1)
            office.place(doc, 6, 0)
            frame.ComponentWindow.setFocus()
            element = frame.LayoutManager.getElement(w.TOOLBAR)
            toolbox = element.RealInterface
            context = toolbox.getAccessibleContext()
            for i in range(context.getAccessibleChildCount()):
                child = context.getAccessibleChild(i).getAccessibleContext()
                if child.getAccessibleName() == "Kontsulta EU/FR":
                    bounds = child.getBounds()
                    robot = office.create("com.sun.star.awt.Toolkit")
                    event = w.uno.createUnoStruct("com.sun.star.awt.MouseEvent")
                    event.Source, event.Buttons, event.ClickCount = toolbox, 1, 1
                    event.X, event.Y = bounds.X + bounds.Width // 2, bounds.Y + bounds.Height // 2
                    robot.mousePress(event)
                    robot.mouseRelease(event)
                    time.sleep(2)
                    shoot(display, os.path.join(args.out, "writer-popup.png"))
            w.close_after_escape(doc, office, [toolbox])
        finally:
            office.close()
    finally:
        os.killpg(xvfb.pid, 9)
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
