"""Entries of the dictionaries that come in the dict server's format: an index
of "headword TAB offset TAB length" (numbers in base 64) and a data file,
possibly gzip-compressed, whose entries read

    headword /pronunciation/ <part of speech>
    1. translation, translation
    a note on the sense
    2. translation

or, with a single sense, the translations on the line after the headword.
"""

import gzip
import re

import common

_BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
_DIGIT = {c: i for i, c in enumerate(_BASE64)}

# Part of speech of an entry -> coarse part of speech.
POS = {"n": "n", "masc": "n", "fem": "n", "v": "v", "vi": "v", "vt": "v", "adj": "adj",
       "adv": "adv", "pn": "np", "prep": "pr", "conj": "cnj", "pron": "prn", "int": "ij",
       "interj": "ij", "num": "num", "art": "det", "det": "det"}

_SENSE = re.compile(r"^(\d+)\.\s*(.*?)(?:\s+\d+\.)?$")
_HEADER = re.compile(r"^(.*?)(?:\s+/[^/]*/)*\s*(?:<([^>]*)>)?\s*$")


def decode_number(text):
    value = 0
    for c in text:
        if c not in _DIGIT:
            raise ValueError(f"not a base-64 number: {text!r}")
        value = value * 64 + _DIGIT[c]
    return value


class Entry:
    __slots__ = ("headword", "pos", "genders", "senses")

    def __init__(self, headword, pos, genders):
        self.headword = headword
        self.pos = pos
        self.genders = genders
        self.senses = []   # [(translations, note)]


def parse_entry(text):
    """One entry's text -> Entry, or None when it holds no translation."""
    lines = [l for l in text.split("\n")]
    while lines and not lines[-1].strip():
        lines.pop()
    if len(lines) < 2:
        return None
    match = _HEADER.match(lines[0].strip())
    headword = match.group(1).strip() if match else lines[0].strip()
    pos_text = (match.group(2) or "") if match else ""
    parts = [p.strip() for p in pos_text.split(",") if p.strip()]
    pos = next((POS[p] for p in parts if p in POS), None)
    genders = {"m" for p in parts if p == "masc"} | {"f" for p in parts if p == "fem"}
    entry = Entry(headword, pos, genders)
    numbered = any(_SENSE.match(l) for l in lines[1:])
    for line in lines[1:]:
        if not line.strip():
            continue
        sense = _SENSE.match(line) if numbered else None
        if numbered and sense is None:
            # A note on the last sense, or an empty sense number.
            if entry.senses and not re.fullmatch(r"\s*\d+\.\s*", line):
                words, note = entry.senses[-1]
                entry.senses[-1] = (words, note or line.strip())
            continue
        if not numbered and entry.senses:
            words, note = entry.senses[-1]
            entry.senses[-1] = (words, note or line.strip())
            continue
        body = sense.group(2) if sense else line.strip()
        words = [w.strip() for w in body.split(",") if w.strip()]
        if words:
            entry.senses.append((words, ""))
    return entry if entry.senses else None


def read(index_path, data_path):
    """Yields the entries of one dictionary in index order, leaving out the
    dictionary's own description entries ("00-database-...")."""
    opener = gzip.open if data_path.endswith(".dz") or data_path.endswith(".gz") else open
    with opener(data_path, "rb") as f:
        data = f.read()
    with common.open_package_text(index_path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3 or fields[0].startswith("00database") or \
                    fields[0].startswith("00-database"):
                continue
            offset, length = decode_number(fields[1]), decode_number(fields[2])
            if offset + length > len(data):
                raise ValueError(f"{index_path}: entry {fields[0]!r} lies outside {data_path}")
            entry = parse_entry(data[offset:offset + length].decode("utf-8", "replace"))
            if entry is not None:
                yield entry
