import unittest

import french
import hunspell

# A small affix file in the French dictionary's manner: long flags, a stem
# that needs an affix, rule conditions with classes, a morphological field.
AFF = """SET UTF-8
FLAG long
NEEDAFFIX ()
FORBIDDENWORD {}
PFX L' Y 1
PFX L' 0 l' [aeiou]
SFX S. Y 2
SFX S. 0 0/L' [^sxz] is:sg
SFX S. 0 s/L' [^sxz] is:pl
SFX X. Y 2
SFX X. al aux al is:pl
SFX X. il ux/L' ail is:pl
SFX a0 Y 2
SFX a0 er er . po:infi
SFX a0 er ons [^g]er ipre
""".split("\n")

DIC = """4
chat/S.() po:nom is:mas
cheval/S.X.() po:nom is:mas
manger/a0() po:v1_it____a
aimer/a0() po:v1_it_q__a
interdit/{} po:adj
""".split("\n")


class Expansion(unittest.TestCase):
    def forms(self, line):
        affixes = hunspell.read_affixes(AFF)
        stem, flags, _ = hunspell.parse_entry(line, affixes)
        return sorted(f for f, _ in hunspell.expand(stem, flags, affixes))

    def test_cases(self):
        cases = [
            ("plural", "chat/S.() po:nom", ["chat", "chats"]),
            ("strip and add", "cheval/X. po:nom", ["cheval", "chevaux"]),
            ("condition fails", "travail/S.X.() po:nom", ["travail", "travails", "travaux"]),
            ("negated class", "gaz/S.() po:nom", []),
            ("condition with a class and a letter", "manger/a0() po:v", ["manger"]),
            ("stem without need-affix flag", "cheval/X. po:nom", ["cheval", "chevaux"]),
            ("forbidden", "interdit/{} po:adj", []),
        ]
        for name, line, want in cases:
            with self.subTest(name):
                self.assertEqual(self.forms(line), want)

    def test_prefix_rules_are_not_applied(self):
        self.assertNotIn("l'aimer", self.forms("aimer/a0L'() po:v"))


class FrenchSpelling(unittest.TestCase):
    def test_entries_carry_part_of_speech_and_verb_codes(self):
        lexicon = french.FrenchLexicon()
        lexicon.add_spelling(AFF, DIC)
        self.assertEqual(lexicon.forms[("chat", "n")], {"chat", "chats"})
        self.assertEqual(lexicon.lemmas[("chat", "n")].genders, {"m"})
        self.assertEqual(lexicon.forms[("aimer", "v")], {"aimer", "aimons"})
        self.assertEqual(lexicon.lemmas[("aimer", "v")].verb_codes, {"v1_it_q__a"})
        self.assertNotIn(("interdit", "adj"), lexicon.forms)


class Verbs(unittest.TestCase):
    # Verb codes of the French spelling dictionary: positions 3 to 7 hold the
    # valency letters (i, t, n, p, q, ...).
    CASES = [
        ("transitive", {"v1__t___zz"}, "vt.", "t"),
        ("intransitive", {"v1_i____zz"}, "vi.", "i"),
        ("both", {"v1_it____a"}, "vi./vt.", "ti"),
        ("pronominal only", {"v1____p_e_"}, "vpr.", "i"),
        ("everything", {"v3_it_q__a"}, "vi./vpr./vt.", "ti"),
        ("transitive and pronominal", {"v1__t_q_zz"}, "vpr./vt.", "tq"),
        ("indirect transitive", {"v1___n___a"}, "vi.", "i"),
        ("impersonal", {"v3___m___a"}, "v. impers.", ""),
        ("unknown", set(), "vt.", ""),
    ]

    def test_cases(self):
        for name, codes, category, transitivity in self.CASES:
            with self.subTest(name):
                self.assertEqual(french.verb_category(codes), category)
                self.assertEqual(french.transitivity(codes), transitivity)


if __name__ == "__main__":
    unittest.main()
