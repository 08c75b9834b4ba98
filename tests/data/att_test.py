import unittest

import att
import basque


def section(text):
    return att.read_sections(text.strip().split("\n"))


class ReadSections(unittest.TestCase):
    def test_splits_sections_and_reads_escapes(self):
        got = section("0\t1\ta\t@0@\t0.0\n1\t0.0\n--\n0\t1\t@_SPACE_@\t<n>\n1")
        self.assertEqual(len(got), 2)
        self.assertEqual(got[0].arcs[0], [(1, "a", "")])
        self.assertEqual(got[0].finals, {1})
        self.assertEqual(got[1].arcs[0], [(1, " ", "<n>")])

    def test_names_the_bad_line(self):
        with self.assertRaisesRegex(att.FormatError, r"dump:2:"):
            att.read_sections(["0\t1\ta\ta", "x\ty\tz"], "dump")


class Cycles(unittest.TestCase):
    # Each case: arcs as "source target" pairs, and whether a cycle exists.
    CASES = [
        ("chain", "0 1\n1 2", False),
        ("shared tail", "0 1\n0 2\n1 3\n2 3", False),
        ("self loop", "0 1\n1 1", True),
        ("back arc", "0 1\n1 2\n2 0", True),
        ("cycle off the start", "0 1\n5 6\n6 5", True),
    ]

    def test_cases(self):
        for name, arcs, want in self.CASES:
            with self.subTest(name):
                s = att.Section()
                for line in arcs.split("\n"):
                    a, b = map(int, line.split())
                    s.add_arc(a, b, "x", "x")
                self.assertEqual(att.has_cycle(s), want)


class Paths(unittest.TestCase):
    def test_lists_in_arc_order_with_finals_inside(self):
        s = section("0\t1\ta\tA\n0\t2\tb\tB\n1\t3\tc\tC\n1\n2\n3")[0]
        self.assertEqual(list(att.paths(s)), [("a", "A"), ("ac", "AC"), ("b", "B")])

    def test_suffixes_match_the_paths_from_a_state(self):
        s = section("0\t1\ta\tA\n0\t1\tb\tB\n1\t2\t@0@\tX\n1\t3\tc\t@0@\n2\n3\t4\td\td\n4")[0]
        memo = {}
        self.assertEqual(att.suffixes(s, memo, 1), {"", "cd"})
        self.assertEqual(att.suffixes(s, memo, 0), {"a", "b", "acd", "bcd"})


class BasqueHeads(unittest.TestCase):
    CASES = [
        ("noun with cases", "etxe<n>+a<det><art><sg>+tik<post>", ("etxe", "n")),
        ("conditional prefix", "ba<cnjsub>+egin<vbsint><pri>", ("egin", "vbsint")),
        ("causal prefix", "bait<cnjsub>+izan<vbsint>", ("izan", "vbsint")),
        ("prefix still open", "ba<cnjsub>+eg", None),
        ("no tag yet", "etxe", None),
        ("another subordinator stays", "nahiz<cnjsub>", ("nahiz", "cnjsub")),
        ("multi-word lemma", "atsegin izan<vbper><prob2>", ("atsegin izan", "vbper")),
    ]

    def test_head_of(self):
        for name, analysis, want in self.CASES:
            with self.subTest(name):
                self.assertEqual(basque.head_of(analysis), want)

    def test_heads_give_every_path_once_known(self):
        # Surface and analysis out of step, as the analysers align them: the
        # head is known before the surface is complete, and one tail state is
        # shared by two lemmas.
        text = "\n".join([
            "0\t1\te\te", "1\t2\tt\tt", "2\t3\tx\tx", "3\t4\te\te", "4\t5\t@0@\t<n>",
            "0\t6\tb\tb", "6\t7\ta\ta", "7\t8\t@0@\t<cnjsub>", "8\t9\t@0@\t+", "9\t10\tz\tz",
            "10\t11\t@0@\t<n>", "11\t5\t@0@\t@0@",
            "5\t12\t@0@\t+", "12\t13\tk\t<post>", "5\t14\t@0@\t@0@", "13", "14"])
        got = sorted(basque.heads(section(text)[0]))
        want = sorted([("etxe", "n", "etxe"), ("etxe", "n", "etxek"),
                       ("z", "n", "baz"), ("z", "n", "bazk")])
        self.assertEqual(got, want)


if __name__ == "__main__":
    unittest.main()
