import os
import tempfile
import unittest

import run


class CompiledPeers(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.compiles = 0

    def tearDown(self):
        self.work.cleanup()

    def compile(self, stop_half_way=False):
        """A stand-in for foma and HFST: each network holds the lexicon it
        was compiled from."""
        def compile(lexc, foma_net, hfst_net, work):
            self.compiles += 1
            with open(lexc, encoding="utf-8") as f:
                text = f.read()
            with open(foma_net, "w", encoding="utf-8") as f:
                f.write(text)
            if stop_half_way:
                raise KeyboardInterrupt
            with open(hfst_net, "w", encoding="utf-8") as f:
                f.write(text)
        return compile

    def networks(self):
        texts = []
        for name in ("eu.foma", "eu.hfstol"):
            with open(os.path.join(self.work.name, name), encoding="utf-8") as f:
                texts.append(f.read())
        return texts

    def test_peers_are_used_again_only_when_compiled_from_the_same_lexicon(self):
        work = self.work.name
        self.assertTrue(run.compiled_peers(work, "old pairs", self.compile())[2])
        self.assertFalse(run.compiled_peers(work, "old pairs", self.compile())[2])
        self.assertEqual(self.compiles, 1)
        # The pairs change and the compile stops after foma: the lexicon on
        # disk is the new one, the HFST network still the old one's.
        with self.assertRaises(KeyboardInterrupt):
            run.compiled_peers(work, "new pairs", self.compile(stop_half_way=True))
        self.assertTrue(run.compiled_peers(work, "new pairs", self.compile())[2])
        self.assertEqual(self.networks(), ["new pairs", "new pairs"])
        self.assertFalse(run.compiled_peers(work, "new pairs", self.compile())[2])
        # Back to the earlier pairs: compiled again, not taken from the stamp.
        self.assertTrue(run.compiled_peers(work, "old pairs", self.compile())[2])
        self.assertEqual(self.networks(), ["old pairs", "old pairs"])
        self.assertEqual(self.compiles, 4)


if __name__ == "__main__":
    unittest.main()
