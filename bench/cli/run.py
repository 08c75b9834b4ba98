#!/usr/bin/env python3
"""Whole-process cost of the `tolmeda` command, and its batch rate.

    bench/cli/run.py [--build build] [--words 100000] [--runs 11] [--tolmeda PATH] [--addin-dir DIR]

Needs the full data (the `default` preset: BUILD/bin/tolmeda, BUILD/addin/
and BUILD/data-full/eu-forms.pairs, fr-forms.pairs).  Steps:

1. Word lists: WORDS distinct Basque word forms of the full lexicon picked
   with a fixed seed (forms written in the lexicon's letter code, those with
   digits, are left out), plus a tenth as many misspelt ones (one letter
   replaced, dropped, doubled or two swapped), shuffled; the same for French.
2. One word a process: `tolmeda lookup --eu etxeetan`, `lookup --fr maisons`
   and `lemmatize --eu etxeetan`, RUNS times each, in turn.  CPU time (user +
   system) comes from waiting for the process itself, started without a
   shell; the peak resident memory from GNU time's report of a separate run
   (a process started straight from this script would inherit its size).
3. Batch: `tolmeda lookup --eu -` (text and --json), `lemmatize --eu -` and
   `lookup --fr -` on the whole list and on its first word, RUNS rounds;
   words/s is the list's length over (whole list - one word), medians.  A
   program without the batch form (status 2) is reported as such.

Every figure printed is a median.
"""

import argparse
import importlib.util
import os
import statistics
import subprocess
import sys
import tempfile

# The seeded generator and the misspellings of the peer comparison, so that
# both benchmarks draw their words the same way.
_spec = importlib.util.spec_from_file_location(
    "peers_run", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peers", "run.py"))
peers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(peers)
TIME = "/usr/bin/time"  # GNU time


def word_list(pairs_path, count):
    """COUNT forms of a pair list (form: the second field) and a tenth as many
    misspelt ones, shuffled with a fixed seed."""
    forms = {}
    with open(pairs_path, encoding="cp1252", newline="\n") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 2 and fields[1] and not any(c.isdigit() or c in "{}\\ " for c in fields[1]):
                forms[fields[1]] = None
    forms = list(forms)
    rng = peers.Random(peers.SEED)
    picked = [forms[i] for i in sorted({rng.below(len(forms)) for _ in range(count * 2)})]
    rng.shuffle(picked)
    picked = picked[:count]
    words = picked + [peers.misspelt(picked[rng.below(len(picked))], rng) for _ in range(count // 10)]
    rng.shuffle(words)
    return [w for w in words if w]


def cpu_of(command, stdin_path):
    """(CPU seconds, exit status) of one run, started without a shell; the
    output is thrown away."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as null:
        pid = os.posix_spawn(command[0], command, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
                                           (os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                                           (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
        _, status, usage = os.wait4(pid, 0)
    return usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def peak_of(command, stdin_path):
    """Peak resident memory in MiB of one run, as GNU time reports it."""
    with tempfile.NamedTemporaryFile("r") as figures, open(stdin_path, "rb") as stdin:
        subprocess.run([TIME, "-f", "%M", "-o", figures.name, *command], stdin=stdin,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return int(figures.read().split()[-1]) / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build", help="the full-data build folder (default: build)")
    parser.add_argument("--words", type=int, default=100000, help="word forms from the lexicon (default 100000)")
    parser.add_argument("--runs", type=int, default=11, help="runs of each measure (default 11)")
    parser.add_argument("--tolmeda", help="the program (default: BUILD/bin/tolmeda)")
    parser.add_argument("--addin-dir", help="the add-in's folder (default: BUILD/addin)")
    args = parser.parse_args()
    program = os.path.abspath(args.tolmeda or os.path.join(args.build, "bin/tolmeda"))
    folder = os.path.abspath(args.addin_dir or os.path.join(args.build, "addin"))
    pairs = {lang: os.path.join(args.build, f"data-full/{lang}-forms.pairs") for lang in ("eu", "fr")}
    for path in [program, folder, *pairs.values()]:
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build the `default` preset first")
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} (GNU time) is missing")
    tolmeda = [program, "--addin-dir", folder]

    with tempfile.TemporaryDirectory(prefix="cli-bench-") as work:
        lists = {}
        for lang, path in pairs.items():
            words = word_list(path, args.words)
            for name, content in (("words", words), ("one", words[:1])):
                lists[lang, name] = os.path.join(work, f"{lang}.{name}.txt")
                with open(lists[lang, name], "w", encoding="utf-8", newline="\n") as f:
                    f.write("".join(w + "\n" for w in content))
            lists[lang, "count"] = len(words)
        empty = os.path.join(work, "empty.txt")
        open(empty, "w").close()

        print(f"{program}\nadd-in's folder {folder}\n")
        print(f"one word a process, medians of {args.runs} runs (CPU time: user + system)\n")
        print("| command | CPU | peak memory | exit |")
        print("|---|---|---|---|")
        singles = [
            ("lookup --eu etxeetan", ["lookup", "--eu", "etxeetan"]),
            ("lookup --fr maisons", ["lookup", "--fr", "maisons"]),
            ("lemmatize --eu etxeetan", ["lemmatize", "--eu", "etxeetan"]),
        ]
        cpu = {title: [] for title, _ in singles}
        statuses = {}
        for _ in range(args.runs):
            for title, command in singles:
                seconds, statuses[title] = cpu_of(tolmeda + command, empty)
                cpu[title].append(seconds)
        for title, command in singles:
            peak = statistics.median(peak_of(tolmeda + command, empty) for _ in range(3))
            print(f"| `tolmeda {title}` | {statistics.median(cpu[title]) * 1000:.1f} ms | {peak:.1f} MiB "
                  f"| {statuses[title]} |")

        batches = [
            ("lookup --eu -", ["lookup", "--eu", "-"], "eu"),
            ("lookup --eu --json -", ["lookup", "--eu", "--json", "-"], "eu"),
            ("lemmatize --eu -", ["lemmatize", "--eu", "-"], "eu"),
            ("lookup --fr -", ["lookup", "--fr", "-"], "fr"),
        ]
        print(f"\nbatch: {lists['eu', 'count']} Basque and {lists['fr', 'count']} French words "
              f"({args.words} each from the lexicon, a tenth as many misspelt), medians of {args.runs} rounds\n")
        print("| command | words/s | µs a word | whole run | peak memory |")
        print("|---|---|---|---|---|")
        for title, command, lang in batches:
            _, status = cpu_of(tolmeda + command, lists[lang, "one"])
            if status == 2:
                print(f"| `tolmeda {title}` | no batch form | | | |")
                continue
            whole, one = [], []
            for _ in range(args.runs):
                whole.append(cpu_of(tolmeda + command, lists[lang, "words"])[0])
                one.append(cpu_of(tolmeda + command, lists[lang, "one"])[0])
            spent = max(statistics.median(whole) - statistics.median(one), 1e-9)
            count = lists[lang, "count"]
            peak = peak_of(tolmeda + command, lists[lang, "words"])
            print(f"| `tolmeda {title}` | {count / spent:,.0f} | {spent / count * 1e6:.2f} "
                  f"| {statistics.median(whole):.3f} s | {peak:.1f} MiB |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
