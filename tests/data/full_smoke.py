#!/usr/bin/env python3
"""A short end-to-end check of the add-in's folder that the full data built:
the dictionaries answer well-known words within the engine's answer size,
the transducers analyse inflected forms into the dictionary's lemmas, and
the category files are well formed, and the add-in's lookup command shows
entries through the engine library.

    full_smoke.py --addin DIR --bin DIR

Parts whose program is not built are reported as skipped."""

import argparse
import os
import subprocess
import sys

ANSWER_BYTES = 4096
failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED:", what)


def read_dictionary(path):
    entries = {}
    previous = None
    unordered, too_long = [], []
    with open(path, "rb") as f:
        for number, line in enumerate(f, 1):
            key, headword, record = line.rstrip(b"\n").split(b"\t")
            if previous is not None and previous >= key:
                unordered.append(number)
            if len(headword) + 1 + len(record) + 1 > ANSWER_BYTES:
                too_long.append(number)
            previous = key
            entries[key.decode("cp1252")] = record.decode("cp1252")
    check(not unordered, f"{path}: keys in byte order (not at lines {unordered[:5]})")
    check(not too_long, f"{path}: every answer fits {ANSWER_BYTES} bytes (not at lines {too_long[:5]})")
    return entries


def present(path, compiler, bin_dir):
    """Whether to check `path`: it must exist once its compiler is built."""
    if os.path.exists(os.path.join(bin_dir, compiler)):
        check(os.path.exists(path), f"{path} was built")
        return os.path.exists(path)
    print(f"skipped: {os.path.basename(path)} ({compiler} is not built)")
    return False


def dictionaries(addin, bin_dir):
    # Well-known words and one equivalent that any source gives them.
    expected = {
        "EUFR_06.TXT": [("etxe", "maison"), ("ur", "eau"), ("etorri", "venir"),
                        ("gizon", "homme")],
        "FREU_06.TXT": [("maison", "etxe"), ("eau", "ur"), ("5etre", "izan"),
                        ("montagne", "mendi")],
    }
    for name, words in expected.items():
        path = os.path.join(addin, name)
        if not present(path, "tolmeda-dictc", bin_dir):
            continue
        entries = read_dictionary(path)
        check(len(entries) > 5000, f"{name} holds {len(entries)} entries, more than 5000")
        for key, equivalent in words:
            record = entries.get(key, "")
            check(f"<KM_MS1>{equivalent}<K>" in record or f"<K>{equivalent}<K>" in record,
                  f"{name}: {key} translates as {equivalent}")
    if os.path.exists(os.path.join(addin, "EUFR_06.TXT")):
        record = read_dictionary(os.path.join(addin, "EUFR_06.TXT")).get("etorri", "")
        check(record.startswith("da ad.<KAT>"), "etorri is a da verb")


def transducers(addin, bin_dir):
    program = os.path.join(bin_dir, "tolmeda-fst")
    cases = {
        "lmeuxx06.fst": [("etxeetatik", "IZE/etxe+"), ("etxe", "IZE/etxe"),
                         ("etorri", "ADI/etorri"), ("gizonarekin", "IZE/gizon+")],
        "lmfrxx06.fst": [("maisons", "NOM/maison"), ("est", "VER/5etre"),
                         ("9paris", "NPR/9paris"), ("chevaux", "NOM/cheval")],
    }
    for name, words in cases.items():
        path = os.path.join(addin, name)
        if not present(path, "tolmeda-fstc", bin_dir):
            continue
        if not os.path.exists(program):
            print(f"skipped: lookups in {name} (tolmeda-fst is not built)")
            continue
        done = subprocess.run([program, "lookup", path], input="\n".join(w for w, _ in words) + "\n",
                              capture_output=True, text=True, encoding="cp1252")
        check(done.returncode == 0, f"tolmeda-fst lookup {name}: {done.stderr.strip()}")
        found = {}
        for line in done.stdout.split("\n"):
            if "\t" in line:
                word, analysis = line.split("\t", 1)
                found.setdefault(word, set()).add(analysis)
        for word, analysis in words:
            check(analysis in found.get(word, set()),
                  f"{name}: {word} analyses as {analysis} (got {sorted(found.get(word, []))})")


def consultation(addin, bin_dir):
    """The add-in's own lookup of a typed lemma through the engine library."""
    program = os.path.join(bin_dir, "tolmeda")
    if not os.path.exists(program) or not os.path.exists(os.path.join(addin, "EUFR_06.TXT")):
        print("skipped: tolmeda lookup (the command or the dictionaries are not built)")
        return
    for direction, lemma, equivalent in (("--eu", "etxe", "maison"), ("--fr", "être", "izan"),
                                         ("--eu", "Frantzia", "France")):
        done = subprocess.run([program, "--addin-dir", addin, "lookup", direction, lemma],
                              capture_output=True, text=True)
        check(done.returncode == 0 and equivalent in done.stdout,
              f"tolmeda lookup {direction} {lemma} shows {equivalent} "
              f"(status {done.returncode}: {done.stdout[:200]!r} {done.stderr.strip()})")


def category_files(addin, bin_dir):
    for name in ("EUKat03.txt", "ESKat03.txt"):
        path = os.path.join(addin, name)
        if not present(path, "tolmeda-katscramble", bin_dir):
            continue
        with open(path, "rb") as f:
            data = f.read()
        records, position = 0, 0
        while position < len(data):
            length = data[position:position + 4]
            ok = len(length) == 4 and length.strip().isdigit()
            check(ok, f"{name}: a length field at byte {position}")
            if not ok:
                break
            position += 4 + int(length)
            records += 1
        check(position == len(data) and records >= 5, f"{name}: {records} whole records")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--addin", required=True)
    parser.add_argument("--bin", required=True)
    args = parser.parse_args()
    dictionaries(args.addin, args.bin)
    transducers(args.addin, args.bin)
    category_files(args.addin, args.bin)
    consultation(args.addin, args.bin)
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
