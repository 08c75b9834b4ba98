#!/usr/bin/env python3
"""The hand-judged sample of running text: what a translator sees for each
word, and the figures of the judgements.

    judge.py show --addin DIR --bin DIR --language eu|fr TEXT [--judged FILE]
    judge.py score --addin DIR --bin DIR --language eu|fr TEXT --judged FILE

`show` consults every word of TEXT as the consultation window does for a
typed word (`tolmeda lookup`) and prints, per word, the first lemma, its
first category and that category's equivalents; with --judged, only the
consultations that FILE does not judge yet.  `score` counts, over the words
of TEXT, those that find an entry and, by the judgements of FILE, those
whose first lemma is right, whose first equivalent is an acceptable reading
and whose listed equivalents are all acceptable.

A judgement line of FILE reads

    word TAB lemma TAB category TAB equivalents joined by " ; " TAB marks

where marks are three letters y or n: right lemma, acceptable first reading,
every equivalent acceptable.  A consultation is judged once however often
its word occurs; a changed consultation needs a judgement of its own.
"""

import argparse
import json
import os
import re
import subprocess
import sys

_WORD = re.compile(r"[^\W\d_]+(?:['\u2019-][^\W\d_]+)*")


def words(text):
    """The words of running text as a translator would type them: hyphenated
    compounds and elided forms whole."""
    return _WORD.findall(text)


def consult(tolmeda, addin, language, word):
    """(lemma, category, [equivalents]) of the first lemma and category the
    window shows, or None when the word finds no entry."""
    done = subprocess.run([tolmeda, "lookup", "--" + language, "--json", word],
                          capture_output=True, text=True, encoding="utf-8",
                          env=dict(os.environ, TOLMEDA_ADDIN_DIR=addin))
    if done.returncode not in (0, 1):
        raise RuntimeError(f"tolmeda lookup {word!r}: {done.stderr.strip()}")
    lemmas = json.loads(done.stdout)["lemmas"]
    if not lemmas or not lemmas[0]["categories"]:
        return None
    first = lemmas[0]["categories"][0]
    equivalents = [line.strip() for line in first["lines"]
                   if line.startswith("      ") and line.strip()]
    return lemmas[0]["lemma"], first["category"], equivalents


def key_of(word, shown):
    lemma, category, equivalents = shown
    return (word.lower(), lemma, category, " ; ".join(equivalents))


def read_judged(path):
    judged = {}
    if path and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if not line.strip() or line.startswith("#"):
                    continue
                fields = line.rstrip("\n").split("\t")
                if len(fields) != 5 or not re.fullmatch(r"[yn]{3}", fields[4]):
                    raise SystemExit(f"{path}:{number}: not a judgement line")
                judged[tuple(fields[:4])] = fields[4]
    return judged


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("action", choices=("show", "score"))
    parser.add_argument("text")
    parser.add_argument("--addin", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--language", required=True, choices=("eu", "fr"))
    parser.add_argument("--judged")
    args = parser.parse_args(argv)
    with open(args.text, encoding="utf-8") as f:
        tokens = words(f.read())
    tolmeda = os.path.join(args.bin, "tolmeda")
    judged = read_judged(args.judged)
    cache, counts, missing = {}, {"words": 0, "found": 0, "lemma": 0, "first": 0, "all": 0}, []
    for word in tokens:
        if word not in cache:
            cache[word] = consult(tolmeda, args.addin, args.language, word)
        shown = cache[word]
        counts["words"] += 1
        if shown is None:
            continue
        counts["found"] += 1
        key = key_of(word, shown)
        marks = judged.get(key)
        if marks is None:
            if key not in missing:
                missing.append(key)
            continue
        for mark, name in zip(marks, ("lemma", "first", "all")):
            counts[name] += mark == "y"
    if args.action == "show":
        for key in missing:
            print("\t".join(key) + "\t")
        return 0
    if missing:
        print(f"{len(missing)} consultations are not judged yet (run show)", file=sys.stderr)
        return 1
    print(json.dumps(counts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
