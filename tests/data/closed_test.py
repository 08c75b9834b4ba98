import os
import unittest

import build
import closed

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
CATEGORIES = {"pron. pers.", "adj. poss.", "prép.", "nm.", "adj.", "art. déf."}
TAGS = {"PRO", "DET", "PRE"}


class Parse(unittest.TestCase):
    def test_blocks_forms_and_comments(self):
        entries = closed.parse(["# comment", "", "leur\tDET\tadj. poss.\thaien, beren | x\tleurs",
                                "elle\tPRO\tpron. pers.\thura"], CATEGORIES, TAGS)
        self.assertEqual([(e.headword, e.tag, e.category, e.blocks, e.forms) for e in entries],
                         [("leur", "DET", "adj. poss.", [["haien", "beren"], ["x"]], ["leurs"]),
                          ("elle", "PRO", "pron. pers.", [["hura"]], [])])

    def test_faults_name_the_line(self):
        cases = [
            ("three fields", "elle\tPRO\tpron. pers."),
            ("a category the table lacks", "elle\tPRO\tpron. perso.\thura"),
            ("a tag the lemmatizer lacks", "elle\tPRN\tpron. pers.\thura"),
            ("an empty equivalent", "elle\tPRO\tpron. pers.\thura, "),
            ("markup in an equivalent", "elle\tPRO\tpron. pers.\thu<K>ra"),
            ("a digit in the headword", "elle2\tPRO\tpron. pers.\thura"),
            ("twice the same category", "elle\tPRO\tpron. pers.\thura\nelle\tPRO\tpron. pers.\tbera"),
        ]
        for name, text, in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(closed.ClosedError, r"^t:\d+: "):
                    closed.parse(text.split("\n"), CATEGORIES, TAGS, "t")


class Merge(unittest.TestCase):
    def test_ours_first_and_the_pivots_open_classes_after(self):
        dictionary = {
            "pendant": [("adj.", [["zintzilik"]]), ("prép.", [["entzat"]]), ("nm.", [["belarritako"]])],
            "un": [("art. déf.", [["bat"]])],
            "maison": [("nf.", [["etxe"]])],
        }
        entries = closed.parse(["pendant\tPRE\tprép.\tbitartean, zehar",
                                "un\tDET\tart. déf.\tbat"], CATEGORIES | {"nf."}, TAGS)
        closed.merge(dictionary, entries, "fr")
        self.assertEqual(dictionary["pendant"], [("prép.", [["bitartean", "zehar"]]),
                                                 ("adj.", [["zintzilik"]]),
                                                 ("nm.", [["belarritako"]])])
        self.assertEqual(dictionary["un"], [("art. déf.", [["bat"]])])
        self.assertEqual(dictionary["maison"], [("nf.", [["etxe"]])])

    def test_forms_for_the_lemmatizer(self):
        entries = closed.parse(["leur\tDET\tadj. poss.\thaien\tleurs", "leur\tPRO\tpron. pers.\thaiei"],
                               CATEGORIES, TAGS)
        self.assertEqual(closed.forms(entries), {("leur", "DET"): {"leur", "leurs"},
                                                 ("leur", "PRO"): {"leur"}})


class OurFiles(unittest.TestCase):
    """Our own lexicons read with the add-in's own category tables."""

    def test_they_read_and_use_only_the_tables_categories(self):
        entries = build.read_closed(os.path.join(ROOT, "data", "closed"),
                                    os.path.join(ROOT, "addin", "core", "Kategoriak.cpp"))
        self.assertIn(("dont", "pron. rel."),
                      {(e.headword, e.category) for e in entries["FREU"]})
        self.assertIn(("eta", "junt."), {(e.headword, e.category) for e in entries["EUFR"]})


if __name__ == "__main__":
    unittest.main()
