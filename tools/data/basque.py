"""Basque word forms from the analysers of the Basque pairs of the open
machine-translation data, turned into the lemmatizer's analyses.

An analyser analysis reads "etxe<n>+a<det><art><sg>+tik<post>": morphemes
joined by "+", each a lemma and its tags.  The dictionary lemma of a form is
the first morpheme's, or the second one's after the conditional and causal
prefixes "ba" and "bait".
"""

import att

# First tag of a morpheme -> the lemmatizer's category tag.
CATEGORY = {
    "n": "IZE",
    "np": "IZB",
    "adj": "ADJ",
    "adv": "ADB",
    "preadv": "ADB",
    "vblex": "ADI",
    "vbsint": "ADI",
    "vbper": "ADI",
    "vbaux": "ADI",
    "vbmod": "ADI",
    "det": "DET",
    "num": "DET",
    "prn": "IOR",
    "cnjcoo": "LOT",
    "cnjsub": "LOT",
    "cnjadv": "LOT",
    "cnjloc": "LOT",
    "post": "POS",
    "spost": "POS",
    "ij": "ITJ",
    "part": "PRT",
    # A few lemmas carry the lemmatizer's own tags ("nahi<ADI>", "ohi<BST>").
    "ADI": "ADI",
    "PRT": "PRT",
    "LOT": "LOT",
    "BST": "PRT",
}

# Prefix morphemes after which the next morpheme carries the lemma.
PREFIXES = {("ba", "cnjsub"), ("bait", "cnjsub")}


def head_of(analysis):
    """(lemma, first tag) of the morpheme that gives the dictionary lemma, or
    None while the analysis is not yet long enough to tell.

    >>> head_of("ba<cnjsub>+egin<vbsint><pri>")
    ('egin', 'vbsint')
    """
    morphemes = analysis.split("+")
    for index, morpheme in enumerate(morphemes[:2]):
        start = morpheme.find("<")
        if start < 0:
            return None
        end = morpheme.find(">", start)
        if end < 0:
            return None
        lemma, tag = morpheme[:start], morpheme[start + 1:end]
        if index == 0 and (lemma, tag) in PREFIXES:
            continue
        return lemma, tag
    return None


def heads(section):
    """Yields (lemma, tag, surface) for every path of an analyser section,
    each triple once per state where the head became known.

    The walk follows the analysis only until its head is known; the rest of
    the surface comes from the tails of that state, computed once."""
    memo = {}
    stack = [(0, "", "")]
    while stack:
        state, surface, analysis = stack.pop()
        for target, i, o in reversed(section.arcs.get(state, ())):
            out = analysis + o
            head = head_of(out) if o.startswith("<") else None
            if head is None:
                stack.append((target, surface + i, out))
                continue
            lemma, tag = head
            prefix = surface + i
            for tail in att.suffixes(section, memo, target):
                yield lemma, tag, prefix + tail
