#!/usr/bin/python3
"""Times the add-in inside a headless LibreOffice Writer.

    bench/office/bench_writer.py --oxt build-dev/tolmeda.oxt --data build/addin [--runs 20] [--starts 9]

Installs the extension, with the data files of --data (a full-data add-in
folder, e.g. build/addin of the default preset) in place of its own, on a
fresh profile, starts the office and reports:
- how long the add-in's loading and start-up took at the office's start
  (measured inside the office), over --starts starts of the office: the
  median and spread of the time that passed and of the processor time the
  office's thread spent (the latter is what a busy machine does not
  inflate), with the machine's load average;
- for a few words, the time to compute the "Kontsulta" drop-down's items
  (the add-in's pop-up macro and the host's view of the result, measured
  from this program: one call across the office's bridge included), and the
  macro's own time, measured inside the office.
- one navigation step of the consultation window (next/previous word and
  sentence: Writer's selection moved, the sentence and the lists refilled),
  a button pressed through the office's accessibility action from this
  program, one call across the bridge included.
Targets: drop-down under 30 ms, loading under 300 ms, navigation step under
10 ms.
"""
import argparse
import os
import statistics
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "office"))
import writer_test as w  # noqa: E402

WORDS = [
    ("Etxeetan bizi dira.\n", "eu", 2),
    ("Gizonak etorri dira.\n", "eu", 2),
    ("Les maisons blanches sont belles.\n", "fr", 6),
    ("L'homme arrive.\n", "fr", 3),
]


# Text to walk through: word steps go forward then back over the first
# paragraph, sentence steps forward then back over all three.
NAVIGATION_MARKUP = ("Etxe zuria ikusi dugu gaur goizean. Gizonak etorri dira herrira. Kale-garbitzailea ere bai.\n"
                     "{{fr:Les maisons blanches sont belles. L'homme arrive à midi.}}\n")
STEPS = [("word", "cmdHurrengoHitzera", "cmdAurrekoHitzera", 8), ("sentence", "cmdHurrengoEsaldira",
                                                                 "cmdAurrekoEsaldira", 4)]


def bench_navigation(office, runs):
    doc = office.writer(NAVIGATION_MARKUP, "eu")
    try:
        office.place(doc, 1, 0)
        office.dispatch(doc, "vnd.tolmeda:InformazioGehiago")
        dialog = office.window()
        if dialog is None:
            print("navigation: the window did not open")
            return
        for kind, forward, back, span in STEPS:
            times, inside = [], []
            for run in range(runs):
                for button in [forward] * span + [back] * span:
                    begin = time.perf_counter()
                    w.press(dialog, button)
                    times.append((time.perf_counter() - begin) * 1000)
                    inside.append(office.job("EventMilliseconds"))
            print("navigation, one %-8s step: median %.2f ms, max %.1f ms; handled inside the office median %.2f ms, "
                  "max %.1f ms (%d steps)" % (kind, statistics.median(times), max(times), statistics.median(inside),
                                             max(inside), len(times)))
        w.press(dialog, "cmdAdos")
    finally:
        doc.close(True)


def with_data(oxt, data, out):
    """A copy of the extension whose data files come from `data`."""
    with zipfile.ZipFile(oxt) as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            name = item.filename
            local = os.path.join(data, name[len("addin/"):]) if name.startswith("addin/") else ""
            if local and os.path.isfile(local) and not name.endswith(".so"):
                dst.write(local, name)
            else:
                dst.writestr(item, src.read(item))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--data", required=True, help="an add-in folder with the full data")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--starts", type=int, default=9, help="office starts for the loading time")
    args = parser.parse_args()
    if w.uno is None:
        print("the office's Python bridge (python3-uno) is missing")
        return 2
    work = tempfile.mkdtemp(prefix="tolmeda-bench-")
    os.environ["XDG_DATA_HOME"] = os.path.join(work, "data")
    oxt = os.path.join(work, "tolmeda.oxt")
    with_data(args.oxt, args.data, oxt)
    profile = os.path.join(work, "profile")
    log = os.path.join(work, "office.log")
    office = w.Office(profile, log)
    try:
        office.install(oxt)
    finally:
        office.close()
    walls, cpus, loads = [], [], []
    starts = max(args.starts, 1)
    for start in range(starts):
        office = w.Office(profile, log)
        try:
            started = office.job("Started")
            walls.append(office.job("LoadMilliseconds"))
            cpus.append(office.job("LoadCpuMilliseconds"))
        except BaseException:
            office.close()
            raise
        loads.append(os.getloadavg()[0])
        if not started:
            office.close()
            print("the add-in was not loaded at the office's start")
            return 1
        if start + 1 < starts:
            office.close()
    print("add-in's loading and start-up at the office's start, %d starts: median %.1f ms (min %.1f, max %.1f); "
          "processor time median %.1f ms (min %.1f, max %.1f); load average %.1f-%.1f on %d cores" %
          (len(walls), statistics.median(walls), min(walls), max(walls), statistics.median(cpus), min(cpus),
           max(cpus), min(loads), max(loads), os.cpu_count()))
    try:
        for markup, language, offset in WORDS:
            doc = office.writer(markup, language)
            office.place(doc, offset, 0)
            frame = doc.CurrentController.Frame
            times, inside = [], []
            for _ in range(args.runs):
                begin = time.perf_counter()
                office.job("Popup", Macro=w.TOOLBAR_MACRO, Frame=frame)
                times.append((time.perf_counter() - begin) * 1000)
                inside.append(office.job("MacroMilliseconds"))
            word = markup[:markup.index(" ")]
            print("drop-down for %-10s median %.1f ms, max %.1f ms; the add-in's macro alone median %.1f ms, "
                  "max %.1f ms (%d runs)" % (word, statistics.median(times), max(times), statistics.median(inside),
                                             max(inside), args.runs))
            doc.close(True)
        bench_navigation(office, max(1, args.runs // 4))
    finally:
        office.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
