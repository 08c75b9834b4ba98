"""Bilingual word pairs from the translation data's bilingual lexicons, and the
joins through a pivot language that give Basque-French pairs.

A lexicon side reads "lemma<tag><tag>..."; multi-word lemmas write their
spaces as "_" or " ", and a "#" marks where the invariable tail of a
multi-word lemma starts.  Phrase entries carry a category code instead of
tags: "<parol>NC00000" (a noun), "<pos>[IZE][ARR]" (a noun), ...
"""

import re

import common

# First tag -> coarse part of speech (shared by the languages of the data).
TAGS = {
    "n": "n", "np": "np", "adj": "adj", "adv": "adv", "preadv": "adv", "vblex": "v",
    "vbsint": "v", "vbper": "v", "vbmod": "v", "vbser": "v", "vbhaver": "v", "vaux": "v",
    "pr": "pr", "spost": "pr", "post": "pr", "det": "det", "predet": "det", "num": "num",
    "prn": "prn", "rel": "prn", "cnjcoo": "cnj", "cnjsub": "cnj", "cnjadv": "cnj",
    "cnjloc": "cnj", "ij": "ij", "part": "part",
}

# Category codes of phrase entries, by their first letters or bracketed tag.
_PHRASE_CODES = [("NCCN", "np"), ("NP", "np"), ("NC", "n"), ("AQ", "adj"), ("RG", "adv"),
                 ("VM", "v"), ("SP", "pr"), ("CS", "cnj"), ("CC", "cnj"), ("I", "ij")]
_BRACKETS = {"IZE": "n", "ADJ": "adj", "ADB": "adv", "ADI": "v", "ITJ": "ij", "LOT": "cnj"}


def parse_side(text):
    """(lemma, pos, tags) of one side of a lexicon entry; pos is None when the
    side does not say.  None for a side that is no usable lemma."""
    start = text.find("<")
    if start <= 0 or "\\" in text or "+" in text[:start]:
        return None
    lemma = common.normalize(text[:start].replace("#", ""))
    lemma = " ".join(lemma.split())
    rest = text[start:]
    tags = re.findall(r"<([^>]*)>", rest)
    pos = None
    for tag in tags:
        if tag in ("parol", "pos", "mi"):
            continue
        pos = TAGS.get(tag)
        break
    if pos is None and tags and tags[0] in ("parol", "pos"):
        code = rest[rest.index(">") + 1:]
        bracket = re.search(r"\[([A-Z]+)\]", code)
        if bracket and bracket.group(1) in _BRACKETS:
            pos = _BRACKETS[bracket.group(1)]
        else:
            pos = next((p for prefix, p in _PHRASE_CODES if code.startswith(prefix)), None)
        if pos == "n" and "[LIB]" in code:
            pos = "np"
    return lemma, pos, tags


def pivot_word(side):
    """A Spanish side as a pivot word: (lemma, pos, gender).  The lexicons give
    a feminine noun under its masculine lemma ("chico<n><f>" is "chica"), so a
    noun of one gender keeps it, "m" or "f"; None when the side does not say
    or allows both."""
    lemma, pos, tags = side
    gender = None
    if pos == "n" and ("m" in tags) != ("f" in tags):
        gender = "m" if "m" in tags else "f"
    return lemma, pos, gender


# Endings of a Spanish noun of a person or an animal: the male's, the
# female's ("hijo", "hija"; "profesor", "profesora"; "león", "leona").
_SEX_ENDINGS = (("o", "a"), ("or", "ora"), ("ón", "ona"), ("és", "esa"))


def female_lemma(male):
    """"hijo" -> "hija"; None when the ending says nothing."""
    for m, f in _SEX_ENDINGS:
        if male.endswith(m) and " " not in male:
            return male[:len(male) - len(m)] + f
    return None


def male_lemma(female):
    """"hija" -> "hijo", "profesora" -> "profesor"; None when the ending
    says nothing."""
    for m, f in sorted(_SEX_ENDINGS, key=lambda e: -len(e[1])):
        if female.endswith(f) and " " not in female:
            return female[:len(female) - len(f)] + m
    return None


def genders_agree(a, b):
    return a is None or b is None or a == b


def lexicon_pairs(paths):
    """(left, right) of every entry of a compiled bilingual lexicon, each side
    (lemma, pos, tags), in the lexicon's order.  `paths` are its (input,
    output) paths: input is the left language."""
    for left_text, right_text in paths:
        left, right = parse_side(left_text), parse_side(right_text)
        if left is None or right is None:
            continue
        # A phrase code that does not say ("noKAT") takes the other side's.
        if left[1] is None:
            left = (left[0], right[1], left[2])
        if right[1] is None:
            right = (right[0], left[1], right[2])
        if left[1] is None:
            continue
        yield left, right


class Links:
    """An ordered many-to-many relation between words of two languages, each
    word a (lemma, pos) pair; links keep the order in which they were added."""

    def __init__(self):
        self.forward = {}
        self.backward = {}

    def add(self, a, b):
        self.forward.setdefault(a, {})[b] = None
        self.backward.setdefault(b, {})[a] = None

    def targets(self, a):
        return self.forward.get(a, {}).keys()

    def origins(self, b):
        return self.backward.get(b, {}).keys()


def pivot_support(groups, targets_of):
    """{target: {pivot word: how many targets that pivot word leads to}} for
    the pivot words of `groups` (see pivot_blocks).  A pivot word is counted
    by its lemma and part of speech, its gender aside."""
    support = {}
    for group in groups:
        for pivot in group:
            found = {t: None for t in targets_of(pivot)}
            for target in found:
                support.setdefault(target, {})[pivot[:2]] = len(found)
    return support


def pivot_blocks(groups, targets_of):
    """Sense blocks through a pivot language.  `groups` lists, in order, the
    pivot words of each sense (one word a sense for most sources);
    `targets_of(pivot)` gives the target words linked to a pivot word.

    Returns one list of targets per sense; a target stays in the first block
    that has it, and blocks left empty are dropped."""
    blocks, seen = [], set()
    for group in groups:
        block = []
        for pivot in group:
            for target in targets_of(pivot):
                if target not in seen:
                    seen.add(target)
                    block.append(target)
        if block:
            blocks.append(block)
    return blocks
