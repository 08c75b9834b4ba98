"""The whole builder on a tiny copy of the package files: every step from the
lexicon dumps to the dictionary sources, pair lists, category sources and
report, without the compilers.  Needs tolmeda-lettercode (TOLMEDA_BIN_DIR)."""

import contextlib
import gzip
import io
import os
import shutil
import tempfile
import unittest

import build
import sources


def att(lines):
    """AT&T text of a tiny lexicon: each (surface, analysis) is a path of its
    own, one symbol an arc, tags as multi-character symbols."""
    out, state = [], 1
    for surface, analysis in lines:
        up = []
        rest = analysis
        while rest:
            if rest[0] == "<":
                end = rest.index(">") + 1
                up.append(rest[:end])
                rest = rest[end:]
            else:
                up.append(rest[0])
                rest = rest[1:]
        down = list(surface)
        length = max(len(up), len(down))
        up += ["@0@"] * (length - len(up))
        down += ["@0@"] * (length - len(down))
        source = 0
        for u, d in zip(up, down):
            d = "@_SPACE_@" if d == " " else d
            u = "@_SPACE_@" if u == " " else u
            out.append(f"{source}\t{state}\t{d}\t{u}\t0.000000")
            source, state = state, state + 1
        out.append(f"{source}\t0.000000")
    return "\n".join(out) + "\n"


BASQUE = [("etxe", "etxe<n>"), ("etxea", "etxe<n>+a<det><art><sg>"),
          ("etxetik", "etxe<n>+tik<post>"), ("etorri", "etorri<vblex><pp>"),
          ("badator", "ba<cnjsub>+etorri<vbsint><pri><NR_HU>"), ("zuria", "zuri<adj>+a<det>"),
          ("EAJk", "EAJ<np>+k<post>"), ("etxe zaharra", "etxe zahar<n>")]
EU_ES = [("etxe<n>", "casa<n><f>"), ("etorri<vblex>", "venir<vblex>"),
         ("zuri<adj>", "blanco<adj>"), ("kale-garbitzaile<parol>NC00000", "barrendero<n><m>"),
         ("apur<adj>", "pequeño<adj>"), ("txiki<adj>", "pequeño<adj>")]
EU_EN = [("ur<n>", "water<n>")]
FRENCH = [("maisons", "maison<n><f><pl>"), ("vient", "venir<vblex><pri><p3><sg>"),
          ("près d'", "près de<pr>")]
FR_ES = [("maison<n><f>", "casa<n><f>"), ("venir<vblex>", "venir<vblex>"),
         ("petit<adj>", "pequeño<adj>")]
ES_FR = [("blanco<adj>", "blanc<adj>")]
AFF = "SET UTF-8\nFLAG long\nNEEDAFFIX ()\nSFX S. Y 2\nSFX S. 0 0 [^sxz] is:sg\n" \
      "SFX S. 0 s [^sxz] is:pl\n"
DIC = "4\nmaison/S.() po:nom is:fem\nvenir/S.() po:v3_i____e_\nblanc/S.() po:adj\n" \
      "balayeur/S.() po:nom is:mas\neau/S.() po:nom is:fem\n"
FRA_SPA = [("balayeur /ba.lɛ.jœʁ/ <n, masc>\nbarrendero\n", "balayeur")]
ENG_FRA = [("water /ˈwɔːtə/\neau\n", "water")]
FRA_ENG = [("eau /o/ <n, fem>\nwater\n", "eau")]
# The office's help pages: "txiki" is used, "apur" never (the menus and the
# footer that every page repeats are not running text).
HELP = {"eu": "<html><head><title>apur</title></head><body><nav>apur apur</nav>"
              "<p>Leiho txikia irekitzen du. Etxe txikiak.</p><footer>apur</footer></body></html>",
        "fr": "<html><body><p>Ouvre une petite maison.</p></body></html>"}
# What the analysers say of the help's words (one word a line in, as lt-proc).
LT_PROC = """#!/usr/bin/env python3
import sys
known = {"txikia": "txiki<adj>", "txikiak": "txiki<adj>", "etxe": "etxe<n>",
         "petite": "petit<adj>", "maison": "maison<n>", "apur": "apur<adj>"}
for line in sys.stdin:
    word = line.rstrip("\\n")
    analysis = known.get(word, "*" + word)
    sys.stdout.write(f"^{word}/{analysis}$\\n")
"""


def write_dict(root, name, entries):
    digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

    def number(n):
        text = ""
        while True:
            text = digits[n % 64] + text
            n //= 64
            if n == 0:
                return text

    data, index = b"", []
    for text, headword in entries:
        raw = text.encode("utf-8")
        index.append(f"{headword}\t{number(len(data))}\t{number(len(raw))}\n")
        data += raw
    index_path, data_path = (os.path.join(root, p) for p in sources.FILES[name])
    os.makedirs(os.path.dirname(index_path), exist_ok=True)
    with open(index_path, "w", encoding="utf-8") as f:
        f.writelines(index)
    with gzip.open(data_path, "wb") as f:
        f.write(data)


class Pipeline(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        bin_dir = os.environ.get("TOLMEDA_BIN_DIR", "")
        cls.lettercode = os.path.join(bin_dir, "tolmeda-lettercode")
        if not os.path.exists(cls.lettercode):
            raise unittest.SkipTest("tolmeda-lettercode is not built")
        cls.folder = tempfile.mkdtemp()
        root = os.path.join(cls.folder, "root")
        files = {
            "apertium-eu-es": [att(BASQUE), att(EU_ES)],
            "apertium-eu-en": [att(BASQUE), att(EU_EN)],
            "apertium-fr-es": [att(FRENCH), att(FR_ES), att(ES_FR)],
            "hunspell-fr-classical": [AFF, DIC],
        }
        for package, texts in files.items():
            for relative, text in zip(sources.FILES[package], texts):
                path = os.path.join(root, relative)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
        write_dict(root, "dict-freedict-fra-spa", FRA_SPA)
        write_dict(root, "dict-freedict-eng-fra", ENG_FRA)
        write_dict(root, "dict-freedict-fra-eng", FRA_ENG)
        for language, page in HELP.items():
            folder = os.path.join(root, sources.HELP, language)
            os.makedirs(os.path.join(folder, "text"), exist_ok=True)
            with open(os.path.join(folder, "text", "page.html"), "w", encoding="utf-8") as f:
                f.write(page)
            open(os.path.join(folder, "contents.js"), "w").close()
        cls.lt_proc = os.path.join(cls.folder, "lt-proc")
        with open(cls.lt_proc, "w") as f:
            f.write(LT_PROC)
        os.chmod(cls.lt_proc, 0o755)
        # The package files above are already AT&T text: "lt-print" only shows them.
        cls.lt_print = os.path.join(cls.folder, "lt-print")
        with open(cls.lt_print, "w") as f:
            f.write('#!/bin/sh\n[ "$1" = -H ] && cat "$2"\n')
        os.chmod(cls.lt_print, 0o755)
        cls.work = os.path.join(cls.folder, "work")
        with contextlib.redirect_stdout(io.StringIO()):
            build.main(["--work", cls.work, "--lettercode", cls.lettercode,
                        "--lt-print", cls.lt_print, "--lt-proc", cls.lt_proc,
                        "--sources", root, "--categories", os.path.join(cls.folder, "none"),
                        "--report", os.path.join(cls.work, "REPORT.md")])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def read(self, name, encoding="utf-8"):
        with open(os.path.join(self.work, name), encoding=encoding) as f:
            return [l.rstrip("\n") for l in f if not l.startswith("#")]

    def test_basque_pairs_follow_the_conventions(self):
        citations = self.read("eu-citations.pairs", "cp1252")
        forms = self.read("eu-forms.pairs", "cp1252")
        self.assertIn("IZE/etxe\tetxe", citations)
        self.assertIn("ADI/etorri\tetorri", citations)
        self.assertIn("IZE/etxe+\tetxetik", forms)
        self.assertIn("ADI/etorri+\tbadator", forms)
        # Never asked for: all-capital words, and forms with a space.
        self.assertFalse([l for l in citations + forms if "eaj" in l or " " in l])
        # A headword the analysers lack gets its citation pair.
        self.assertIn("IZE/kale-garbitzaile\tkale-garbitzaile",
                      self.read("eu-headwords.pairs", "cp1252") + citations)

    def test_french_pairs_in_letter_code(self):
        pairs = set(self.read("fr-citations.pairs", "cp1252") + self.read("fr-forms.pairs", "cp1252"))
        self.assertIn("NOM/maison\tmaisons", pairs)
        # "près de" is a word of our closed lexicon: its pairs come first.
        self.assertIn("PRE/pr3es de\tpr3es d'", self.read("fr-closed.pairs", "cp1252"))
        self.assertNotIn("PRE/pr3es de\tpr3es d'", pairs)

    def test_dictionaries_through_the_pivots(self):
        eufr = dict(l.split("\t") for l in self.read("EUFR.txt"))
        self.assertIn("<KM_MS1>maison<K>", eufr["etxe"])
        self.assertTrue(eufr["etorri"].startswith("da ad.<KAT>"))
        self.assertIn("<KM_MS1>blanc<K>", eufr["zuri"])
        self.assertIn("<KM_MS1>eau<K>", eufr["ur"])           # through English
        self.assertIn("balayeur", eufr["kale-garbitzaile"])    # through the dict server's data
        freu = dict(l.split("\t") for l in self.read("FREU.txt"))
        self.assertTrue(freu["maison"].startswith("nf.<KAT>"))
        self.assertIn("<KM_MS1>etxe<K>", freu["maison"])
        # "apur" and "txiki" have the same pivots: the one the help uses comes first.
        self.assertLess(freu["petit"].index(">txiki<"), freu["petit"].index(">apur<"))

    def test_category_sources_and_report(self):
        eu_tags = [l.split("\t")[0] for l in self.read("EUKat03.tsv")]
        self.assertEqual(eu_tags, sorted(set(eu_tags)))
        self.assertIn("EDL", eu_tags)
        self.assertIn("ADI", eu_tags)
        report = "\n".join(self.read("REPORT.md"))
        self.assertIn("| Basque to French |", report)


if __name__ == "__main__":
    unittest.main()
