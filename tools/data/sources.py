"""Where the open data lies once its Debian packages are installed."""

import os
import subprocess

APERTIUM = "usr/share/apertium"
DICTD = "usr/share/dictd"
HELP = "usr/share/libreoffice/help"

# Package -> the files of it that the build reads (relative to the root).
FILES = {
    "apertium-eu-es": [f"{APERTIUM}/apertium-eu-es/eu-es.automorf.bin",
                       f"{APERTIUM}/apertium-eu-es/eu-es.autobil.bin"],
    "apertium-eu-en": [f"{APERTIUM}/apertium-eu-en/eu-en.automorf.bin",
                       f"{APERTIUM}/apertium-eu-en/eu-en.autobil.bin"],
    "apertium-fr-es": [f"{APERTIUM}/apertium-fr-es/fr-es.automorf.bin",
                       f"{APERTIUM}/apertium-fr-es/fr-es.autobil.bin",
                       f"{APERTIUM}/apertium-fr-es/es-fr.autobil.bin"],
    "hunspell-fr-classical": ["usr/share/hunspell/fr.aff", "usr/share/hunspell/fr.dic"],
    "dict-freedict-fra-spa": [f"{DICTD}/freedict-fra-spa.index", f"{DICTD}/freedict-fra-spa.dict.dz"],
    "dict-freedict-eng-fra": [f"{DICTD}/freedict-eng-fra.index", f"{DICTD}/freedict-eng-fra.dict.dz"],
    "dict-freedict-fra-eng": [f"{DICTD}/freedict-fra-eng.index", f"{DICTD}/freedict-fra-eng.dict.dz"],
    # Running text for the frequency of words: the office's help pages (a
    # folder of pages each; the table of contents stands for the folder).
    "libreoffice-help-eu": [f"{HELP}/eu/contents.js"],
    "libreoffice-help-fr": [f"{HELP}/fr/contents.js"],
}

# Translated messages of packages every Debian system has: real text that
# no source of the data has seen, for the coverage figures.
MESSAGES = ["usr/share/locale/{language}/LC_MESSAGES/apt.mo",
            "usr/share/locale/{language}/LC_MESSAGES/dpkg.mo"]


class Sources:
    def __init__(self, root="/"):
        self.root = root
        path = self.path
        self.eu_analysers = [path(FILES["apertium-eu-es"][0]), path(FILES["apertium-eu-en"][0])]
        self.eu_es_lexicon = path(FILES["apertium-eu-es"][1])
        self.eu_en_lexicon = path(FILES["apertium-eu-en"][1])
        self.fr_analyser = path(FILES["apertium-fr-es"][0])
        self.fr_es_lexicon = path(FILES["apertium-fr-es"][1])
        self.es_fr_lexicon = path(FILES["apertium-fr-es"][2])
        self.fr_aff, self.fr_dic = (path(p) for p in FILES["hunspell-fr-classical"])
        self.fra_spa = tuple(path(p) for p in FILES["dict-freedict-fra-spa"])
        self.eng_fra = tuple(path(p) for p in FILES["dict-freedict-eng-fra"])
        self.fra_eng = tuple(path(p) for p in FILES["dict-freedict-fra-eng"])
        self.help_pages = {language: path(f"{HELP}/{language}") for language in ("eu", "fr")}

    def path(self, relative):
        return os.path.join(self.root, relative)

    def messages(self, language):
        return [p for p in (self.path(m.format(language=language)) for m in MESSAGES)
                if os.path.exists(p)]

    def all_files(self):
        return [self.path(p) for files in FILES.values() for p in files]

    def missing(self):
        return [p for p in self.all_files() if not os.path.exists(p)]

    def date(self):
        """The newest modification time of the inputs: the transducer files'
        date, so that the same packages give the same bytes."""
        return max(int(os.stat(p).st_mtime) for p in self.all_files() if os.path.exists(p))

    def package_versions(self):
        versions = {}
        for package in FILES:
            try:
                done = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                                      capture_output=True, text=True)
                versions[package] = done.stdout.strip() if done.returncode == 0 else "?"
            except OSError:
                versions[package] = "?"
        return versions
