import os
import tempfile
import unittest

import frequency


class Text(unittest.TestCase):
    def test_only_the_pages_running_text_is_counted(self):
        page = ("<html><head><title>Menu</title><script>var leiho = 1;</script></head><body>"
                "<header>Bilatu</header><aside>Edukiak</aside><nav>Bilatu</nav>"
                "<!-- Leiho zaharra -->"
                "<p>Leiho <b>txikia</b> irekitzen du&nbsp;: Testu-dokumentu 2 aldiz, l&#39;eau.</p>"
                "<footer>This page is: help</footer></body></html>")
        counts = frequency.count_words([frequency.page_text(page)])
        self.assertEqual(counts, {"leiho": 1, "txikia": 1, "irekitzen": 1, "du": 1,
                                  "testu-dokumentu": 1, "aldiz": 1, "l": 1, "eau": 1})

    def test_pages_in_a_fixed_order(self):
        with tempfile.TemporaryDirectory() as folder:
            for relative in ("b/2.html", "a/1.html", "a/3.htm", "a/notes.txt", "0.html"):
                path = os.path.join(folder, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "w").close()
            found = [os.path.relpath(p, folder) for p in frequency.page_files(folder)]
        self.assertEqual(found, ["0.html", "a/1.html", "a/3.htm", "b/2.html"])


class Lemmas(unittest.TestCase):
    def test_lemmas_of_an_analysed_unit(self):
        cases = [
            ("bat/bat<num><sg>/batu<vblex><inf>", ["bat", "batu"]),
            ("txikia/txiki<adj>+a<det><art><sg>/txiki<n>+a<det><art><sg>", ["txiki", "a"]),
            ("du/de<pr>+le<det><def><m><sg>", ["de", "le"]),
            ("xyzzy/*xyzzy", ["xyzzy"]),
            ("a\\/b/*a\\/b", ["a/b"]),
            ("prend/prendre<vblex><pri># part", ["prendre part"]),
        ]
        for unit, want in cases:
            with self.subTest(unit):
                self.assertEqual(frequency.lemmas_of_unit(unit), want)

    def test_an_ambiguous_word_shares_its_count(self):
        analyses = {"bat": ["bat", "batu"], "txikia": ["txiki"], "Coeur": ["Coeur"]}
        seen = []

        def analyse(words):
            seen.extend(words)
            return [analyses[w] for w in words]

        counts = frequency.lemma_counts({"txikia": 3, "bat": 4, "Coeur": 2}, analyse,
                                        standard=lambda l: "cœur" if l == "coeur" else l)
        self.assertEqual(seen, sorted(seen))
        self.assertEqual(counts, {"bat": 2.0, "batu": 2.0, "txiki": 3.0, "cœur": 2.0})

    def test_the_analyser_must_answer_every_word(self):
        with tempfile.TemporaryDirectory() as folder:
            good, bad = (os.path.join(folder, n) for n in ("good", "bad"))
            for path, body in ((good, 'while read w; do echo "^$w/$w<n>\\$"; done'),
                               (bad, 'read w; echo "^$w/$w<n>\\$"')):
                with open(path, "w") as f:
                    f.write("#!/bin/sh\n" + body + "\n")
                os.chmod(path, 0o755)
            self.assertEqual(frequency.analyse(good, "any.bin", ["etxe", "leiho"]),
                             [["etxe"], ["leiho"]])
            with self.assertRaisesRegex(RuntimeError, "1 lines of analyses for 2 words"):
                frequency.analyse(bad, "any.bin", ["etxe", "leiho"])


class Bands(unittest.TestCase):
    def test_per_million_and_band(self):
        counts = frequency.Frequencies({"txiki": 180.0, "honte": 2.0, "faire": 900.0}, 1_000_000)
        cases = [
            ("txiki", 180.0, 1),
            ("apur", 0.0, 0),
            ("faire honte", 2.0, 0),          # a phrase is as frequent as its rarest word
            ("Txiki", 180.0, 1),
        ]
        for lemma, per_million, band in cases:
            with self.subTest(lemma):
                self.assertEqual(counts.per_million(lemma), per_million)
                self.assertEqual(frequency.band(counts.per_million(lemma)), band)
        self.assertIsNone(frequency.Frequencies({}, 0).per_million("txiki"))
        self.assertIsNone(frequency.band(None))

    def test_only_common_words_stand_out(self):
        cases = [(0.0, 0), (15.0, 0), (31.9, 0), (32.0, 1), (1900.0, 1)]
        self.assertEqual([frequency.band(p) for p, _ in cases], [b for _, b in cases])


if __name__ == "__main__":
    unittest.main()
