#!/usr/bin/env python3
"""Our lookup beside foma's flookup and HFST's hfst-optimized-lookup.

    bench/peers/run.py [--build build] [--words 100000] [--runs 5]

Needs the full data (the `default` preset: BUILD/data-full/eu-*.pairs and
BUILD/addin/lmeuxx06.fst, BUILD/bin/tolmeda-fst) and the peers
(bench/peers/install.sh).  Steps:

1. The Basque pair list of the full data (the three lists the analyser is
   compiled from, in the same order) becomes one lexc lexicon; foma compiles
   it (`read lexc`), and HFST compiles it too (`hfst-lexc`, inverted so that
   the word form is the input side, then `hfst-fst2fst -w` for
   hfst-optimized-lookup).  With --keep, peers compiled there from the
   same lexicon are used again; an interrupted compile is never taken for
   a finished one.
2. The word list: WORDS distinct word forms of the lexicon picked with a fixed
   seed, plus a tenth as many misspelt ones (one letter replaced, dropped,
   doubled or two swapped), shuffled; the same list on every run.
3. The three tools analyse the list once; their analyses must agree word by
   word (as sets: each tool has an order of its own).
4. RUNS rounds, each running the three tools in turn on the whole list and on
   a one-word list (the load).  Each figure is the median over the rounds of
   the process's CPU time (user + system) and peak resident memory; words/s
   is the list's length over (whole list - one word).

The peers read and write UTF-8; our tool reads the lexicon's Windows-1252.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TRANSDUCER = "addin/lmeuxx06.fst"
PAIR_LISTS = ["data-full/eu-citations.pairs", "data-full/eu-headwords.pairs", "data-full/eu-forms.pairs"]
SEED = 0x5EED_2026
TIME = "/usr/bin/time"  # GNU time
LETTERS = "abcdefghijklmnopqrstuvwxyz"


class Random:
    """splitmix64: the word list must not depend on the Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]


def symbols(side):
    """The symbols of one side in the pair syntax: {name}, \\ escapes, bytes."""
    out = []
    i = 0
    while i < len(side):
        c = side[i]
        if c == "\\":
            out.append(side[i + 1])
            i += 2
        elif c == "{":
            j = i + 1
            name = ""
            while side[j] != "}":
                if side[j] == "\\":
                    j += 1
                name += side[j]
                j += 1
            out.append(name)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return out


def lexc_symbol(symbol):
    """A symbol as lexc reads it: every character that is not a letter is
    escaped with %, so that 0, !, ;, :, <, >, # and spaces stand for
    themselves."""
    return "".join(c if c.isalpha() else "%" + c for c in symbol)


def read_pairs(build):
    pairs = []
    for name in PAIR_LISTS:
        with open(os.path.join(build, name), encoding="cp1252", newline="\n") as f:
            for line in f:
                line = line.rstrip("\n").rstrip("\r")
                if line:
                    upper, lower = line.split("\t")
                    pairs.append((symbols(upper), symbols(lower)))
    return pairs


def lexc_text(pairs):
    multichar = sorted({s for upper, lower in pairs for s in upper + lower if len(s) > 1})
    lines = []
    if multichar:
        lines.append("Multichar_Symbols")
        lines.extend(lexc_symbol(s) for s in multichar)
    lines.append("LEXICON Root")
    for upper, lower in pairs:
        lines.append("".join(map(lexc_symbol, upper)) + ":" + "".join(map(lexc_symbol, lower)) + " # ;")
    return "\n".join(lines) + "\n"


def compiled_peers(work, text, compile):
    """Compiles the peers from the lexc `text` in `work` (compile(lexc,
    foma_net, hfst_net, work)) unless they were compiled there from the same
    text already; returns (foma_net, hfst_net, whether it compiled).  The
    text's digest is written beside them only once a compile has finished, so
    networks left by a compile that stopped half-way, or compiled from an
    earlier text, are never taken for up to date."""
    lexc = os.path.join(work, "eu.lexc")
    foma_net = os.path.join(work, "eu.foma")
    hfst_net = os.path.join(work, "eu.hfstol")
    stamp = os.path.join(work, "eu.lexc.sha256")
    digest = hashlib.sha256(text.encode("utf-8")).hexdigest()
    if os.path.exists(foma_net) and os.path.exists(hfst_net) and os.path.exists(stamp):
        with open(stamp, encoding="ascii") as f:
            if f.read().strip() == digest:
                return foma_net, hfst_net, False
    if os.path.exists(stamp):
        os.remove(stamp)
    with open(lexc, "w", encoding="utf-8") as f:
        f.write(text)
    compile(lexc, foma_net, hfst_net, work)
    with open(stamp, "w", encoding="ascii") as f:
        f.write(digest + "\n")
    return foma_net, hfst_net, True


def compile_peers(lexc, foma_net, hfst_net, work):
    subprocess.run(["foma", "-q", "-e", f"read lexc {lexc}", "-e", f"save stack {foma_net}", "-s"],
                   check=True, stdout=subprocess.DEVNULL)
    generator = os.path.join(work, "eu-generator.hfst")
    analyser = os.path.join(work, "eu-analyser.hfst")
    subprocess.run(["hfst-lexc", "-q", "-o", generator, lexc], check=True, stderr=subprocess.DEVNULL)
    subprocess.run(["hfst-invert", "-i", generator, "-o", analyser], check=True)
    subprocess.run(["hfst-fst2fst", "-w", "-i", analyser, "-o", hfst_net], check=True)


def misspelt(word, rng):
    i = rng.below(len(word))
    kind = rng.below(4)
    if kind == 0:
        return word[:i] + LETTERS[rng.below(len(LETTERS))] + word[i + 1:]
    if kind == 1 and len(word) > 1:
        return word[:i] + word[i + 1:]
    if kind == 2:
        return word[:i] + word[i] + word[i:]
    if i + 1 < len(word):
        return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    return word + LETTERS[rng.below(len(LETTERS))]


def word_list(pairs, count):
    forms = list(dict.fromkeys("".join(lower) for _, lower in pairs))
    rng = Random(SEED)
    picked = [forms[i] for i in sorted({rng.below(len(forms)) for _ in range(count * 2)})]
    rng.shuffle(picked)
    picked = picked[:count]
    words = picked + [misspelt(picked[rng.below(len(picked))], rng) for _ in range(count // 10)]
    rng.shuffle(words)
    return [w for w in words if w]


def run(command, stdin_path, stdout):
    """Runs a command under GNU time; returns (CPU seconds, peak KiB).  The
    CPU time (user + system, microseconds) comes from waiting for the
    process, GNU time's own share included; the peak is the command's own
    (waiting would report this large script's, which the started process
    shares until it loads the command)."""
    with tempfile.NamedTemporaryFile("r") as figures, open(stdin_path, "rb") as stdin:
        process = subprocess.Popen([TIME, "-f", "%M", "-o", figures.name, *command],
                                   stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            sys.exit(f"{command[0]} failed with status {process.returncode}")
        peak = int(figures.read().split()[-1])
    return usage.ru_utime + usage.ru_stime, peak


def analyses_of(text, tool):
    """{word: sorted analyses} from a tool's output: "word TAB analysis"
    lines, "+?" for none; hfst-optimized-lookup repeats the word before
    "+?"."""
    result = {}
    for line in text.splitlines():
        if not line:
            continue
        fields = line.split("\t")
        word = fields[0]
        found = result.setdefault(word, [])
        if fields[-1] == "+?" or (tool == "hfst" and len(fields) > 2 and fields[2] == "+?"):
            continue
        found.append(fields[1])
    return {w: sorted(a) for w, a in result.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build", help="the full-data build folder (default: build)")
    parser.add_argument("--words", type=int, default=100000, help="word forms from the lexicon (default 100000)")
    parser.add_argument("--runs", type=int, default=5, help="rounds of timing (default 5)")
    parser.add_argument("--keep", help="a folder to keep the compiled peers, the word list and the outputs in; "
                        "peers compiled there from the same pairs are used again")
    parser.add_argument("--tolmeda-fst", help="our program (default: BUILD/bin/tolmeda-fst)")
    args = parser.parse_args()
    for tool in ("foma", "flookup", "hfst-lexc", "hfst-invert", "hfst-fst2fst", "hfst-optimized-lookup"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing: run bench/peers/install.sh")
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} (GNU time) is missing")
    ours = args.tolmeda_fst or os.path.join(args.build, "bin/tolmeda-fst")
    transducer = os.path.join(args.build, TRANSDUCER)
    for path in [ours, transducer] + [os.path.join(args.build, p) for p in PAIR_LISTS]:
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build the `default` preset first")

    work = args.keep or tempfile.mkdtemp(prefix="peers-")
    os.makedirs(work, exist_ok=True)
    try:
        pairs = read_pairs(args.build)
        text = lexc_text(pairs)
        print(f"{len(pairs)} pairs; compiling them with foma and HFST unless {work} has them (minutes) ...",
              flush=True)
        foma_net, hfst_net, compiled = compiled_peers(work, text, compile_peers)
        if not compiled:
            print(f"the peers compiled earlier in {work} from the same pairs are used again")
        del text
        words = word_list(pairs, args.words)
        del pairs  # a smaller script starts the tools faster
        lists = {}
        for encoding in ("cp1252", "utf-8"):
            for name, content in (("words", words), ("one", words[:1])):
                path = os.path.join(work, f"{name}.{encoding}.txt")
                with open(path, "w", encoding=encoding, newline="\n") as f:
                    f.write("".join(w + "\n" for w in content))
                lists[name, encoding] = path
        tools = [
            ("tolmeda-fst lookup", [ours, "lookup", transducer], "cp1252", "ours"),
            ("flookup", ["flookup", foma_net], "utf-8", "foma"),
            ("hfst-optimized-lookup", ["hfst-optimized-lookup", hfst_net], "utf-8", "hfst"),
        ]

        print(f"{len(words)} words ({args.words} from the lexicon, {len(words) - args.words} misspelt)")
        outputs = {}
        for title, command, encoding, key in tools:
            out_path = os.path.join(work, f"out.{key}.txt")
            with open(out_path, "wb") as out:
                run(command, lists["words", encoding], out)
            with open(out_path, encoding=encoding) as f:
                outputs[key] = analyses_of(f.read(), key)
        known = sum(1 for w in set(words) if outputs["ours"].get(w))
        disagree = [w for w in sorted(set(words))
                    if not outputs["ours"].get(w) == outputs["foma"].get(w) == outputs["hfst"].get(w)]
        print(f"analyses agree on {len(set(words)) - len(disagree)} of {len(set(words))} distinct words "
              f"({known} known)")
        for w in disagree[:10]:
            print(f"  {w!r}: ours {outputs['ours'].get(w)}, foma {outputs['foma'].get(w)}, "
                  f"hfst {outputs['hfst'].get(w)}")

        figures = {key: {"whole": [], "load": [], "memory": []} for _, _, _, key in tools}
        with open(os.devnull, "wb") as null:
            for _ in range(args.runs):
                for _, command, encoding, key in tools:
                    cpu, peak = run(command, lists["words", encoding], null)
                    figures[key]["whole"].append(cpu)
                    figures[key]["memory"].append(peak)
                    cpu, _ = run(command, lists["one", encoding], null)
                    figures[key]["load"].append(cpu)

        print(f"\nmedians of {args.runs} interleaved runs (CPU time: user + system)\n")
        print("| | words/s | load | peak memory | whole run |")
        print("|---|---|---|---|---|")
        summary = {}
        for title, _, _, key in tools:
            f = figures[key]
            whole = statistics.median(f["whole"])
            load = statistics.median(f["load"])
            rate = len(words) / max(whole - load, 1e-9)
            memory = statistics.median(f["memory"]) / 1024
            summary[key] = (rate, load, memory)
            print(f"| `{title}` | {rate:,.0f} | {load * 1000:.1f} ms | {memory:.1f} MiB | {whole:.3f} s |")
        rate, load, memory = summary["ours"]
        for title, key in (("flookup", "foma"), ("hfst-optimized-lookup", "hfst")):
            r, l, m = summary[key]
            print(f"\nours / {title}: words/s {rate / r:.2f}x, load {load / l:.2f}x, "
                  f"peak memory {memory / m:.2f}x ({memory - m:+.1f} MiB)")
        return 1 if disagree else 0
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
