import os
import shutil
import tempfile
import unittest

import att
import common
import freedict


class Lemmas(unittest.TestCase):
    # What may stand in a lemma list, from the lemma list format: "," and "/"
    # separate its items, digits are letters of the letter code, and the
    # add-in asks for a capital only in the first letter.
    CASES = [
        ("plain", "etxe", True),
        ("proper noun", "Donostia", True),
        ("accented", "être", True),
        ("phrase", "pomme de terre", True),
        ("apostrophe", "aujourd'hui", True),
        ("digit", "1er", False),
        ("slash", "km/h", False),
        ("comma", "a,b", False),
        ("all capitals", "EAJ", False),
        ("capital inside", "McDonald", False),
        ("outside Windows-1252", "Łódź", False),
        ("markup", "a<b", False),
        ("doubled space", "a  b", False),
        ("empty", "", False),
        # A line break stops the letter code's batch; a NUL stops the
        # compile of the whole pair list.
        ("line break", "a\nb", False),
        ("carriage return", "a\rb", False),
        ("NUL", "a\x00b", False),
        ("delete character", "a\x7fb", False),
        ("TAB", "a\tb", False),
    ]

    def test_usable_lemma(self):
        for name, lemma, want in self.CASES:
            with self.subTest(name):
                self.assertEqual(common.usable_lemma(lemma), want)


class Forms(unittest.TestCase):
    CASES = [
        ("word", "etxeetatik", "-", True),
        ("compound", "kale-garbitzaile", "-", True),
        ("leading hyphen", "-tik", "-", False),
        ("double hyphen", "a--b", "-", False),
        ("space", "etxe zahar", "-", False),
        ("apostrophe not allowed", "aujourd'hui", "-", False),
        ("apostrophe allowed", "aujourd'hui", "-'", True),
        ("digit", "2an", "-", False),
        ("capital first", "Bilbon", "-", True),
        ("acronym", "EHUn", "-", False),
    ]

    def test_usable_form(self):
        for name, form, joiners, want in self.CASES:
            with self.subTest(name):
                self.assertEqual(common.usable_form(form, joiners), want)

    def test_normalize_makes_apostrophes_plain_and_joints_spaces(self):
        self.assertEqual(common.normalize("l\u2019eau d\u02bcici_même"), "l'eau d'ici même")

    def test_escape_side_escapes_what_the_pair_syntax_reads(self):
        self.assertEqual(common.escape_side(r"a{b}\c"), r"a\{b\}\\c")


class LetterCode(unittest.TestCase):
    def setUp(self):
        # Stands in for tolmeda-lettercode: "encode" upper-cases each line.
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        self.program = os.path.join(folder, "encoder")
        with open(self.program, "w") as f:
            f.write('#!/bin/sh\n[ "$1" = encode ] || exit 2\ntr a-z A-Z\n')
        os.chmod(self.program, 0o755)

    def test_pairs_each_text_with_its_line(self):
        code = common.LetterCode(self.program)
        code.encode_all(["b", "a", "c"])
        self.assertEqual([code[t] for t in "abc"], ["A", "B", "C"])
        self.assertEqual(code.encode("d"), "D")

    def test_refuses_line_breaks(self):
        with self.assertRaises(ValueError):
            common.LetterCode(self.program).encode_all(["a\nb"])


class PackageFiles(unittest.TestCase):
    """A byte that is not UTF-8 in a package's file costs the entry that
    holds it, never the whole build."""

    def write(self, name, data):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_analyser_dump(self):
        path = self.write("dump.att", b"0\t1\te\xff\t@0@\n0\t2\tb\tb\n1\n2\n")
        [got] = att.read_file(path)
        self.assertEqual(got.arcs[0], [(1, "e\ufffd", ""), (2, "b", "b")])
        self.assertFalse(common.usable_form("e\ufffd"))

    def test_dictionary_index(self):
        data = b"maison\ncasa\n"
        index = self.write("fra-spa.index", b"ma\xe9son\tA\tM\nmaison\tA\tM\n")
        entries = list(freedict.read(index, self.write("fra-spa.dict", data)))
        self.assertEqual([e.headword for e in entries], ["maison", "maison"])

    def test_spelling_dictionary(self):
        path = self.write("fr.dic", b"2\nb\xe2teau/S.\nmaison/S.\n")
        with common.open_package_text(path) as f:
            lines = f.read().split("\n")
        self.assertEqual(lines[1:3], ["b\ufffdteau/S.", "maison/S."])


if __name__ == "__main__":
    unittest.main()
