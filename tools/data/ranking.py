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


# A place beyond any real list of translations.
_NO_RANK = 1 << 20

# The rank key of a section that has no evidence to rank by.
UNRANKED = (0,) * 6


class Evidence:
    """What supports one pair.

    languages: the pivot languages that give the pair ("es", "en").
    pivots: how many distinct pivot words give it.
    english_rank: the place, among the headword's English translations, of
        the first one that gives the pair (the dictionaries list the main
        sense first: "femme" is "woman" before "wife", so "emakume" comes
        before "emazte"); None when English does not give it.
    ambiguous: every pivot word that gives it leads to more than one word of
        the target language.
    contradicted: the pivot language that does not give the pair knows both
        words and links each of them to other words.
    lexicons: in how many of the target language's lexicons the equivalent
        stands (a rough sign of a common word).
    preferred: a pivot word's own translation in the lexicon that goes from
        the pivot language to the target language, which gives one word per
        pivot word: its translators' choice ("trabajo" is "travail", while
        "emploi" and "travail" both go to "trabajo").
    frequency: how often the target language uses the equivalent, as a
        coarse band of its frequency in running text (`frequency.band`: 1
        a common word, 0 not); None when there is no text to count.  It
        orders the words of a block only: it says which of two synonyms is
        the usual one, not which sense of the headword is."""

    __slots__ = ("languages", "pivots", "english_rank", "ambiguous", "contradicted", "lexicons",
                 "preferred", "frequency")

    def __init__(self, languages=(), pivots=0, ambiguous=False, contradicted=False, lexicons=0,
                 english_rank=None, preferred=False, frequency=None):
        self.languages = frozenset(languages)
        self.pivots = pivots
        self.english_rank = english_rank
        self.ambiguous = ambiguous
        self.contradicted = contradicted
        self.lexicons = lexicons
        self.preferred = preferred
        self.frequency = frequency

    def support_key(self):
        """What the sources say, smaller first: the translators' choice, then
        the pivot languages that agree, the pivot words, the place of the
        English translation and the lexicons that know the word."""
        rank = _NO_RANK if self.english_rank is None else self.english_rank
        return (-int(self.preferred), -len(self.languages), -self.pivots, rank, -self.lexicons)

    def rank_key(self):
        """The order of the words of one block (the target language's words
        for one pivot word): the sources' support, and between words the
        sources support alike, the one the target language commonly uses
        ("petit" reaches "apur", "txiki" and "xume" through "pequeño")."""
        support = self.support_key()
        used = -1 if self.frequency is None else self.frequency
        return support[:4] + (-used,) + support[4:]

    def weak(self):
        return (len(self.languages) == 1 and self.ambiguous and self.contradicted and
                not self.preferred)


def order_blocks(blocks, evidence):
    """`blocks`: [[equivalent]] of one section, in the order the pivots gave
    them; `evidence`: {equivalent: Evidence}.

    Returns (blocks, key): weak equivalents left out when some equivalent has
    the support of two pivot languages, each block's equivalents by their
    rank (ties keep their order), the blocks by the support of their first
    equivalent, and the section's own rank key (smaller comes first).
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
    kept.sort(key=lambda b: support(b[0]).support_key())
    if not kept:
        return kept, UNRANKED
    best = support(kept[0][0]).support_key()
    total = sum(len(support(e).languages) + support(e).pivots for b in kept for e in b)
    return kept, best + (-total,)


def section_key(pos, rank):
    """The rank key of a section of the part of speech `pos` (coarse, "v" a
    verb): a word that is a verb and something else is first a verb
    ("ikusi" to see before "ikusi" a look, "nahi izan" to want before
    "nahi" a wish, "être" before "un être"); then the evidence decides."""
    return (0 if pos == "v" else 1,) + tuple(rank)


def order_sections(sections):
    """`sections`: [(key, category, blocks)] of one headword -> [(category,
    blocks)], the best supported first; ties keep their order."""
    return [(category, blocks) for _, category, blocks in
            sorted(sections, key=lambda s: s[0])]


def name_echoes(dictionary):
    """Headwords with a capital whose every equivalent is the headword itself
    ("Joan", a name, is "Joan") while the word in small letters has an entry
    of its own: the add-in also asks for the capitalised spelling of every
    word, and the name came first for "joan" (to go)."""
    return sorted(h for h, sections in dictionary.items()
                  if h[:1] != h[:1].lower() and h.lower() in dictionary and
                  all(e == h for _, blocks in sections for b in blocks for e in b))
