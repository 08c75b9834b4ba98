import os
import subprocess
import tempfile
import unittest

import bilingual
import build
import french
import heldout


class PairLists(unittest.TestCase):
    # Letter code of the few words below (what tolmeda-lettercode gives).
    CODE = {"etxe": "etxe", "etxeak": "etxeak", "Donostia": "9donostia",
            "Donostian": "9donostian", "être": "5etre", "est": "est",
            "pomme de terre": "pomme de terre", "pommes de terre": "pommes de terre",
            "a" * 46: "a" * 46}

    def test_citation_pairs_come_apart_and_other_forms_are_marked(self):
        citations, others = build.pair_lines(
            {("etxe", "IZE"): {"etxe", "etxeak"}, ("Donostia", "IZB"): {"Donostian"}},
            self.CODE, "+")
        # The citation pair of a lemma exists even when its forms lack it.
        self.assertEqual(citations, ["IZB/9donostia\t9donostia", "IZE/etxe\tetxe"])
        self.assertEqual(others, ["IZB/9donostia+\t9donostian", "IZE/etxe+\tetxeak"])

    def test_french_lemmas_in_letter_code_and_phrases_only_from_their_forms(self):
        citations, others = build.pair_lines(
            {("être", "VER"): {"être", "est"},
             ("pomme de terre", "NOM"): {"pommes de terre"}},
            self.CODE, "", all_citations=False)
        self.assertEqual(citations, ["VER/5etre\t5etre"])
        self.assertEqual(others, ["NOM/pomme de terre\tpommes de terre", "VER/5etre\test"])

    def test_a_lemma_too_long_for_the_lemma_table_is_left_out(self):
        self.assertEqual(build.pair_lines({("a" * 46, "IZE"): {"a" * 46}}, self.CODE, "+"),
                         ([], []))


class Radicals(unittest.TestCase):
    def test_a_verbs_radical_goes_where_another_lemma_has_that_form(self):
        lexicon = {("txikitu", "ADI"): {"txikitu", "txiki", "txikitzen"},
                   ("txiki", "ADJ"): {"txiki", "txikia"},
                   ("batu", "ADI"): {"batu", "bat"}, ("bat", "DET"): {"bat"},
                   ("zendu", "ADI"): {"zendu", "zen"}, ("izan", "ADI"): {"izan", "zen"},
                   ("sendatu", "ADI"): {"sendatu", "senda"}}
        dropped = build.drop_shadowing_radicals(lexicon)
        self.assertEqual(dropped, {("txikitu", "txiki"): {"txiki"}, ("batu", "bat"): {"bat"},
                                   ("zendu", "zen"): {"izan"}})
        self.assertEqual(lexicon[("txikitu", "ADI")], {"txikitu", "txikitzen"})
        self.assertEqual(lexicon[("batu", "ADI")], {"batu"})
        self.assertEqual(lexicon[("zendu", "ADI")], {"zendu"})
        self.assertEqual(lexicon[("izan", "ADI")], {"izan", "zen"})
        # A radical no other lemma has stays: "senda" reaches "sendatu".
        self.assertEqual(lexicon[("sendatu", "ADI")], {"sendatu", "senda"})


class Dictionary(unittest.TestCase):
    def test_one_entry_per_key_with_one_section_per_category(self):
        entries = {"zuri": [("adj.", [["blanc"]]), ("iz.", [["blanc"]]), ("adj.", [["pur", "blanc"]])]}
        lines, stats = build.dictionary_lines(entries, {"zuri": "zuri"}, "test")
        self.assertEqual(lines[1], "zuri\tadj.<KAT><AEO><AMS><KM_EO1><KM_MS1>blanc<K><LAT>"
                         "<KM_EO2><KM_MS2><KM><KM_EO1><KM_MS1>pur<K><LAT><KM_EO2><KM_MS2>"
                         "<A>iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>blanc<K><LAT><KM_EO2><KM_MS2>")
        self.assertEqual((stats["entries"], stats["sections"], stats["equivalents"]), (1, 2, 3))

    def test_entries_in_byte_order_of_their_keys(self):
        entries = {"etxe": [("iz.", [["maison"]])], "Donostia": [("iz.", [["Saint-Sébastien"]])]}
        lines, _ = build.dictionary_lines(entries, {"etxe": "etxe", "Donostia": "9donostia"}, "t")
        self.assertEqual([l.split("\t")[0] for l in lines[1:]], ["Donostia", "etxe"])

    def test_a_headword_longer_than_the_engine_holds_is_left_out(self):
        long = "a" * 256
        entries = {long: [("iz.", [["x"]])], "a" * 255: [("iz.", [["y"]])]}
        lines, stats = build.dictionary_lines(entries, {h: h for h in entries}, "t")
        self.assertEqual([l.split("\t")[0] for l in lines[1:]], ["a" * 255])
        self.assertEqual(stats["entries"], 1)

    def test_verbs_made_from_adjectives(self):
        adjectives = {"handi", "zuri", "bero"}
        for verb, want in (("handitu", True), ("zuritu", True), ("berotu", True),
                           ("ikusi", False), ("joan", False), ("etortu", False)):
            with self.subTest(verb):
                self.assertEqual(build.made_from_adjective(verb, adjectives), want)


class SpanishPivot(unittest.TestCase):
    """The lexicons give "chica" as "chico<n><f>": a pivot through Spanish must
    keep the gender apart, or "neska" (girl) reads "garçon"."""

    def links(self):
        fr_es = bilingual.Links()
        for french, spanish in [
                (("garçon", "n", ["n", "m"]), ("chico", "n", ["n", "m"])),
                (("fille", "n", ["n", "f"]), ("chico", "n", ["n", "f"])),
                (("gamin", "n", ["n", "m"]), ("chico", "n", ["n", "mf"])),
                (("serveur", "n", ["n"]), ("mozo", "n", ["n"])),
                (("petit", "adj", ["adj"]), ("chico", "adj", ["adj", "GD"]))]:
            fr_es.add(french[:2], bilingual.pivot_word(spanish))
        return build.Spanish(fr_es)

    def test_a_noun_of_one_gender_reaches_only_words_of_that_gender_or_none(self):
        spanish = self.links()
        cases = [
            (("chico", "n", "f"), ["fille", "gamin"]),
            (("chico", "n", "m"), ["garçon", "gamin"]),
            (("chico", "n", None), ["garçon", "fille", "gamin"]),
            (("chico", "n"), ["garçon", "fille", "gamin"]),  # a dictionary's word says no gender
            (("mozo", "n", "m"), ["serveur"]),
            # No noun of that lemma: the related part of speech, gender aside.
            (("chico", "adj", None), ["petit"]),
            (("chico", "det", None), ["petit"]),
        ]
        for word, want in cases:
            with self.subTest(word=word):
                self.assertEqual([w[0] for w in spanish.origins(word)], want)

    def test_a_noun_of_both_sexes_without_gender_takes_the_hint(self):
        # The Basque-Spanish lexicon: "zaldi" caballo, "behor" caballo<f>
        # (a mare); "ume" and "haur" niño, "neskato" niño<f>; "itsaso" mar.
        eu_es = bilingual.Links()
        for basque, spanish in [("zaldi", ("caballo", "n", "m")), ("behor", ("caballo", "n", "f")),
                                ("ume", ("niño", "n", None)), ("haur", ("niño", "n", None)),
                                ("neskato", ("niño", "n", "f")), ("itsaso", ("mar", "n", "m"))]:
            eu_es.add((basque, "n"), spanish)
        spanish = build.Spanish(eu_es)
        cases = [
            ("cheval", ("caballo", "n"), "m", ["zaldi"]),
            ("jument", ("caballo", "n"), "f", ["behor"]),
            ("enfant, a noun of both genders", ("niño", "n", None), "mf", ["ume", "haur"]),
            ("a word that says nothing", ("niño", "n", None), None, ["ume", "haur", "neskato"]),
            ("fillette", ("niño", "n", "f"), None, ["ume", "haur", "neskato"]),
            ("mer: a gender of grammar only", ("mar", "n", None), "f", ["itsaso"]),
        ]
        for name, word, hint, want in cases:
            with self.subTest(name):
                self.assertEqual([w[0] for w in spanish.origins(word, hint=hint)], want)

    def test_a_female_under_the_males_lemma_meets_her_own_lemma(self):
        # Basque-Spanish writes "alaba" as hijo<f>; French-Spanish has "hija".
        fr_es, eu_es = bilingual.Links(), bilingual.Links()
        for french, spanish in [("fils", ("hijo", "n", None)), ("fille", ("hija", "n", None)),
                                ("main", ("mano", "n", "f")), ("lionne", ("leona", "n", None))]:
            fr_es.add((french, "n"), spanish)
        for basque, spanish in [("alaba", ("hijo", "n", "f")), ("seme", ("hijo", "n", "m")),
                                ("lehoi", ("león", "n", None))]:
            eu_es.add((basque, "n"), spanish)
        to_french, to_basque = build.Spanish(fr_es), build.Spanish(eu_es)
        cases = [
            (to_french, ("hijo", "n", "f"), ["fille"]),
            (to_french, ("hijo", "n", "m"), ["fils"]),
            (to_french, ("mano", "n", "f"), ["main"]),     # no "mana": a feminine noun
            (to_basque, ("hija", "n", None), ["alaba"]),
            (to_basque, ("hijo", "n", None), ["alaba", "seme"]),
            (to_basque, ("leona", "n", None), ["lehoi"]),
        ]
        for spanish, word, want in cases:
            with self.subTest(word=word):
                self.assertEqual([w[0] for w in spanish.origins(word)], want)

    def test_the_gender_of_a_side(self):
        cases = [(["n", "f", "ND"], "f"), (["n", "m"], "m"), (["n", "mf"], None),
                 (["n", "m", "f"], None), (["n"], None), (["adj", "f"], None)]
        for tags, want in cases:
            with self.subTest(tags=tags):
                pos = "adj" if tags[0] == "adj" else "n"
                self.assertEqual(bilingual.pivot_word(("chico", pos, tags)), ("chico", pos, want))


class Equivalents(unittest.TestCase):
    CASES = [
        ("word", "maison", True),
        ("capital inside", "Saint-Sébastien", True),
        ("acronym", "ONU", True),
        ("phrase", "fer à repasser", True),
        ("markup", "a<K>b", False),
        ("outside Windows-1252", "Łódź", False),
        ("empty", "", False),
        ("line break", "a\nb", False),
        ("delete character", "a\x7fb", False),
    ]

    def test_cases(self):
        for name, text, want in self.CASES:
            with self.subTest(name):
                self.assertEqual(build.usable_equivalent(text), want)


class HeldOut(unittest.TestCase):
    def test_tokens_as_the_word_processor_divides_them(self):
        self.assertEqual(heldout.tokens("L’eau, c'est %s «bon» 42 fois --help {x}"),
                         ["L'eau", "c'est", "bon", "fois"])

    def test_coverage_counts_variants_and_skips_capitals(self):
        forms = {"eau": {"eau"}, "Paris": {"Paris"}}
        got = heldout.coverage([("t", "L'eau de Paris ADN")], forms, {"eau": [], "de": []})
        self.assertEqual(got, [{"name": "t", "tokens": 3, "known": 2, "answered": 2}])


class FrenchForms(unittest.TestCase):
    CASES = [
        ("word", "maisons", "maison", True),
        ("elision inside", "aujourd'hui", "aujourd'hui", True),
        ("variant the add-in builds", "près d'", "près de", True),
        ("variant with à", "grâce à", "grâce à", True),
        ("phrase of a phrase lemma", "pommes de terre", "pomme de terre", True),
        ("phrase of a one-word lemma", "tuions la poule", "tuer", False),
        ("one word of a phrase lemma", "autres", "un autre", False),
        ("digits", "3e", "3e", False),
        ("line break in a phrase", "pomme de\nterre", "pomme de terre", False),
        ("NUL in a phrase", "pomme de\x00terre", "pomme de terre", False),
    ]

    def test_cases(self):
        for name, form, lemma, want in self.CASES:
            with self.subTest(name):
                self.assertEqual(french.usable_french_form(form, lemma), want)


class Ligatures(unittest.TestCase):
    """"cœur" and "coeur" gave two entries, "urdail" (stomach) first in one
    of them: both spellings must reach the one entry, spelt "cœur"."""

    def test_the_standard_spelling_when_the_spelling_dictionary_has_it(self):
        known = {"cœur", "sœur", "ex æquo", "Œdipe"}
        cases = [("coeur", "cœur"), ("soeur", "sœur"), ("ex aequo", "ex æquo"),
                 ("Oedipe", "Œdipe"), ("cœur", "cœur"), ("coexister", "coexister"),
                 ("Boeing", "Boeing"), ("poete", "poete")]
        for word, want in cases:
            with self.subTest(word):
                self.assertEqual(french.standard_spelling(word, known), want)

    def test_both_spellings_are_forms_of_the_standard_lemma(self):
        lexicon = french.FrenchLexicon()
        lexicon.add_spelling(["SET UTF-8", "FLAG long", "SFX S. Y 1", "SFX S. 0 s . is:pl"],
                             ["1", "cœur/S. po:nom is:mas"])
        lexicon.add_analyser([("coeur", "coeur<n><m><sg>"), ("coeurs", "coeur<n><m><pl>")])
        self.assertEqual(set(lexicon.forms), {("cœur", "n")})
        self.assertEqual(lexicon.forms[("cœur", "n")], {"cœur", "cœurs", "coeur", "coeurs"})


if __name__ == "__main__":
    unittest.main()


class Auxiliaries(unittest.TestCase):
    def test_the_auxiliaries_forms_leave_the_other_verbs_only(self):
        lexicon = {("être", "VER"): {"être", "sommes", "suis", "été"},
                   ("avoir", "VER"): {"avoir", "avons", "ont"},
                   ("sommer", "VER"): {"sommer", "sommes", "somme"},
                   ("suivre", "VER"): {"suivre", "suis", "suit"},
                   ("somme", "NOM"): {"somme", "sommes"}, ("été", "NOM"): {"été"}}
        dropped = build.drop_auxiliary_homographs(lexicon, ["avoir", "être"])
        self.assertEqual(dropped, {"sommes": ["sommer"], "suis": ["suivre"]})
        self.assertEqual(lexicon[("sommer", "VER")], {"sommer", "somme"})
        self.assertEqual(lexicon[("suivre", "VER")], {"suivre", "suit"})
        # Nouns keep their forms, and the auxiliaries all of theirs.
        self.assertEqual(lexicon[("somme", "NOM")], {"somme", "sommes"})
        self.assertEqual(lexicon[("être", "VER")], {"être", "sommes", "suis", "été"})

    def test_pronouns_and_determiners_are_no_forms_of_another_verb(self):
        lexicon = {("luire", "VER"): {"luire", "lui", "luit"},
                   ("taire", "VER"): {"taire", "tu", "tais"},
                   ("entrer", "VER"): {"entrer", "entre"},
                   ("lui", "PRO"): {"lui"}}
        dropped = build.drop_auxiliary_homographs(lexicon, ["être"], ["lui", "tu", "le"])
        self.assertEqual(dropped, {"lui": ["luire"], "tu": ["taire"]})
        self.assertEqual(lexicon[("luire", "VER")], {"luire", "luit"})
        self.assertEqual(lexicon[("taire", "VER")], {"taire", "tais"})
        # Not one of the words given (a preposition): the verb keeps it.
        self.assertEqual(lexicon[("entrer", "VER")], {"entrer", "entre"})
        self.assertEqual(lexicon[("lui", "PRO")], {"lui"})

    def test_the_closed_lexicons_analyses_come_first(self):
        citations = ["NOM/somme\tsomme", "VER/5etre\t5etre"]
        headwords = ["DET/du\tdu", "PRE/de\tde"]
        forms = ["NOM/somme\tsommes", "VER/5etre\tsommes", "VER/sommer\tsomme"]
        lists = build.closed_first((citations, headwords, forms), {"VER/5etre", "DET/du"})
        self.assertEqual(lists, [["DET/du\tdu", "VER/5etre\t5etre", "VER/5etre\tsommes"],
                                 ["NOM/somme\tsomme"], ["PRE/de\tde"],
                                 ["NOM/somme\tsommes", "VER/sommer\tsomme"]])

    def test_the_lemmatizer_gives_a_form_its_auxiliary_first(self):
        # Through the compiler: the analyses of a form come out in the order
        # of the pairs, and "VER/5etre" is no longer than "NOM/somme".
        bin_dir = os.environ.get("TOLMEDA_BIN_DIR", "")
        fstc, fst = (os.path.join(bin_dir, p) for p in ("tolmeda-fstc", "tolmeda-fst"))
        if not (os.path.exists(fstc) and os.path.exists(fst)):
            self.skipTest("tolmeda-fstc and tolmeda-fst are not built")
        lexicon = {("être", "VER"): {"être", "sommes"}, ("sommer", "VER"): {"sommer", "sommes"},
                   ("somme", "NOM"): {"somme", "sommes"}}
        build.drop_auxiliary_homographs(lexicon, ["être"])
        code = {"être": "5etre", "sommes": "sommes", "sommer": "sommer", "somme": "somme"}
        lists = build.closed_first(build.pair_lines(lexicon, code, "", all_citations=False),
                                   {"VER/5etre"})
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for number, lines in enumerate(lists):
                paths.append(os.path.join(folder, f"{number}.pairs"))
                with open(paths[-1], "w", encoding="cp1252") as f:
                    f.write("".join(line + "\n" for line in lines))
            network = os.path.join(folder, "fr.fst")
            subprocess.run([fstc, "-o", network, *paths], check=True)
            found = subprocess.run([fst, "lookup", network], input="sommes\n", check=True,
                                   capture_output=True, text=True).stdout.split()
        self.assertEqual(found, ["sommes", "VER/5etre", "sommes", "NOM/somme"])


class PhraseReadings(unittest.TestCase):
    def test_a_word_reads_the_phrases_it_alone_cannot_and_its_verb_with_izan(self):
        headwords = {"nahi", "bizi", "hala", "hitz", "gai"}
        phrases = {("igeri egin", "ADI"), ("igeri egon", "ADI"), ("nahi izan", "ADI"),
                   ("bizi izan", "ADI"), ("hala ere", "ADB"), ("hitz egin", "ADI"),
                   ("gai izan", "IZE"), ("a  b", "IZE")}
        self.assertEqual(build.phrase_readings(phrases, headwords.__contains__),
                         {("igeri egin", "ADI"): {"igeri"}, ("igeri egon", "ADI"): {"igeri"},
                          ("nahi izan", "ADI"): {"nahi"}, ("bizi izan", "ADI"): {"bizi"}})

    def test_a_form_of_another_lemma_is_no_word_without_an_entry(self):
        # "mendiko" (of "mendi") starts "mendiko bizikleta"; "igeri" is no form.
        with tempfile.TemporaryDirectory() as folder:
            paths = [os.path.join(folder, n) for n in ("citations", "forms")]
            for path, lines in zip(paths, (["IZE/mendi\tmendi\n"], ["IZE/mendi+\tmendiko\n"])):
                with open(path, "w", encoding="cp1252") as f:
                    f.writelines(lines)
            analysed = build.analysed_forms(paths, {"mendiko", "igeri", "mendi"})
        self.assertEqual(analysed, {"mendiko", "mendi"})
        phrases = {("mendiko bizikleta", "IZE"), ("igeri egin", "ADI")}
        self.assertEqual(build.phrase_readings(phrases, analysed.__contains__),
                         {("igeri egin", "ADI"): {"igeri"}})
