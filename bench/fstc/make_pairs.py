#!/usr/bin/env python3
"""Writes synthetic pair lists for the compiler's benchmark.

Two shapes, both deterministic for a given seed:
  morph   analysis/surface pairs shaped like a lemmatizer's: "IZE/etxe+ERG+PL"
          TAB "etxeek", about 40 forms per lemma, analyses of 10 to 35
          characters (25 on average) and forms of 6 to 29 (18 on average),
          the citation form first, a quarter of the forms shared by two
          analyses, listed in a different order for every lemma;
  random  unrelated random strings of 10 to 40 letters on both sides (the
          worst case for minimisation).
"""
import argparse
import random
import sys

TAGS = ["IZE", "ADJ", "ADI", "ADB", "IZB", "DET", "IOR"]
CASES = ["ABS", "ERG", "DAT", "GEN", "INE", "ALA", "ABL", "SOZ", "INS", "MOT", "DES", "PAR", "ADL", "GEL"]
NUMBERS = ["SG", "PL", "MG"]
SYLLABLES = ["ba", "be", "di", "do", "eta", "ga", "ik", "ko", "lu", "ma", "na", "ori", "pe", "ra",
             "sa", "ta", "tx", "u", "za", "zu", "ar", "en", "il", "ok"]
LETTERS = "abcdefghijklmnopqrstuvwxyz"


def morph(count, rng, out):
    # each (case, number) cell has one surface suffix; a quarter of the cells
    # share the suffix of another, so that such forms have two analyses
    suffixes = {}
    for c in CASES:
        for n in NUMBERS:
            suffixes[(c, n)] = "".join(rng.choice(LETTERS[:20]) for _ in range(rng.randint(1, 5)))
    cells = list(suffixes)
    for cell in rng.sample(cells, len(cells) // 4):
        suffixes[cell] = suffixes[rng.choice(cells)]
    written = 0
    lemma = 0
    seen = set()
    while written < count:
        stem = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(4, 10)))
        if stem in seen:
            continue
        seen.add(stem)
        tag = TAGS[lemma % len(TAGS)]
        lemma += 1
        out.write(f"{tag}/{stem}\t{stem}\n")
        written += 1
        for cell in rng.sample(cells, rng.randint(25, 42)):
            if written >= count:
                break
            out.write(f"{tag}/{stem}+{cell[0]}+{cell[1]}\t{stem}{suffixes[cell]}\n")
            written += 1


def random_strings(count, rng, out):
    def word():
        return "".join(rng.choice(LETTERS) for _ in range(rng.randint(10, 40)))
    for _ in range(count):
        out.write(f"{word()}\t{word()}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("count", type=int, help="number of pairs")
    parser.add_argument("--shape", choices=["morph", "random"], default="morph")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    out = open(sys.stdout.fileno(), "w", encoding="cp1252", newline="\n", buffering=1 << 20)
    (morph if args.shape == "morph" else random_strings)(args.count, rng, out)
    out.flush()


if __name__ == "__main__":
    main()
