"""Our own small lexicons of the closed classes (data/closed/): pronouns,
articles, common prepositions, postpositions and conjunctions, which the
pivot data lacks or garbles ("leur" and "dont" missing, "un" an "art. déf.",
"elle" reaching "il" and the plural "haiek").

Each file is UTF-8 text, one line per headword and category:

    headword TAB tag TAB category TAB equivalents [TAB forms]

- tag: the lemmatizer's category tag the headword gets ("PRO", "IOR", ...);
- category: an abbreviation of the category table of the headword's language;
- equivalents: sense blocks separated by " | ", the equivalents of a block
  by ", ";
- forms: further spellings that the lemmatizer takes to the headword,
  separated by ", " ("cette, cet, ces" for "ce").

Lines starting with "#" and empty lines are comments.  A headword of the
closed lexicon keeps the sections of the pivot data whose category is not
one of the closed categories below and not one of its own: "pendant" keeps
its noun and adjective beside our preposition.
"""

import re

import common

# Category abbreviations of closed classes: the pivot data's sections of
# these go when our lexicon has the headword.
CLOSED_CATEGORIES = {
    "fr": {"adj. dém.", "adj. indéf.", "adj. interr.", "adj. poss.", "art. déf.", "art. dét.",
           "art. indéf.", "art. part.", "art. déf./pron.", "conj.", "loc. conj.", "loc. prép.",
           "prép.", "pron.", "pron. dém.", "pron. indéf.", "pron. interr.", "pron. pers.",
           "pron. poss.", "pron. récipr.", "pron. réfléch.", "pron. rel.", "adv./prép."},
    "eu": {"det.", "erak.", "gald.", "izord.", "junt.", "lok.", "mend.", "postp.", "partik.",
           "zenbtz. zehazt.", "zenbtz. zehaztgb."},
}


class ClosedError(ValueError):
    pass


class Entry:
    __slots__ = ("headword", "tag", "category", "blocks", "forms")

    def __init__(self, headword, tag, category, blocks, forms):
        self.headword = headword
        self.tag = tag
        self.category = category
        self.blocks = blocks
        self.forms = forms


def parse(lines, categories, tags, name="<closed>"):
    """The entries of one file, in file order.  `categories`: the category
    abbreviations allowed; `tags`: the lemmatizer tags allowed.  Raises
    ClosedError naming the line of anything else."""
    entries = []
    seen = set()
    for number, raw in enumerate(lines, 1):
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue

        def fail(why):
            raise ClosedError(f"{name}:{number}: {why}: {line!r}")

        fields = line.split("\t")
        if len(fields) not in (4, 5):
            fail("not headword, tag, category, equivalents and forms")
        headword, tag, category, equivalents = fields[:4]
        forms = [f.strip() for f in fields[4].split(",")] if len(fields) == 5 else []
        if not common.usable_lemma(headword):
            fail("not a usable headword")
        if tag not in tags:
            fail(f"unknown tag {tag!r}")
        if category not in categories:
            fail(f"category {category!r} is not in the category table")
        if (headword, category) in seen:
            fail("headword and category given twice")
        seen.add((headword, category))
        blocks = [[e.strip() for e in block.split(",")] for block in equivalents.split(" | ")]
        if any(not e or not common.fits_cp1252(e) or any(c in "<>{}\\" for c in e)
               for block in blocks for e in block):
            fail("an empty equivalent or one the record cannot hold")
        if any(not f or not common.fits_cp1252(f) or common.is_control(f[0]) for f in forms):
            fail("an empty form or one outside Windows-1252")
        entries.append(Entry(headword, tag, category, blocks, forms))
    return entries


def category_table(source_text, name):
    """The abbreviations of one category table of the add-in's source
    (`name`: the array that holds the table's rows)."""
    match = re.search(re.escape(name) + r"\s*=\s*\{\{(.*?)\}\};", source_text, re.S)
    if match is None:
        raise ClosedError(f"no category table {name} in the add-in's source")
    return {m.group(1) for m in re.finditer(r'\{"([^"]*)",\s*"[^"]*"\}', match.group(1))}


def read(path, categories, tags):
    with open(path, encoding="utf-8") as f:
        return parse(f, categories, tags, path)


def merge(dictionary, entries, language):
    """Puts the closed entries into `dictionary` ({headword: [(category,
    blocks)]}): their sections first, in file order, then the pivot data's
    sections of that headword whose category is neither closed nor one of
    ours."""
    ours = {}
    for entry in entries:
        ours.setdefault(entry.headword, []).append((entry.category, entry.blocks))
    closed = CLOSED_CATEGORIES[language]
    for headword, sections in ours.items():
        own = {category for category, _ in sections}
        kept = [(c, b) for c, b in dictionary.get(headword, ())
                if c not in closed and c not in own]
        dictionary[headword] = [(c, [list(b) for b in blocks]) for c, blocks in sections] + kept
    return dictionary


def forms(entries):
    """{(headword, tag): set of forms}: the headword itself and its listed
    forms, for the lemmatizer's pair lists."""
    found = {}
    for entry in entries:
        found.setdefault((entry.headword, entry.tag), {entry.headword}).update(entry.forms)
    return found
