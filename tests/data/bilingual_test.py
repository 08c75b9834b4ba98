import unittest

import bilingual
import freedict


class Sides(unittest.TestCase):
    # Sides as the compiled bilingual lexicons of the translation data write them.
    CASES = [
        ("noun", "etxe<n>", ("etxe", "n")),
        ("verb with tags", "detener<vblex><inf>", ("detener", "v")),
        ("multi-word with underscores", "bomba_helicoidal<pos>[IZE][ARR]<mi>[NUMS]",
         ("bomba helicoidal", "n")),
        ("phrase noun code", "ponpa_helikoidal<parol>NC00000", ("ponpa helikoidal", "n")),
        ("phrase adverb code", "luze_gabe<parol>RG", ("luze gabe", "adv")),
        ("place", "Ikuskapen_Zerbitzua<pos>[IZE][LIB]", ("Ikuskapen Zerbitzua", "np")),
        ("tag before the code wins", "kalitate_oneko<adj><parol>noKAT", ("kalitate oneko", "adj")),
        ("code that says nothing", "arraioa<parol>noKAT", ("arraioa", None)),
        ("lemma tail mark", "maladie# de parkinson<n>", ("maladie de parkinson", "n")),
        ("typographic apostrophe", "aujourd\u2019hui<adv>", ("aujourd'hui", "adv")),
    ]

    def test_cases(self):
        for name, text, want in self.CASES:
            with self.subTest(name):
                self.assertEqual(bilingual.parse_side(text)[:2], want)

    def test_rejects_what_is_no_lemma(self):
        for text in ("<vpost>+lako", "baita<pos>[LOT]\\ere<pos>", "etxe"):
            with self.subTest(text):
                self.assertIsNone(bilingual.parse_side(text))

    def test_a_side_without_category_takes_the_other_sides(self):
        pairs = list(bilingual.lexicon_pairs([("arraioa<parol>noKAT", "ostras<pos>[ITJ]")]))
        self.assertEqual(pairs[0][0][:2], ("arraioa", "ij"))


class Pivot(unittest.TestCase):
    def test_blocks_by_pivot_word_each_target_once(self):
        links = {"detener": ["arrêter", "détenir"], "parar": ["arrêter", "parer"],
                 "quedar": ["rester"], "nada": []}
        got = bilingual.pivot_blocks([["detener"], ["nada"], ["parar"], ["quedar"]],
                                     lambda p: links[p])
        self.assertEqual(got, [["arrêter", "détenir"], ["parer"], ["rester"]])

    def test_a_sense_of_several_pivot_words_is_one_block(self):
        links = {"robar": ["lapurtu"], "hurtar": ["ebatsi", "lapurtu"]}
        self.assertEqual(bilingual.pivot_blocks([["robar", "hurtar"]], lambda p: links[p]),
                         [["lapurtu", "ebatsi"]])


class DictEntries(unittest.TestCase):
    def test_numbered_senses_with_notes(self):
        entry = freedict.parse_entry(
            "voler /vɔ.le/ <v>\n1. volar 2.\nSe maintenir dans l’air\n 3.\nPiloter un avion\n"
            "2. robar, hurtar\nS’approprier le bien d’autrui\n")
        self.assertEqual((entry.headword, entry.pos), ("voler", "v"))
        self.assertEqual(entry.senses, [(["volar"], "Se maintenir dans l’air"),
                                        (["robar", "hurtar"], "S’approprier le bien d’autrui")])

    def test_single_sense_and_gender(self):
        entry = freedict.parse_entry("pomme de terre /pɔm/ <n, fem>\npatata, papa\nLégume\n")
        self.assertEqual((entry.headword, entry.pos, entry.genders), ("pomme de terre", "n", {"f"}))
        self.assertEqual(entry.senses, [(["patata", "papa"], "Légume")])

    def test_entry_without_part_of_speech(self):
        entry = freedict.parse_entry("house /haus/\nmaison\n")
        self.assertEqual((entry.headword, entry.pos, entry.senses), ("house", None, [(["maison"], "")]))

    def test_base64_numbers(self):
        self.assertEqual(freedict.decode_number("BVBC"), 1 * 64**3 + 21 * 64**2 + 1 * 64 + 2)
        with self.assertRaises(ValueError):
            freedict.decode_number("A-")


if __name__ == "__main__":
    unittest.main()
