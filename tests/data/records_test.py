import unittest

import records


class Record(unittest.TestCase):
    def test_markup_of_sections_and_blocks(self):
        # The grammar of a record: sections joined by <A>, each with the
        # category, <KAT>, two notes, then sense blocks joined by <KM>.
        got = records.record([("iz.", [["maison", "demeure"], ["foyer"]]), ("adj.", [["blanc"]])])
        self.assertEqual(
            got,
            "iz.<KAT><AEO><AMS><KM_EO1><KM_MS1>maison<K>demeure<K><LAT><KM_EO2><KM_MS2>"
            "<KM><KM_EO1><KM_MS1>foyer<K><LAT><KM_EO2><KM_MS2>"
            "<A>adj.<KAT><AEO><AMS><KM_EO1><KM_MS1>blanc<K><LAT><KM_EO2><KM_MS2>")

    def test_a_large_entry_is_cut_to_the_answer(self):
        headword = "egin"
        blocks = [[f"équivalent{i}-{j}" for j in range(8)] for i in range(12)]
        sections = [(f"cat{k}", blocks) for k in range(6)]
        text, dropped = records.fitted_record(headword, sections)
        # headword, TAB, record and the NUL in the engine's 4096 bytes.
        self.assertLessEqual(len(headword.encode("cp1252")) + 1 + len(text.encode("cp1252")) + 1,
                             records.ANSWER_BYTES)
        self.assertGreater(dropped, 0)
        # Whole sections and blocks go, the first block of the first section stays.
        self.assertTrue(text.startswith("cat0<KAT><AEO><AMS><KM_EO1><KM_MS1>équivalent0-0<K>"))
        self.assertTrue(text.endswith("<KM_MS2>"))

    def test_bytes_count_in_windows_1252(self):
        # "é" is one byte in the answer, two in UTF-8: an entry of 4000 such
        # letters fits.
        text, dropped = records.fitted_record("a", [("iz.", [["é" * 3900]])])
        self.assertEqual(dropped, 0)


class VerbClasses(unittest.TestCase):
    CASES = [
        ("transitive only", ["t", "t"], False, "t"),
        ("mostly both, some transitive", ["ti", "t"], False, "t"),
        ("intransitive only", ["i", "i"], False, "i"),
        ("one intransitive among transitive", ["t", "i"], False, "ti"),
        ("both uses everywhere", ["ti", "ti"], False, "t"),
        ("unknown verbs are left out", ["", "i"], False, "i"),
        ("nothing known", ["", ""], False, None),
        ("made from an adjective", ["t"], True, "ti"),
        ("pronominal twin in French", ["tq", "t"], False, "ti"),
        ("pronominal twin in the minority", ["tq", "t", "t"], False, "t"),
    ]

    def test_cases(self):
        for name, found, from_adjective, want in self.CASES:
            with self.subTest(name):
                self.assertEqual(records.vote_verb_class(found, from_adjective), want)

    def test_verb_phrases_take_the_class_of_their_last_verb(self):
        for verb, want in (("barre egin", "t"), ("zutik egon", "i"), ("nahi izan", "t"),
                           ("egin", None), ("lo egin ez", None)):
            with self.subTest(verb):
                self.assertEqual(records.light_verb_class(verb), want)

    def test_categories(self):
        self.assertEqual(records.basque_category("v", (), "i"), "da ad.")
        self.assertEqual(records.basque_category("v", (), None), "du ad.")
        self.assertEqual(records.basque_category("v", (), "ti"), "da/du ad.")
        self.assertEqual(records.basque_category("cnj", ("cnjcoo",)), "junt.")
        self.assertEqual(records.basque_category("det", ("det", "dem")), "erak.")
        self.assertEqual(records.basque_category("n"), "iz.")


if __name__ == "__main__":
    unittest.main()
