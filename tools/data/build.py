#!/usr/bin/env python3
"""Builds the full data of the add-in's folder from open linguistic data.

    build.py --work DIR --lettercode PROGRAM [--fstc PROGRAM] [--dictc PROGRAM]
             [--katscramble PROGRAM --settings INI] [--addin DIR] [--report FILE]

Reads the Basque and French analysers and the bilingual lexicons of the
machine-translation data, the French spelling dictionary and the dictionaries
in the dict server's format (paths in sources.py, all from Debian packages),
writes the pair lists, dictionary sources and category sources into the work
folder, compiles them with the project's tools into the add-in's folder when
the tools are given, and writes a report.  The same inputs give the same
bytes.
"""

import argparse
import concurrent.futures
import multiprocessing
import os
import resource
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import att  # noqa: E402
import basque  # noqa: E402
import bilingual  # noqa: E402
import closed  # noqa: E402
import common  # noqa: E402
import freedict  # noqa: E402
import frequency  # noqa: E402
import french  # noqa: E402
import heldout  # noqa: E402
import ranking  # noqa: E402
import records  # noqa: E402
import sources  # noqa: E402

# Coarse part of speech -> the Basque lemmatizer's category tag, for the
# citation pairs of dictionary headwords the analysers do not know.
BASQUE_TAG = {"n": "IZE", "np": "IZB", "adj": "ADJ", "adv": "ADB", "v": "ADI", "det": "DET",
              "num": "DET", "prn": "IOR", "cnj": "LOT", "pr": "POS", "ij": "ITJ",
              "part": "PRT"}

# The add-in's folder files each step makes.
TRANSDUCERS = {"eu": "lmeuxx06.fst", "fr": "lmfrxx06.fst"}
DICTIONARIES = {"EUFR": ("EUFR_06.TXT", "hzeuvc06.txt"), "FREU": ("FREU_06.TXT", "hzfrvc06.txt")}
CATEGORY_FILES = {"EUKat03": "eu", "ESKat03": "fr"}


class Log:
    def __init__(self):
        self.start = time.monotonic()
        self.steps = []

    def step(self, text):
        elapsed = time.monotonic() - self.start
        self.steps.append((elapsed, text))
        print(f"[{elapsed:6.1f} s] {text}", flush=True)


def lexicon_sections(path, work, lt_print):
    """The acyclic sections of a compiled lexicon (dumped with lt-print into
    the work folder) or of an AT&T text file."""
    if path.endswith(".att"):
        text_path = path
    else:
        text_path = os.path.join(work, os.path.basename(os.path.dirname(path)) + "-" +
                                 os.path.basename(path) + ".att")
        with open(text_path, "w", encoding="utf-8") as out:
            subprocess.run([lt_print, "-H", path], stdout=out, check=True)
    return [s for s in att.read_file(text_path) if not att.has_cycle(s)]


def lexicon_paths(path, work, lt_print):
    for section in lexicon_sections(path, work, lt_print):
        yield from att.paths(section)


# ---------------------------------------------------------------- Basque forms

def analyser_forms(sections, forms, skipped_tags):
    """Adds the single-word forms of an analyser to {(lemma, tag): forms}."""
    raw = {}
    for section in sections:
        for lemma, apertium_tag, surface in basque.heads(section):
            if " " not in surface:
                raw.setdefault((lemma, apertium_tag), set()).add(surface)
    usable = {}
    for (lemma, apertium_tag), surfaces in raw.items():
        tag = basque.CATEGORY.get(apertium_tag)
        if tag is None:
            skipped_tags[apertium_tag] = skipped_tags.get(apertium_tag, 0) + len(surfaces)
            continue
        if not common.usable_lemma(lemma):
            continue
        kept = forms.setdefault((lemma, tag), set())
        for surface in surfaces:
            ok = usable.get(surface)
            if ok is None:
                ok = usable[surface] = common.usable_form(surface)
            if ok:
                kept.add(surface)


def drop_shadowing_radicals(lexicon):
    """Leaves out the radical of a verb in -tu or -du ("txiki" of "txikitu",
    "zen" of "zendu", "bat" of "batu") where it is a form of another lemma
    too: the add-in shows the longest lemma first, so the verb hid the
    adjective "txiki", the past "zen" of "izan" and the numeral "bat".
    Returns {(verb, radical): the other lemmas of that form}, so that a
    radical whose other lemmas find no entry can be given back."""
    lemmas_of = {}
    for key, forms in lexicon.items():
        for form in forms:
            lemmas_of.setdefault(form, set()).add(key[0])
    dropped = {}
    for (lemma, tag), forms in lexicon.items():
        if tag != "ADI" or not lemma.endswith(("tu", "du")):
            continue
        for radical in (lemma[:-1], lemma[:-2]):
            others = lemmas_of.get(radical, set()) - {lemma}
            if radical in forms and others:
                forms.discard(radical)
                dropped[(lemma, radical)] = others
    return dropped


def drop_auxiliary_homographs(lexicon, auxiliaries, pronouns=()):
    """Leaves out the forms of the auxiliaries (`auxiliaries`: lemmas of our
    closed lexicon that are verbs, "être" and "avoir") from the other verbs
    of `lexicon` {(lemma, tag): forms}: "sommes" is "être", not "sommer", and
    "suis" "être", not "suivre".  The add-in shows the longest lemma first, so
    the rare verb came before the auxiliary.  The same holds for the
    pronouns and determiners of our closed lexicon (`pronouns`, their
    headwords): "lui" is no longer "luire", "tu" no longer "taire".
    Prepositions keep their verb readings ("entre" of "entrer").  Returns
    {form: [verbs]} of what was left out."""
    own = set(pronouns)
    for lemma in auxiliaries:
        own |= lexicon.get((lemma, "VER"), set())
    dropped = {}
    for (lemma, tag), forms in sorted(lexicon.items()):
        if tag != "VER" or lemma in auxiliaries:
            continue
        for form in sorted(forms & own):
            if form != lemma:
                forms.discard(form)
                dropped.setdefault(form, []).append(lemma)
    return dropped


def closed_first(pair_lists, analyses):
    """The pair lists with the pairs whose analysis (without its inflection
    mark) is one of `analyses` moved into a list of their own, which comes
    first.  The lemmatizer gives the analyses of a form in the order of the
    pairs, and the add-in keeps that order among lemmas of the same length:
    "sommes" is "être" before "somme", "du" the article before "de"."""
    first, rest = [], []
    for lines in pair_lists:
        kept = []
        for line in lines:
            analysis = line.split("\t", 1)[0].rstrip("+")
            (first if analysis in analyses else kept).append(line)
        rest.append(kept)
    return [sorted(set(first))] + rest


def analysed_forms(pair_paths, wanted):
    """The words of `wanted` (in the letter code) that are the lower side of
    some pair of the pair lists `pair_paths`: forms the analysers know."""
    found = set()
    for path in pair_paths:
        with open(path, encoding="cp1252") as f:
            for line in f:
                lower = line.rstrip("\n").split("\t", 1)[-1]
                if lower in wanted:
                    found.add(lower)
    return found


def phrase_readings(phrases, has_entry):
    """The phrase headwords a single Basque word also reads as, {(phrase,
    tag): {word}}, from `phrases` {(phrase, tag)} (headwords with a space) and
    `has_entry` (whether a word is a headword of its own):

    - a word with no entry of its own reads each phrase it starts ("igeri" is
      "igeri egin", to swim), instead of finding nothing (`has_entry` is true
      for a word that is a form of a lemma with an entry: "mendiko", of
      "mendi", is not "mendiko bizikleta");
    - a word with an entry of its own reads the verb it makes with "izan"
      ("nahi" is "nahi izan", to want, before "nahi", a wish; "bizi" is "bizi
      izan", to live): such words stand mostly in that verb in running text,
      and the add-in shows the longer lemma first.

    A phrase is typed whole otherwise: only the word itself reads it, none of
    its inflected forms."""
    readings = {}
    for phrase, tag in sorted(phrases):
        words = phrase.split(" ")
        if len(words) < 2 or not all(words):
            continue
        first = words[0]
        if not has_entry(first) or (len(words) == 2 and words[1] == "izan" and tag == "ADI"):
            readings.setdefault((phrase, tag), set()).add(first)
    return readings


def eu_pair_paths_of(work):
    """The Basque pair lists, in the order the compiler takes them."""
    return [os.path.join(work, f"eu-{n}.pairs") for n in ("citations", "headwords", "forms")]


def pair_lines(lexicon, code, citation_mark, all_citations=True):
    """(citation pairs, other pairs) of a lexicon {(lemma, tag): forms}, each
    list sorted.  The analysis of a citation form is the tag and the lemma key;
    other forms add `citation_mark` ("+" for Basque).  A lemma's citation pair
    is made even when its forms lack it, unless it is a phrase the add-in
    cannot ask for or `all_citations` is off."""
    citations, others = [], []
    for (lemma, tag), forms in lexicon.items():
        key = code[lemma]
        if len(key) > common.MAX_LEMMA_KEY:
            continue
        analysis = common.escape_side(f"{tag}/{key}")
        if lemma in forms or (all_citations and " " not in lemma):
            citations.append(f"{analysis}\t{common.escape_side(key)}")
        for form in forms:
            if form != lemma:
                others.append(f"{analysis}{citation_mark}\t{common.escape_side(code[form])}")
    citations.sort()
    others.sort()
    return citations, others


def basque_forms_job(analysers, work, lt_print, lettercode, probes):
    """The Basque pair lists of the analysers, written into the work folder.
    Runs in a process of its own: its large sets go when it ends.  Returns
    the figures, the lemmas and the lemmas of each probe word."""
    forms, skipped = {}, {}
    for path in analysers:
        analyser_forms(lexicon_sections(path, work, lt_print), forms, skipped)
    radicals = drop_shadowing_radicals(forms)
    code = common.LetterCode(lettercode)
    code.encode_all({lemma for lemma, _ in forms} | {f for fs in forms.values() for f in fs})
    citations, others = pair_lines(forms, code, "+")
    common.write_lines(os.path.join(work, "eu-citations.pairs"), citations, "cp1252")
    common.write_lines(os.path.join(work, "eu-forms.pairs"), others, "cp1252")
    probe_lemmas = {}
    for (lemma, _), fs in forms.items():
        for probe in probes & fs:
            probe_lemmas.setdefault(probe, set()).add(lemma)
    return {
        "pairs": len(citations) + len(others),
        "forms": len({f for fs in forms.values() for f in fs}),
        "lemmas": sorted(forms),
        "skipped_tags": skipped,
        "probe_lemmas": probe_lemmas,
        "radicals": radicals,
    }


# ------------------------------------------------------------ bilingual links

def load_links(src, work, lt_print, log, standard=lambda word: word):
    """The bilingual links of all sources; `standard` gives the spelling
    dictionary's spelling of a French lemma ("coeur" is "cœur")."""
    links = {name: bilingual.Links() for name in ("eu_es", "fr_es", "fr_es_dict", "eu_en",
                                                  "fr_en")}

    def french_side(side):
        return (standard(side[0]),) + tuple(side[1:])
    facts = {"eu_tags": {}, "fr_genders": {}, "dict_senses": {}, "fr_en_order": {}}
    for left, right in bilingual.lexicon_pairs(lexicon_paths(src.eu_es_lexicon, work, lt_print)):
        links["eu_es"].add(left[:2], bilingual.pivot_word(right))
        facts["eu_tags"].setdefault(left[:2], set()).update(left[2])
    log.step(f"Basque-Spanish lexicon: {len(links['eu_es'].forward)} Basque words")
    for left, right in bilingual.lexicon_pairs(lexicon_paths(src.fr_es_lexicon, work, lt_print)):
        left = french_side(left)
        links["fr_es"].add(left[:2], bilingual.pivot_word(right))
        note_genders(facts["fr_genders"], left)
    facts["es_fr_preferred"] = set()
    for left, right in bilingual.lexicon_pairs(lexicon_paths(src.es_fr_lexicon, work, lt_print)):
        right = french_side(right)
        links["fr_es"].add(right[:2], bilingual.pivot_word(left))
        facts["es_fr_preferred"].add((bilingual.pivot_word(left)[:2], right[:2]))
        note_genders(facts["fr_genders"], right)
    log.step(f"French-Spanish lexicons: {len(links['fr_es'].forward)} French words")
    for entry in freedict.read(*src.fra_spa):
        word = standard(common.normalize(entry.headword))
        if entry.pos is None or not common.usable_lemma(word):
            continue
        senses = []
        for spanish, _ in entry.senses:
            group = [(common.normalize(s), entry.pos) for s in spanish]
            for s in group:
                links["fr_es_dict"].add((word, entry.pos), s)
            senses.append(group)
        facts["dict_senses"].setdefault((word, entry.pos), []).extend(senses)
        if entry.pos == "n" and entry.genders:
            facts["fr_genders"].setdefault((word, "n"), set()).update(entry.genders)
    log.step(f"French-Spanish dictionary: {len(links['fr_es_dict'].forward)} French words")
    if src.eu_en_lexicon:
        for left, right in bilingual.lexicon_pairs(
                lexicon_paths(src.eu_en_lexicon, work, lt_print)):
            links["eu_en"].add(left[:2], (right[0].lower(), "*"))
            facts["eu_tags"].setdefault(left[:2], set()).update(left[2])
        for entry in freedict.read(*src.eng_fra):
            english = (common.normalize(entry.headword).lower(), "*")
            for french_words, _ in entry.senses:
                for f in french_words:
                    links["fr_en"].add((standard(common.normalize(f)), "*"), english)
        for entry in freedict.read(*src.fra_eng):
            word = standard(common.normalize(entry.headword))
            for english_words, _ in entry.senses:
                for e in english_words:
                    english = (common.normalize(e).lower(), "*")
                    links["fr_en"].add((word, "*"), english)
                    # The French-English dictionary lists a word's main
                    # sense first ("femme": woman, then wife).
                    order = facts["fr_en_order"].setdefault(word, {})
                    order.setdefault(english, len(order))
        log.step(f"English pivot: {len(links['eu_en'].forward)} Basque words, "
                 f"{len(links['fr_en'].forward)} French words")
    return links, facts


def note_genders(genders, side):
    lemma, pos, tags = side
    if pos == "n":
        found = {"m"} if "m" in tags else set()
        found |= {"f"} if "f" in tags else set()
        found |= {"m", "f"} if "mf" in tags else set()
        if found:
            genders.setdefault((lemma, "n"), set()).update(found)


# Parts of speech that the lexicons of two languages give one word in turn
# ("mucho" a determiner, "asko" an adjective).
POS_FAMILY = {"n": "n", "np": "n", "adj": "adj", "det": "adj", "num": "adj", "prn": "adj",
              "adv": "adv", "cnj": "adv", "pr": "adv", "v": "v", "ij": "ij", "part": "adv"}


class Spanish:
    """Words of the other language linked to a Spanish word: by its exact part
    of speech, or else by its lemma in a related part of speech; a noun of one
    gender only to words linked to that gender or to none ("chico<n><f>",
    "chica", gives "fille" and "neska", never "garçon" or "mutil").  A Spanish
    word is (lemma, pos) or (lemma, pos, gender)."""

    def __init__(self, links):
        self.by_word = {}
        self.by_lemma = {}
        genders = {}
        for spanish, origins in links.backward.items():
            gender = spanish[2] if len(spanish) > 2 else None
            self.by_word.setdefault(spanish[:2], []).append((gender, origins))
            self.by_lemma.setdefault(spanish[0], []).append(
                (POS_FAMILY.get(spanish[1]), gender, origins))
            genders.setdefault(spanish[:2], set()).add(gender)
        # Nouns the lexicon links in more than one gender name a male, a
        # female or either ("caballo" is "zaldi", "caballo<f>" is "behor";
        # "niño" is "ume", "niño<f>" is "neskato"); for other nouns the gender
        # is only grammar ("mar").
        self.of_both_sexes = {w for w, g in genders.items() if len(g) > 1}

    def origins(self, spanish, hint=None):
        """`hint`: the gender of the word that leads to this Spanish word
        ("m", "f", or "mf" for a noun of both), which decides between the
        male and the female of a Spanish noun that says no gender itself:
        "cheval" (m) reaches "caballo" and "zaldi", not "behor"; "enfant"
        (m and f) reaches "niño" and "ume", not "neskato"."""
        gender = spanish[2] if len(spanish) > 2 else None
        if spanish[1] == "n":
            # One lexicon writes the female under the male's lemma
            # ("hijo<f>"), the other under her own ("hija"): "alaba" (a
            # daughter) gave "fils", and "fille" missed "alaba".
            female = bilingual.female_lemma(spanish[0])
            male = bilingual.male_lemma(spanish[0])
            if gender == "f" and female and (female, "n") in self.by_word:
                spanish, gender = (female, "n"), None
            elif gender in (None, "f") and male and (spanish[0], "n") not in self.by_word and \
                    (male, "n") in self.by_word:
                spanish, gender = (male, "n"), "f"
        entries = self.by_word.get(spanish[:2], ())
        if gender is None and spanish[:2] in self.of_both_sexes:
            if hint in ("m", "f"):
                gender = hint
            elif hint == "mf" and any(g is None for g, _ in entries):
                entries = [(g, o) for g, o in entries if g is None]
        found = {w: None for g, origins in entries
                 if bilingual.genders_agree(g, gender) for w in origins}
        if found:
            return list(found)
        family = POS_FAMILY.get(spanish[1])
        return list({w: None for f, g, origins in self.by_lemma.get(spanish[0], ())
                     if f == family and bilingual.genders_agree(g, gender) for w in origins})


def ungendered(groups):
    return [[spanish[:2] for spanish in group] for group in groups]


def made_from_adjective(verb, adjectives):
    """"handitu" from "handi", "gorritu" from "gorri", "berotu" from "bero"."""
    return verb[-2:] in ("tu", "du") and verb[:-2] in adjectives


def usable_equivalent(text):
    """Display text of an equivalent: it must not break the record's markup
    and must fit Windows-1252; capitals and digits are fine here."""
    return 0 < len(text) <= 80 and text == text.strip() and common.fits_cp1252(text) and \
        not any(c in "<>{}\\" or common.is_control(c) for c in text)


# ------------------------------------------------------------------ dictionary

def build_dictionaries(links, facts, lexicon, log, frequencies=None):
    """Both directions as {headword: [(category, [[equivalent]])]} with the
    source each headword came from, and the verb-class statistics."""
    fr_spanish = Spanish(links["fr_es"])
    dict_spanish = Spanish(links["fr_es_dict"])
    eu_spanish = Spanish(links["eu_es"])

    def french_of_spanish(spanish):
        found = list(fr_spanish.origins(spanish))
        return found if found else list(dict_spanish.origins(spanish))

    def lexicon_has(word):
        return word in lexicon.lemmas

    preferred = facts.get("es_fr_preferred", set())
    frequencies = frequencies or {}

    def frequency_band(language, word):
        counts = frequencies.get(language)
        return None if counts is None else frequency.band(counts.per_million(word))

    def french_evidence(word, spanish_support):
        """{French word: Evidence} for the French words a Basque word reaches
        through Spanish, with what the English pivot says of each."""
        english = links["eu_en"].targets(word)
        through_english, english_rank = {}, {}
        for rank, e in enumerate(english):
            for f in links["fr_en"].origins(e):
                through_english[f[0]] = through_english.get(f[0], 0) + 1
                english_rank.setdefault(f[0], rank)
        found = {}
        for f, pivots in spanish_support.items():
            in_english = through_english.get(f[0], 0)
            found[f] = ranking.Evidence(
                languages=["es"] + (["en"] if in_english else []),
                pivots=len(pivots) + in_english,
                english_rank=english_rank.get(f[0]),
                ambiguous=all(n > 1 for n in pivots.values()),
                contradicted=bool(english) and not in_english and
                bool(links["fr_en"].targets((f[0], "*"))),
                lexicons=sum((f in lexicon.lemmas, f in links["fr_es"].forward,
                              f in links["fr_es_dict"].forward,
                              (f[0], "*") in links["fr_en"].forward)),
                preferred=any((s, f) in preferred for s in pivots),
                frequency=frequency_band("fr", f[0]))
        return found

    def basque_evidence(word, spanish_support):
        """{Basque word: Evidence} for the Basque words a French word reaches
        through Spanish, with what the English pivot says of each."""
        english = links["fr_en"].targets((word[0], "*"))
        main_first = facts["fr_en_order"].get(word[0], {})
        through_english, english_rank = {}, {}
        for rank, e in enumerate(sorted(english, key=lambda e: main_first.get(e, len(main_first)))):
            for b in links["eu_en"].origins(e):
                through_english[b[0]] = through_english.get(b[0], 0) + 1
                english_rank.setdefault(b[0], rank)
        found = {}
        for b, pivots in spanish_support.items():
            in_english = through_english.get(b[0], 0)
            found[b] = ranking.Evidence(
                languages=["es"] + (["en"] if in_english else []),
                pivots=len(pivots) + in_english,
                english_rank=english_rank.get(b[0]),
                ambiguous=all(n > 1 for n in pivots.values()),
                contradicted=bool(english) and not in_english and
                bool(links["eu_en"].targets(b)),
                lexicons=sum((b in links["eu_es"].forward, b in links["eu_en"].forward)),
                frequency=frequency_band("eu", b[0]))
        return found

    eufr, eufr_source, verb_classes = {}, {}, {}
    basque_adjectives = {w[0] for w in links["eu_es"].forward if w[1] == "adj"}
    for word in sorted(set(links["eu_es"].forward) | set(links["eu_en"].forward)):
        lemma, pos = word
        if not common.usable_lemma(lemma):
            continue
        groups = [[s] for s in links["eu_es"].targets(word)]
        blocks = bilingual.pivot_blocks(groups, french_of_spanish)
        if not blocks:
            # The lexicons disagree on the Spanish word's gender ("internet").
            groups = ungendered(groups)
            blocks = bilingual.pivot_blocks(groups, french_of_spanish)
        source = "es"
        if not blocks and links["eu_en"].targets(word):
            # English pivot: French words of the same part of speech only.
            def french_of_english(english, pos=pos):
                return [(f[0], pos) for f in links["fr_en"].origins(english)
                        if lexicon_has((f[0], pos))]
            blocks = bilingual.pivot_blocks([[e] for e in links["eu_en"].targets(word)],
                                            french_of_english)
            source = "en"
        blocks = [[f for f in block if usable_equivalent(f[0])] for block in blocks]
        blocks = [b for b in blocks if b]
        if not blocks:
            continue
        if source == "es":
            support = bilingual.pivot_support(groups, french_of_spanish)
            blocks, rank = ranking.order_blocks(blocks, french_evidence(word, support))
        else:
            rank = ranking.UNRANKED
        tags = facts["eu_tags"].get(word, ())
        verb_class = None
        if pos == "v":
            verb_class = records.light_verb_class(lemma) or records.vote_verb_class(
                [french.transitivity(lexicon.lemmas[f].verb_codes)
                 for block in blocks for f in block
                 if f[1] == "v" and f in lexicon.lemmas],
                from_adjective=made_from_adjective(lemma, basque_adjectives))
            verb_classes[lemma] = verb_class
        category = records.basque_category(pos, tags, verb_class)
        entry = eufr.setdefault(lemma, [])
        entry.append((ranking.section_key(pos, rank), category,
                      [[f[0] for f in block] for block in blocks]))
        eufr_source.setdefault(lemma, set()).add(source)
    eufr = {lemma: ranking.order_sections(sections) for lemma, sections in eufr.items()}
    log.step(f"Basque to French: {len(eufr)} headwords")

    freu, freu_source = {}, {}
    french_words = set(links["fr_es"].forward) | set(links["fr_es_dict"].forward)
    for word in sorted(french_words):
        lemma, pos = word
        if not common.usable_lemma(lemma):
            continue
        info = lexicon.lemmas.get(word)
        if pos == "n" and (info is None or not info.genders) and word in facts["fr_genders"]:
            info = info or french.Lemma()
            info.genders = set(facts["fr_genders"][word])
        # The dictionary's Spanish words say no gender: a noun of one gender
        # takes the French word's ("garçon", "niño", "mutil"; not "niña",
        # "neska"), and any gender when the headword finds nothing that way
        # ("mer", "mar").
        gender = hint = None
        if pos == "n" and info is not None and len(info.genders) == 1:
            gender = hint = next(iter(info.genders))
        elif pos == "n" and info is not None and info.genders == {"m", "f"}:
            hint = "mf"
        lexicon_pivots = list(links["fr_es"].targets(word))
        groups = [[s] for s in lexicon_pivots]
        groups += [[(s[0], s[1], gender) for s in group]
                   for group in facts["dict_senses"].get(word, [])]

        def basque_of_spanish(spanish, hint=hint):
            return eu_spanish.origins(spanish, hint=hint)

        # A dictionary's Spanish word of the wrong gender joins only when the
        # headword finds nothing otherwise: "pomme de terre" (f), "papa"
        # (m: the pope) gave "aita santu" beside "patata".
        if not bilingual.pivot_blocks(groups, basque_of_spanish):
            groups = ungendered(groups)
        blocks = bilingual.pivot_blocks(groups, basque_of_spanish)
        blocks = [[b for b in block if usable_equivalent(b[0])] for block in blocks]
        blocks = [b for b in blocks if b]
        if not blocks:
            continue
        support = bilingual.pivot_support(groups, basque_of_spanish)
        blocks, rank = ranking.order_blocks(blocks, basque_evidence(word, support))
        category = french.category(lemma, pos, info)
        freu.setdefault(lemma, []).append(
            (ranking.section_key(pos, rank), category,
             [[b[0] for b in block] for block in blocks]))
        freu_source.setdefault(lemma, set()).add("es")
    # French words reached only through the English pivot.
    english_basque = {}
    for basque_word, english in links["eu_en"].forward.items():
        for e in english:
            english_basque.setdefault(e, []).append(basque_word)
    for word in sorted(links["fr_en"].forward):
        lemma = word[0]
        if lemma in freu or not common.usable_lemma(lemma):
            continue
        by_pos = {}
        for e in links["fr_en"].targets(word):
            for b in english_basque.get(e, ()):
                if lexicon_has((lemma, b[1])) and usable_equivalent(b[0]):
                    by_pos.setdefault(b[1], [])
                    if b[0] not in by_pos[b[1]]:
                        by_pos[b[1]].append(b[0])
        for pos in sorted(by_pos):
            category = french.category(lemma, pos, lexicon.lemmas.get((lemma, pos)))
            freu.setdefault(lemma, []).append(
                (ranking.section_key(pos, ranking.UNRANKED), category, [by_pos[pos]]))
            freu_source.setdefault(lemma, set()).add("en")
    freu = {lemma: ranking.order_sections(sections) for lemma, sections in freu.items()}
    log.step(f"French to Basque: {len(freu)} headwords")
    return (eufr, eufr_source), (freu, freu_source), verb_classes


def merge_sections(sections):
    """One section per category: sections of the same category (from several
    parts of speech) are joined, their blocks kept in order."""
    merged = {}
    for category, blocks in sections:
        merged.setdefault(category, []).extend(blocks)
    result = []
    for category, blocks in merged.items():
        seen, kept = set(), []
        for block in blocks:
            block = [e for e in block if not (e in seen or seen.add(e))]
            if block:
                kept.append(block)
        result.append((category, kept))
    return result


def dictionary_lines(entries, code, title):
    """Source lines "headword TAB record" in key order; entries whose key
    collides with an earlier one are merged into it, and headwords longer
    than the engine holds are left out."""
    by_key = {}
    for headword in sorted(entries):
        if len(headword.encode("cp1252")) > records.MAX_HEADWORD_BYTES:
            continue
        key = code[headword]
        if key in by_key:
            by_key[key][1].extend(entries[headword])
        else:
            by_key[key] = (headword, list(entries[headword]))
    lines = [f"# {title}: headword TAB record, built from open data."]
    stats = {"entries": 0, "equivalents": 0, "shortened": 0, "sections": 0}
    for key in sorted(by_key, key=lambda k: k.encode("cp1252")):
        headword, sections = by_key[key]
        sections = merge_sections(sections)
        text, dropped = records.fitted_record(headword, sections)
        stats["shortened"] += dropped > 0
        stats["entries"] += 1
        stats["sections"] += len(sections)
        stats["equivalents"] += text.count("<K>")
        lines.append(f"{headword}\t{text}")
    return lines, stats


# ------------------------------------------------------------------- main

def run(args):
    log = Log()
    src = sources.Sources(args.sources)
    missing = src.missing()
    if missing:
        raise SystemExit("missing inputs (install the packages of .ci/install): " +
                         ", ".join(missing))
    os.makedirs(args.work, exist_ok=True)
    closed_entries = read_closed(args.closed, args.category_table)
    code = common.LetterCode(args.lettercode)
    report = {"packages": src.package_versions()}
    texts = {language: heldout.samples(language, src) for language in ("eu", "fr")}
    probes = {language: {v for _, text in texts[language] for t in heldout.tokens(text)
                         for v in heldout.variants(t)} for language in texts}

    # The Basque forms take the longest: they are listed on the other core
    # meanwhile.
    with concurrent.futures.ProcessPoolExecutor(
            max_workers=1, mp_context=multiprocessing.get_context("fork")) as pool:
        basque_job = pool.submit(basque_forms_job, src.eu_analysers, args.work, args.lt_print,
                                 args.lettercode, probes["eu"])

        # The French lexicon comes first: Basque verb classes need it.
        lexicon = french.FrenchLexicon()
        with common.open_package_text(src.fr_aff) as aff, \
                common.open_package_text(src.fr_dic) as dic:
            lexicon.add_spelling(aff, dic)
        spelling_lemmas = len(lexicon.lemmas)
        spelling_forms = len({f for forms in lexicon.forms.values() for f in forms})
        log.step(f"French spelling dictionary: {spelling_forms} forms of {spelling_lemmas} lemmas")
        lexicon.add_analyser(lexicon_paths(src.fr_analyser, args.work, args.lt_print))
        log.step(f"French analyser added: {len(lexicon.lemmas)} lemmas")

        links, facts = load_links(src, args.work, args.lt_print, log, lexicon.standard)
        frequencies = {
            "eu": frequency.of_pages(src.help_pages["eu"], args.lt_proc, src.eu_analysers[0]),
            "fr": frequency.of_pages(src.help_pages["fr"], args.lt_proc, src.fr_analyser,
                                     lexicon.standard)}
        log.step("Running text counted: " + ", ".join(
            f"{language} {counts.words} words, {len(counts.counts)} lemmas"
            for language, counts in sorted(frequencies.items())))
        report["frequency_words"] = {language: counts.words
                                     for language, counts in frequencies.items()}
        (eufr, eufr_source), (freu, freu_source), verb_classes = \
            build_dictionaries(links, facts, lexicon, log, frequencies)
        for name, entries, sources_of in (("EUFR", eufr, eufr_source),
                                          ("FREU", freu, freu_source)):
            closed.merge(entries, closed_entries[name], CLOSED_LANGUAGE[name])
            for entry in closed_entries[name]:
                sources_of.setdefault(entry.headword, set()).add("own")
        for entries in (eufr, freu):
            for headword in ranking.name_echoes(entries):
                del entries[headword]
        log.step(f"Our closed-class lexicons: {len(closed_entries['EUFR'])} and "
                 f"{len(closed_entries['FREU'])} lines")

        # French pair lists; dictionary headwords the lexicon lacks get their
        # citation pair.
        french_forms = {}
        for (lemma, pos), fs in lexicon.forms.items():
            french_forms.setdefault((lemma, french.TAG[pos]), set()).update(fs)
        known = {lemma for lemma, _ in french_forms}
        auxiliaries = sorted({e.headword for e in closed_entries["FREU"] if e.tag == "VER"})
        pronouns = sorted({e.headword for e in closed_entries["FREU"]
                           if e.tag in ("PRO", "DET")})
        auxiliary_homographs = drop_auxiliary_homographs(french_forms, auxiliaries, pronouns)
        log.step(f"Forms of {', '.join(auxiliaries)} and of our pronouns and determiners "
                 f"left out of other verbs: "
                 + ", ".join(f"{form} ({' '.join(verbs)})"
                             for form, verbs in sorted(auxiliary_homographs.items())))
        headword_forms = {}
        for lemma, pos in sorted(set(links["fr_es"].forward) | set(links["fr_es_dict"].forward)):
            if lemma in freu and lemma not in known and pos in french.TAG and \
                    french.usable_french_form(lemma, lemma):
                headword_forms.setdefault((lemma, french.TAG[pos]), set()).add(lemma)
        for (lemma, tag), fs in closed.forms(closed_entries["FREU"]).items():
            headword_forms.setdefault((lemma, tag), set()).update(fs)
        code.encode_all({l for l, _ in french_forms} | {l for l, _ in headword_forms} |
                        {f for fs in french_forms.values() for f in fs} |
                        {f for fs in headword_forms.values() for f in fs} | set(freu) | set(eufr))
        citations, others = pair_lines(french_forms, code, "", all_citations=False)
        headword_citations, headword_others = pair_lines(headword_forms, code, "")
        headword_citations = sorted(set(headword_citations + headword_others))
        closed_analyses = {common.escape_side(f"{tag}/{code[lemma]}")
                           for lemma, tag in closed.forms(closed_entries["FREU"])}
        fr_pair_lists = closed_first((citations, headword_citations, others), closed_analyses)
        fr_pair_paths = [os.path.join(args.work, f"fr-{n}.pairs")
                         for n in ("closed", "citations", "headwords", "forms")]
        for path, lines in zip(fr_pair_paths, fr_pair_lists):
            common.write_lines(path, lines, "cp1252")
        fr_stats = {
            "pairs": sum(len(lines) for lines in fr_pair_lists),
            "forms": len({f for fs in french_forms.values() for f in fs}) +
            len(headword_forms),
            "lemmas": len(french_forms) + len(headword_forms),
            "spelling_forms": spelling_forms,
            "spelling_lemmas": spelling_lemmas,
            "headword_citations": len(headword_citations),
            "auxiliary_homographs": auxiliary_homographs,
        }
        fr_lemmas = {l for l, _ in french_forms} | {l for l, _ in headword_forms}
        fr_probe_lemmas = {}
        for (lemma, _), fs in french_forms.items():
            for probe in probes["fr"] & fs:
                fr_probe_lemmas.setdefault(probe, set()).add(lemma)
        del citations, others, french_forms, fr_pair_lists
        log.step(f"French pair lists: {fr_stats['pairs']} pairs")

        basque = basque_job.result()
    log.step(f"Basque pair lists (listed alongside): {basque['pairs']} pairs, "
             f"{basque['forms']} forms")
    eu_lemmas = {lemma for lemma, _ in basque["lemmas"]}
    analysed = set(eu_lemmas)
    headword_forms = {}
    for lemma, pos in sorted(set(links["eu_es"].forward) | set(links["eu_en"].forward)):
        if lemma in eufr and lemma not in eu_lemmas and common.usable_form(lemma) and \
                pos in BASQUE_TAG:
            headword_forms.setdefault((lemma, BASQUE_TAG[pos]), set()).add(lemma)
    phrases = {(lemma, BASQUE_TAG[pos])
               for lemma, pos in set(links["eu_es"].forward) | set(links["eu_en"].forward)
               if " " in lemma and lemma in eufr and pos in BASQUE_TAG}
    first_words = {p.split(" ")[0] for p, _ in phrases}
    code.encode_all(first_words)
    analysed_first = analysed_forms(eu_pair_paths_of(args.work)[::2],
                                    {code[w] for w in first_words})
    readings = phrase_readings(phrases, lambda word: word in eufr or code[word] in analysed_first)
    for key, fs in readings.items():
        headword_forms.setdefault(key, set()).update(f for f in fs if common.usable_form(f))
        for form in fs & probes["eu"]:
            basque["probe_lemmas"].setdefault(form, set()).add(key[0])
    closed_forms = closed.forms(closed_entries["EUFR"])
    for key, fs in closed_forms.items():
        headword_forms.setdefault(key, set()).update(fs)
    # A radical left out for another lemma that has no entry comes back:
    # it was the only way to an entry ("baliogabe", "baliogabetu").
    for (verb, radical), others in sorted(basque["radicals"].items()):
        if verb in eufr and not others & set(eufr):
            headword_forms.setdefault((verb, "ADI"), set()).add(radical)
            if radical in probes["eu"]:
                basque["probe_lemmas"].setdefault(radical, set()).add(verb)
    code.encode_all({l for l, _ in headword_forms} | {f for fs in headword_forms.values() for f in fs})
    headword_citations, headword_others = pair_lines(headword_forms, code, "+")
    headword_citations += headword_others
    eu_pair_paths = eu_pair_paths_of(args.work)
    common.write_lines(eu_pair_paths[1], headword_citations, "cp1252")
    eu_stats = {
        "pairs": basque["pairs"] + len(headword_citations),
        "forms": basque["forms"] + len(headword_forms),
        "lemmas": len(basque["lemmas"]) + len(headword_forms),
        "analyser_lemmas": len(basque["lemmas"]),
        "headword_citations": len(headword_citations),
        "skipped_tags": basque["skipped_tags"],
        "phrase_readings": len(readings),
    }
    eu_lemmas |= {l for l, _ in headword_forms}

    # Dictionary sources.
    eufr_lines, eufr_stats = dictionary_lines(eufr, code, "Basque-French dictionary")
    freu_lines, freu_stats = dictionary_lines(freu, code, "French-Basque dictionary")
    eufr_path = os.path.join(args.work, "EUFR.txt")
    freu_path = os.path.join(args.work, "FREU.txt")
    common.write_lines(eufr_path, eufr_lines, "utf-8")
    common.write_lines(freu_path, freu_lines, "utf-8")
    eufr_stats["reachable"] = sum(h in eu_lemmas for h in eufr)
    freu_stats["reachable"] = sum(h in fr_lemmas for h in freu)
    eufr_stats["analysed"] = sum(h in analysed for h in eufr)
    freu_stats["analysed"] = sum(h in known for h in freu)
    for name, found in (("EUFR", eufr_source), ("FREU", freu_source)):
        common.write_lines(os.path.join(args.work, name + ".pivots.tsv"),
                           (f"{h}\t{'+'.join(sorted(found[h]))}" for h in sorted(found)), "utf-8")
    eufr_stats["by_source"] = source_counts(eufr_source)
    freu_stats["by_source"] = source_counts(freu_source)
    log.step(f"Dictionary sources: {eufr_stats['entries']} and {freu_stats['entries']} entries")

    # Category sources: the tags the pair lists use, named as in the samples.
    used = {"eu": {tag for _, tag in basque["lemmas"]} | {t for _, t in headword_forms},
            "fr": tags_of(fr_pair_paths)}
    category_paths = {}
    for name, language in CATEGORY_FILES.items():
        names = read_category_names(os.path.join(args.categories, name + ".tsv"))
        lines = [f"# Category tags of the {'Basque' if language == 'eu' else 'French'} "
                 "lemmatizer that the full data uses."]
        for tag in sorted(used[language] | {"EDL"}):
            lines.append(f"{tag}\t{names.get(tag, tag)}")
        category_paths[name] = os.path.join(args.work, name + ".tsv")
        common.write_lines(category_paths[name], lines, "utf-8")

    report["coverage"] = {
        "eu": heldout.coverage(texts["eu"], basque["probe_lemmas"], eufr),
        "fr": heldout.coverage(texts["fr"], fr_probe_lemmas, freu),
    }

    compile_outputs(args, src, eu_pair_paths, fr_pair_paths, eufr_path, freu_path,
                    category_paths, log)

    usage_self = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    usage_children = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    report.update(eu=eu_stats, fr=fr_stats, eufr=eufr_stats, freu=freu_stats,
                  verbs=verb_class_counts(verb_classes),
                  seconds=time.monotonic() - log.start,
                  peak_mib=(usage_self + usage_children) / 1024.0)
    text = heldout.report_text(report)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write(text)
    print(text)


# The closed-class lexicon of each dictionary, and its headwords' language.
CLOSED_LANGUAGE = {"EUFR": "eu", "FREU": "fr"}
CLOSED_TAGS = {"eu": set(BASQUE_TAG.values()), "fr": set(french.TAG.values())}
CATEGORY_TABLES = {"eu": "kBasqueCategories", "fr": "kFrenchCategories"}


def read_closed(folder, table_source):
    """{"EUFR": entries, "FREU": entries} of our closed-class lexicons, their
    categories checked against the add-in's category tables."""
    with open(table_source, encoding="utf-8") as f:
        table_text = f.read()
    found = {}
    for name, language in CLOSED_LANGUAGE.items():
        categories = closed.category_table(table_text, CATEGORY_TABLES[language])
        found[name] = closed.read(os.path.join(folder, name + ".tsv"), categories,
                                  CLOSED_TAGS[language])
    return found


def source_counts(sources_of):
    counts = {}
    for found in sources_of.values():
        key = "+".join(sorted(found))
        counts[key] = counts.get(key, 0) + 1
    return counts


def verb_class_counts(classes):
    counts = {}
    for value in classes.values():
        counts[value or "unknown"] = counts.get(value or "unknown", 0) + 1
    return counts


def tags_of(pair_paths):
    tags = set()
    for path in pair_paths:
        with open(path, encoding="cp1252") as f:
            for line in f:
                tags.add(line.split("/", 1)[0])
    return tags


def read_category_names(path):
    names = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#") and "\t" in line:
                    tag, name = line.rstrip("\n").split("\t")[:2]
                    names[tag] = name
    return names


def compile_outputs(args, src, eu_pairs, fr_pairs, eufr, freu, category_paths, log):
    if not args.addin:
        return
    os.makedirs(args.addin, exist_ok=True)
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(src.date()))
    if args.fstc:
        for language, pairs in (("eu", eu_pairs), ("fr", fr_pairs)):
            # Left alignment: lining equal symbols up instead puts the
            # analysis' tag on input-side epsilons at the start of every
            # path, which made analysis of real words 16 times slower.
            subprocess.run([args.fstc, "-o", os.path.join(args.addin, TRANSDUCERS[language]),
                            *pairs], check=True, env=env)
            log.step(f"Compiled {TRANSDUCERS[language]}")
    if args.dictc:
        for name, source in (("EUFR", eufr), ("FREU", freu)):
            data, index = DICTIONARIES[name]
            subprocess.run([args.dictc, source, os.path.join(args.addin, data),
                            os.path.join(args.addin, index)], check=True)
            log.step(f"Compiled {data} and {index}")
    if args.katscramble:
        for name, path in category_paths.items():
            subprocess.run([args.katscramble, args.settings, path,
                            os.path.join(args.addin, name + ".txt")], check=True)
        log.step("Scrambled the category files")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--work", required=True, help="folder for intermediate files")
    parser.add_argument("--lettercode", required=True, help="the tolmeda-lettercode program")
    parser.add_argument("--lt-print", default="lt-print")
    parser.add_argument("--lt-proc", default="lt-proc")
    parser.add_argument("--sources", default="/", help="root under which the packages lie")
    parser.add_argument("--categories", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "categories"))
    parser.add_argument("--closed", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "closed"),
        help="folder of our closed-class lexicons")
    parser.add_argument("--category-table", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "addin", "core", "Kategoriak.cpp"),
        help="the add-in's source that holds the category tables")
    parser.add_argument("--fstc")
    parser.add_argument("--dictc")
    parser.add_argument("--katscramble")
    parser.add_argument("--settings")
    parser.add_argument("--addin", help="the add-in's folder, for the compiled files")
    parser.add_argument("--report")
    args = parser.parse_args(argv)
    if args.katscramble and not args.settings:
        parser.error("--katscramble needs --settings")
    run(args)


if __name__ == "__main__":
    main()
