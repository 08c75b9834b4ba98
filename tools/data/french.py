"""French forms and lemmas: the French spelling dictionary with its suffix
rules, and the French analyser of the French-Spanish translation data.

Each lemma carries a coarse part of speech ("n", "np", "adj", "adv", "v",
"pr", "det", "prn", "cnj", "ij", "num") and what the sources say about it:
gender and invariability for nouns, transitivity for verbs."""

import common
import hunspell

# The spelling dictionary's part of speech ("po:" field) -> coarse part of
# speech and, for pronouns and determiners, their kind.
SPELLING_POS = {
    "nom": ("n", None), "adj": ("adj", None), "npr": ("np", None), "patr": ("np", None),
    "prn": ("np", None), "adv": ("adv", None), "negadv": ("adv", None), "advint": ("adv", None),
    "loc.adv": ("adv", None), "prep": ("pr", None), "prepv": ("pr", None),
    "loc.prep": ("pr", None), "det": ("det", "art"), "detpos": ("det", "pos"),
    "detdem": ("det", "dem"), "detind": ("det", "ind"), "detneg": ("det", "ind"),
    "detex": ("det", "ind"), "propersuj": ("prn", "pers"), "properobj": ("prn", "pers"),
    "1pe": ("prn", "pers"), "2pe": ("prn", "pers"), "3pe": ("prn", "pers"),
    "prodem": ("prn", "dem"), "proind": ("prn", "ind"), "prorel": ("prn", "rel"),
    "proint": ("prn", "itg"), "proneg": ("prn", "ind"), "proadv": ("prn", None),
    "cjsub": ("cnj", None), "cjco": ("cnj", None), "cj": ("cnj", None),
    "loc.cj": ("cnj", None), "loc.cjsub": ("cnj", None), "interj": ("ij", None),
    "loc.interj": ("ij", None),
}

# First tag of an analyser analysis -> coarse part of speech.
ANALYSER_POS = {
    "n": "n", "np": "np", "adj": "adj", "adv": "adv", "preadv": "adv", "vblex": "v",
    "vbmod": "v", "vbser": "v", "vbhaver": "v", "pr": "pr", "det": "det", "predet": "det",
    "num": "num", "prn": "prn", "rel": "prn", "cnjcoo": "cnj", "cnjsub": "cnj",
    "cnjadv": "cnj", "ij": "ij",
}

# Coarse part of speech -> the French lemmatizer's category tag.
TAG = {"n": "NOM", "np": "NPR", "adj": "ADJ", "adv": "ADV", "v": "VER", "pr": "PRE",
       "det": "DET", "num": "DET", "prn": "PRO", "cnj": "CON", "ij": "INT"}

# Multi-word forms that the add-in asks for: a word followed by one of these
# (it tries "word s'", "word d'", "word à l'" and "word à").
VARIANT_ENDINGS = (" s'", " d'", " à l'", " à")


class Lemma:
    """What the sources tell about one French lemma of one part of speech."""
    __slots__ = ("genders", "invariable", "verb_codes", "kind")

    def __init__(self):
        self.genders = set()
        self.invariable = False
        self.verb_codes = set()
        self.kind = None


def verb_flags(code):
    """The valency letters of a spelling-dictionary verb code such as
    "v1_it_q__a": i intransitive, t transitive, n indirect transitive,
    p pronominal only, q pronominal too, m impersonal, x and e further uses."""
    return set(code[3:8]) - {"_"}


def spelling_entries(aff_lines, dic_lines):
    """Yields (lemma, pos, kind, fields, forms) for every usable entry of the
    spelling dictionary; `forms` is the list of the entry's forms."""
    affixes = hunspell.read_affixes(aff_lines)
    lines = iter(dic_lines)
    next(lines, None)  # the entry count
    for line in lines:
        entry = hunspell.parse_entry(line, affixes)
        if entry is None:
            continue
        stem, flags, fields = entry
        parts = [f[3:] for f in fields if f.startswith("po:")]
        forms = None
        for part in parts:
            if part.startswith("v") and len(part) >= 8 and part[1].isdigit():
                pos, kind = "v", part
            elif part in SPELLING_POS:
                pos, kind = SPELLING_POS[part]
            else:
                continue
            if forms is None:
                forms = [f for f, _ in hunspell.expand(stem, flags, affixes)]
            yield stem, pos, kind, fields, forms


def analyser_head(analysis):
    """(lemma, first tag, further tags) of an analyser analysis: the first
    morpheme's lemma with its "#" tail ("tuer<vblex><pii># la poule" is the
    lemma "tuer la poule")."""
    first = analysis.split("+", 1)[0]
    head, _, queue = first.partition("#")
    start = head.find("<")
    if start <= 0:
        return None
    lemma = head[:start] + queue
    tags = head[start:].replace(">", "").split("<")[1:]
    if not tags:
        return None
    return lemma, tags[0], tags[1:]


def usable_french_form(form, lemma):
    """Single words (with hyphens and apostrophes inside), the multi-word forms
    that the add-in builds from a word, and the forms of multi-word lemmas.
    A single word is no form of a multi-word lemma: the analyser gives
    "autres" as a form of "un autre"."""
    if " " in lemma and " " not in form:
        return False
    if common.usable_form(form, joiners="-'"):
        return True
    if " " not in form or not common.fits_cp1252(form) or not common.reachable_case(form):
        return False
    if any(c.isdigit() or c in "~#{}\\" or common.is_control(c) for c in form):
        return False
    if form.endswith(VARIANT_ENDINGS):
        return common.is_plain_word(form.split(" ", 1)[0], "-'")
    return " " in lemma


# The ligatures of French spelling and how plain text writes them.
LIGATURES = (("œ", "oe"), ("Œ", "Oe"), ("æ", "ae"), ("Æ", "Ae"))


def plain_spelling(word):
    """"cœur" -> "coeur": the spelling without ligatures."""
    for ligature, plain in LIGATURES:
        word = word.replace(ligature, plain)
    return word


def standard_spelling(word, known):
    """"coeur" -> "cœur" when `known` (the spelling dictionary's lemmas) has
    the spelling with ligatures; any other word as it is.  "coexister" and
    "Boeing" stay."""
    if not any(plain in word for _, plain in LIGATURES):
        return word
    ligatured = word
    for ligature, plain in LIGATURES:
        ligatured = ligatured.replace(plain, ligature)
    return ligatured if ligatured != word and ligatured in known else word


class FrenchLexicon:
    """Lemmas (with their facts) and the forms of each, from all sources."""

    def __init__(self):
        self.lemmas = {}          # (lemma, pos) -> Lemma
        self.forms = {}           # (lemma, pos) -> set of forms
        self.dropped_lemmas = 0
        self.spelled = set()      # the spelling dictionary's lemmas

    def standard(self, word):
        """The spelling dictionary's spelling of a lemma the other sources
        write without ligatures ("coeur" is "cœur")."""
        return standard_spelling(word, self.spelled)

    def lemma(self, lemma, pos):
        key = (lemma, pos)
        info = self.lemmas.get(key)
        if info is None:
            info = self.lemmas[key] = Lemma()
            self.forms[key] = set()
        return info

    def add_spelling(self, aff_lines, dic_lines):
        for stem, pos, kind, fields, forms in spelling_entries(aff_lines, dic_lines):
            lemma = common.normalize(stem)
            if not forms:
                continue  # a forbidden word, or a stem no rule applies to
            if not common.usable_lemma(lemma):
                self.dropped_lemmas += 1
                continue
            info = self.lemma(lemma, pos)
            if pos == "v":
                info.verb_codes.add(kind)
            elif kind:
                info.kind = info.kind or kind
            for f in fields:
                if f == "is:mas":
                    info.genders.add("m")
                elif f == "is:fem":
                    info.genders.add("f")
                elif f == "is:epi":
                    info.genders.update("mf")
                elif f == "is:inv" and pos in ("n", "adj"):
                    info.invariable = True
            self.spelled.add(lemma)
            for form in forms:
                form = common.normalize(form)
                # Typed without the ligature, a word reaches the same lemma.
                for spelling in {form, plain_spelling(form)}:
                    if usable_french_form(spelling, lemma):
                        self.forms[(lemma, pos)].add(spelling)

    def add_analyser(self, pairs):
        """`pairs`: (surface, analysis) of the analyser's lexicon sections."""
        for surface, analysis in pairs:
            head = analyser_head(analysis)
            if head is None:
                continue
            lemma, tag, tags = head
            pos = ANALYSER_POS.get(tag)
            lemma = self.standard(common.normalize(lemma))
            if pos is None or not common.usable_lemma(lemma):
                continue
            form = common.normalize(surface)
            info = self.lemma(lemma, pos)
            if pos == "n":
                if "m" in tags:
                    info.genders.add("m")
                if "f" in tags:
                    info.genders.add("f")
                if "mf" in tags:
                    info.genders.update("mf")
            if usable_french_form(form, lemma):
                self.forms[(lemma, pos)].add(form)


def category(lemma, pos, info):
    """The French category abbreviation of a lemma in French to Basque entries."""
    phrase = " " in lemma
    if pos == "n":
        g = info.genders if info else set()
        base = "nm." if g == {"m"} else "nf." if g == {"f"} else "n."
        if info and info.invariable:
            base += " inv."
        return "loc." if phrase else base
    if pos == "np":
        return "n. pr."
    if pos == "adj":
        if phrase:
            return "loc."
        return "adj. inv." if info and info.invariable else "adj."
    if pos == "adv":
        return "loc. adv." if phrase else "adv."
    if pos == "pr":
        return "loc. prép." if phrase else "prép."
    if pos == "cnj":
        return "loc. conj." if phrase else "conj."
    if pos == "ij":
        return "interj."
    if pos == "num":
        return "adj. num."
    if pos == "det":
        kind = info.kind if info else None
        return {"pos": "adj. poss.", "dem": "adj. dém.", "ind": "adj. indéf.",
                "itg": "adj. interr.", "art": "art. déf."}.get(kind, "adj.")
    if pos == "prn":
        kind = info.kind if info else None
        return {"pers": "pron. pers.", "dem": "pron. dém.", "ind": "pron. indéf.",
                "rel": "pron. rel.", "itg": "pron. interr."}.get(kind, "pron.")
    if pos == "v":
        return verb_category(info.verb_codes if info else set())
    return ""


def verb_category(codes):
    """"vt.", "vi.", "vpr." and their combinations from the verb codes of the
    spelling dictionary; a verb it does not know is "vt."."""
    flags = set()
    for code in codes:
        flags |= verb_flags(code)
    transitive = "t" in flags
    intransitive = "i" in flags or "n" in flags
    pronominal = "p" in flags or "q" in flags
    if "m" in flags and not (intransitive or pronominal):
        return "vt./v. impers." if transitive else "v. impers."
    parts = []
    if intransitive:
        parts.append("vi.")
    if pronominal:
        parts.append("vpr.")
    if transitive or not parts:
        parts.append("vt.")
    return "/".join(parts)


def transitivity(codes):
    """"t" (transitive only), "i" (intransitive or pronominal only), "ti"
    (transitive and intransitive), "tq" (transitive, and pronominal but not
    intransitive: "enrichir", "s'enrichir"), or "" when the spelling
    dictionary does not know the verb."""
    flags = set()
    for code in codes:
        flags |= verb_flags(code)
    t = "t" in flags
    i = bool(flags & set("in"))
    q = bool(flags & set("pq"))
    if t and not i and q:
        return "tq"
    return ("t" if t else "") + ("i" if i or q else "")
