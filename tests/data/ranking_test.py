import unittest

import bilingual
import ranking

E = ranking.Evidence


class OrderBlocks(unittest.TestCase):
    """"manger" reaches "jan" (to eat) and "bazkaldu" (to have lunch) through
    "comer"; English links "manger" and "jan" through "eat" and "bazkaldu" to
    "lunch" only."""

    def test_weak_equivalents_go_when_another_has_both_pivot_languages(self):
        evidence = {"bazkaldu": E(["es"], 1, ambiguous=True, contradicted=True),
                    "jan": E(["es", "en"], 2)}
        blocks, _ = ranking.order_blocks([["bazkaldu", "jan"]], evidence)
        self.assertEqual(blocks, [["jan"]])

    def test_what_stays_and_in_which_order(self):
        cases = [
            ("no equivalent has two pivot languages: all stay, best first",
             [["bazkaldu", "jan"]],
             {"bazkaldu": E(["es"], 1, ambiguous=True, contradicted=True), "jan": E(["es"], 2)},
             [["jan", "bazkaldu"]]),
            ("a pivot word that leads to this word alone is no weak evidence",
             [["a", "b"]],
             {"a": E(["es"], 1, ambiguous=False, contradicted=True), "b": E(["es", "en"], 2)},
             [["b", "a"]]),
            ("English knows nothing against it: it stays",
             [["a", "b"]],
             {"a": E(["es"], 1, ambiguous=True, contradicted=False), "b": E(["es", "en"], 2)},
             [["b", "a"]]),
            ("ties keep the order of the pivots; the lexicons decide before that",
             [["a", "b", "c"]],
             {"a": E(["es"], 1, lexicons=1), "b": E(["es"], 1, lexicons=3), "c": E(["es"], 1, lexicons=1)},
             [["b", "a", "c"]]),
            ("the English translation listed first decides a tie: femme is woman, then wife",
             [["emazte", "emakume"]],
             {"emazte": E(["es", "en"], 2, english_rank=1), "emakume": E(["es", "en"], 2, english_rank=0)},
             [["emakume", "emazte"]]),
            ("blocks by their first equivalent",
             [["a"], ["b"]], {"a": E(["es"], 1), "b": E(["es", "en"], 2)}, [["b"], ["a"]]),
            ("a block left empty goes",
             [["a"], ["b"]],
             {"a": E(["es"], 1, ambiguous=True, contradicted=True), "b": E(["es", "en"], 2)},
             [["b"]]),
            ("the pivot word's own translation comes first and is never weak: lan is travail",
             [["emploi", "travail"]],
             {"emploi": E(["es", "en"], 2),
              "travail": E(["es"], 1, ambiguous=True, contradicted=True, preferred=True)},
             [["travail", "emploi"]]),
            ("an equivalent without evidence comes last and stays",
             [["x", "b"]], {"b": E(["es"], 1)}, [["b", "x"]]),
            ("of equal support, the word the target language uses: petit is txiki, not apur",
             [["apur", "txiki", "xume"]],
             {"apur": E(["es"], 1, frequency=0), "txiki": E(["es"], 1, frequency=1),
              "xume": E(["es"], 1, frequency=0)},
             [["txiki", "apur", "xume"]]),
            ("frequency never outweighs the sources' support",
             [["a", "b"]], {"a": E(["es"], 1, frequency=1), "b": E(["es", "en"], 2, frequency=0)},
             [["b", "a"]]),
            ("nor the place of the English translation",
             [["a", "b"]],
             {"a": E(["es", "en"], 2, english_rank=1, frequency=1),
              "b": E(["es", "en"], 2, english_rank=0, frequency=0)},
             [["b", "a"]]),
            ("frequency comes before the count of lexicons",
             [["a", "b"]],
             {"a": E(["es"], 1, lexicons=3, frequency=0), "b": E(["es"], 1, frequency=1)},
             [["b", "a"]]),
            ("frequency orders no senses: blocks keep the sources' order",
             [["pieza"], ["gela"]],
             {"pieza": E(["es"], 1, frequency=0), "gela": E(["es"], 1, frequency=1)},
             [["pieza"], ["gela"]]),
        ]
        for name, blocks, evidence, want in cases:
            with self.subTest(name):
                self.assertEqual(ranking.order_blocks(blocks, evidence)[0], want)

    def test_sections_by_their_support(self):
        # "être": the verb ("izan", "aritu", "egon") before the noun ("izaki").
        verb, verb_key = ranking.order_blocks(
            [["izan"], ["aritu", "egon"]],
            {"izan": E(["es", "en"], 2), "aritu": E(["es", "en"], 2), "egon": E(["es"], 1)})
        noun, noun_key = ranking.order_blocks([["izaki"]], {"izaki": E(["es", "en"], 2)})
        self.assertEqual(ranking.order_sections([(noun_key, "nm.", noun), (verb_key, "vi.", verb)]),
                         [("vi.", verb), ("nm.", noun)])

    def test_frequency_leaves_the_order_of_sections_alone(self):
        # "garai": the noun (époque) and the adjective (haut); "haut" is
        # the commoner French word, which says nothing of "garai"'s senses.
        noun, noun_key = ranking.order_blocks([["époque"]], {"époque": E(["es"], 1, frequency=0)})
        adj, adj_key = ranking.order_blocks([["haut"]], {"haut": E(["es"], 1, frequency=1)})
        sections = [(ranking.section_key("n", noun_key), "iz.", noun),
                    (ranking.section_key("adj", adj_key), "adj.", adj)]
        self.assertEqual([c for c, _ in ranking.order_sections(sections)], ["iz.", "adj."])

    def test_a_verb_comes_before_the_other_parts_of_speech(self):
        # "nahi": the noun (a wish) has the better evidence, the verb
        # ("nahi izan", to want) is what running text needs.
        noun, noun_key = ranking.order_blocks([["volonté"]], {"volonté": E(["es", "en"], 2)})
        verb, verb_key = ranking.order_blocks([["vouloir"]], {"vouloir": E(["es"], 1)})
        sections = [(ranking.section_key("n", noun_key), "iz.", noun),
                    (ranking.section_key("v", verb_key), "du ad.", verb)]
        self.assertEqual([c for c, _ in ranking.order_sections(sections)], ["du ad.", "iz."])


class NameEchoes(unittest.TestCase):
    def test_a_name_that_only_repeats_itself_goes_when_the_small_word_has_an_entry(self):
        dictionary = {"Joan": [("iz.", [["Joan"]])], "joan": [("da ad.", [["aller"]])],
                      "Donostia": [("iz.", [["Saint-Sébastien"]])],
                      "Bilbo": [("iz.", [["Bilbo"]])], "bilbo": [("iz.", [["x"]])],
                      "Ane": [("iz.", [["Ane"]])]}
        self.assertEqual(ranking.name_echoes(dictionary), ["Bilbo", "Joan"])


class PivotSupport(unittest.TestCase):
    def test_pivot_words_and_how_far_each_leads(self):
        targets = {("comer", "v"): ["jan", "bazkaldu"], ("ingerir", "v"): ["jan"],
                   ("papa", "n", "m"): ["aita santu"]}
        support = bilingual.pivot_support(
            [[("comer", "v")], [("ingerir", "v"), ("comer", "v")], [("papa", "n", "m")]],
            lambda p: targets[p])
        self.assertEqual(support, {"jan": {("comer", "v"): 2, ("ingerir", "v"): 1},
                                   "bazkaldu": {("comer", "v"): 2},
                                   "aita santu": {("papa", "n"): 1}})


if __name__ == "__main__":
    unittest.main()
