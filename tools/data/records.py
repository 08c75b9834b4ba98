"""Translation records in the dictionary's markup, and the Basque category
abbreviations (the French ones are made in french.py)."""

# The engine answers "headword TAB record" and a NUL in 4096 bytes.
ANSWER_BYTES = 4096
# The engine holds headwords of at most this many bytes (Windows-1252).
MAX_HEADWORD_BYTES = 255
# Caps that keep entries readable; an entry that still does not fit loses its
# last sense blocks, then its last sections.
MAX_EQUIVALENTS_PER_BLOCK = 8
MAX_BLOCKS_PER_SECTION = 12

BASQUE_CATEGORY = {
    "n": "iz.", "np": "iz.", "adj": "adj.", "adv": "adb.", "det": "det.",
    "num": "zenbtz. zehazt.", "prn": "izord.", "pr": "postp.", "ij": "interj.",
    "part": "partik.",
}

# Verb classes by the transitivity found for a verb ("t", "i", "ti").
VERB_CLASS = {"t": "du ad.", "i": "da ad.", "ti": "da/du ad."}


def basque_category(pos, tags=(), verb_class=None):
    """The Basque category abbreviation of a lemma of Basque to French entries."""
    if pos == "v":
        return VERB_CLASS.get(verb_class or "t", "du ad.")
    if pos == "cnj":
        if "cnjcoo" in tags:
            return "junt."
        if "cnjsub" in tags:
            return "mend."
        return "lok."
    if pos in ("det", "prn"):
        if "dem" in tags:
            return "erak."
        if "itg" in tags:
            return "gald."
        if pos == "det" and ("qnt" in tags or "ind" in tags):
            return "zenbtz. zehaztgb."
    return BASQUE_CATEGORY.get(pos, "")


# The last word of a Basque verb phrase decides its class: "lo egin" and
# "barre egin" take du because egin does, "zutik egon" takes da.
LIGHT_VERBS = {"egin": "t", "eman": "t", "izan": "t", "hartu": "t", "jo": "t", "eduki": "t",
               "egon": "i", "ibili": "i", "joan": "i", "etorri": "i", "gelditu": "i",
               "geratu": "i", "ikusi": "t", "bota": "t", "atera": "t", "jarri": "t"}


def light_verb_class(verb):
    """The class of a verb phrase from its last word, or None."""
    words = verb.split()
    return LIGHT_VERBS.get(words[-1]) if len(words) > 1 else None


def vote_verb_class(transitivities, from_adjective=False):
    """A Basque verb's class from the transitivity of its French equivalents
    ("t", "i", "ti", "tq" or "" each, see french.transitivity).

    Most French verbs allow both uses, so only verbs that allow one use only
    count as evidence: "i" (da) when every known equivalent is intransitive
    only, "ti" (da/du) when some are intransitive only and others transitive.
    A French verb whose other use is pronominal ("enrichir", "s'enrichir")
    matches a Basque verb of both classes ("aberastu du", "aberastu da"): when
    at least half of the equivalents are such verbs, "ti".  Verbs made from an
    adjective with -tu or -du ("handitu", to grow / to enlarge) are "ti".
    Otherwise "t" (du, the common case); None when no equivalent is known."""
    known = [t for t in transitivities if t]
    if from_adjective:
        return "ti"
    if not known:
        return None
    intransitive_only = sum(t == "i" for t in known)
    if intransitive_only == len(known):
        return "i"
    if intransitive_only or 2 * sum(t == "tq" for t in known) >= len(known):
        return "ti"
    return "t"


def sense_block(equivalents, note=""):
    items = "".join(e + "<K>" for e in equivalents[:MAX_EQUIVALENTS_PER_BLOCK])
    return f"{note}<KM_EO1><KM_MS1>{items}<LAT><KM_EO2><KM_MS2>"


def section(category, blocks):
    return f"{category}<KAT><AEO><AMS>" + "<KM>".join(
        sense_block(b) for b in blocks[:MAX_BLOCKS_PER_SECTION])


def record(sections):
    """`sections`: [(category, [[equivalent]])] -> the record text."""
    return "<A>".join(section(c, b) for c, b in sections)


def fitted_record(headword, sections):
    """The record of `sections`, shortened until "headword TAB record NUL"
    fits the engine's answer in Windows-1252: last sense blocks go first,
    then last sections.  Returns (record, number of blocks dropped)."""
    sections = [(c, list(b[:MAX_BLOCKS_PER_SECTION])) for c, b in sections]
    dropped = 0
    budget = ANSWER_BYTES - 2 - len(headword.encode("cp1252"))
    while True:
        text = record(sections)
        if len(text.encode("cp1252")) <= budget:
            return text, dropped
        largest = max(range(len(sections)), key=lambda k: len(sections[k][1]))
        if len(sections[largest][1]) > 1:
            sections[largest][1].pop()
        elif len(sections) > 1:
            sections.pop()
        else:
            # One block of one section: fewer equivalents.
            category, blocks = sections[0]
            if len(blocks[0]) <= 1:
                raise ValueError(f"the entry of {headword!r} cannot fit the answer")
            blocks[0] = blocks[0][:-1]
        dropped += 1
