"""Which equivalent comes first: the evidence for each pair of a headword and
an equivalent, and the order and pruning of sense blocks and sections that it
gives.

A pair is supported by the pivot languages through which it is found (the
Spanish lexicons and dictionary, the English lexicon and dictionaries) and by
the pivot words that lead to it.  A pivot word that leads to several words of
the target language may have several unrelated senses ("comer": "jan", to eat,
and "bazkaldu", to have lunch), so a pair found through such words only, in
one pivot language only, while the other pivot language knows both words and
links them elsewhere, is weak: it is left out when another equivalent of the
same section has the support of both pivot languages.
"""


class Evidence:
    """What supports one pair.

    languages: the pivot languages that give the pair ("es", "en").
    pivots: the distinct pivot words that give it, each counting one over
        the number of words of the target language it leads to ("ser" leads
        to "izan" and "edin", "estar" to four words: "izan" is the better
        reading of "être" than "aritu").
    ambiguous: every pivot word that gives it leads to more than one word of
        the target language.
    contradicted: the pivot language that does not give the pair knows both
        words and links each of them to other words.
    lexicons: in how many of the target language's lexicons the equivalent
        stands (a rough sign of a common word)."""

    __slots__ = ("languages", "pivots", "ambiguous", "contradicted", "lexicons")

    def __init__(self, languages=(), pivots=0, ambiguous=False, contradicted=False, lexicons=0):
        self.languages = frozenset(languages)
        self.pivots = pivots
        self.ambiguous = ambiguous
        self.contradicted = contradicted
        self.lexicons = lexicons

    def rank_key(self):
        """Smaller comes first."""
        return (-len(self.languages), -round(self.pivots, 6), -self.lexicons)

    def weak(self):
        return len(self.languages) == 1 and self.ambiguous and self.contradicted


def order_blocks(blocks, evidence):
    """`blocks`: [[equivalent]] of one section, in the order the pivots gave
    them; `evidence`: {equivalent: Evidence}.

    Returns (blocks, key): weak equivalents left out when some equivalent has
    the support of two pivot languages, each block's equivalents by their
    evidence (ties keep their order), the blocks by the evidence of their
    first equivalent, and the section's own rank key (smaller comes first).
    An equivalent without evidence ranks last and is never left out."""
    none = Evidence()

    def support(e):
        return evidence.get(e, none)

    confirmed = any(len(support(e).languages) >= 2 for block in blocks for e in block)
    kept = []
    for block in blocks:
        block = [e for e in block if not (confirmed and support(e).weak())]
        block.sort(key=lambda e: support(e).rank_key())
        if block:
            kept.append(block)
    kept.sort(key=lambda b: support(b[0]).rank_key())
    if not kept:
        return kept, (0, 0, 0, 0)
    best = support(kept[0][0]).rank_key()
    total = sum(len(support(e).languages) + support(e).pivots for b in kept for e in b)
    return kept, best + (-total,)


def order_sections(sections):
    """`sections`: [(key, category, blocks)] of one headword -> [(category,
    blocks)], the best supported first; ties keep their order."""
    return [(category, blocks) for _, category, blocks in
            sorted(sections, key=lambda s: s[0])]
