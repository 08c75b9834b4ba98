#!/usr/bin/python3
"""The add-in inside LibreOffice Writer, headless.

Starts an office on a fresh profile (a pipe name of its own, its own process
group), installs the freshly built extension, opens Writer documents with
Basque and French text (languages per paragraph and per span) and checks that
the "Kontsulta" drop-down for the cursor lists what the in-memory host lists
for the same text (`tolmeda popup --json`): one table of cases for both hosts.
Then the real toolbar drop-down is opened by a posted click; the consultation
window is opened from its menu entry and driven through its dialog's controls
(buttons pressed through the office's accessibility actions, as a screen
reader presses them); documents and the office are closed, and an extension
with a broken data file is tried.

Exit status 77 (skipped) when the office, its Python bridge or the extension
is missing.  Needs /usr/bin/python3, whose `uno` module matches the office.
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import zipfile

SKIP = 77
SOFFICE = "/usr/lib/libreoffice/program/soffice.bin"
# Headless unless a script that wants windows sets it otherwise.
SOFFICE_FLAGS = ["--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck"]
# The exit status by which the office asks its launcher to start it again.
RESTART = 81
TOOLBAR = "private:resource/toolbar/addon_org.tolmeda.eufr.toolbar"
TOOLBAR_MACRO = "KontsultaEguneratu"
MENU_MACRO = "MenukoKontsultaEguneratu"
TITLE = "Tolmeda EU/FR Hiztegia"
# The face ids the extension ships an image for (images/face<N>.png): the
# popup's notices and its "not loaded" line, and the toolbar's two buttons.
SHIPPED_FACES = {463, 1019, 487, 984}
# The controls of each tab of the consultation window.
CONTEXT_TAB = ("cmdAurrekoEsaldira", "cmdAurrekoHitzera", "cmdHurrengoHitzera", "cmdHurrengoEsaldira",
               "rtxtHitzaEtaIngurunea", "lblNorantzaEsaldiaEzk", "imgGeziaNorantza")
CONSULT_TAB = ("lblHitza", "txtHitza", "optEusGaz", "optGazEus", "cmdItzuli", "cmdGarbitu")

try:
    import uno
    from com.sun.star.accessibility import AccessibleRole
    from com.sun.star.beans import NamedValue, PropertyValue
    from com.sun.star.lang import Locale
    import unohelper
    from com.sun.star.ucb import XCommandEnvironment
    from com.sun.star.task import XInteractionHandler
except ImportError:
    uno = None

# The office's locale for each language tag of the in-memory host's markup.
LOCALES = {
    "eu": ("eu", "ES"), "fr": ("fr", "FR"), "fr-CA": ("fr", "CA"), "fr-BE": ("fr", "BE"),
    "fr-CH": ("fr", "CH"), "es": ("es", "ES"), "en": ("en", "US"),
}

# One table for both hosts: a document in the in-memory host's markup (one
# paragraph a line, {{TAG:text}} spans), its default language, and the cursor
# (offset, selection length).  Offsets count a paragraph break as one
# character in both hosts.
CASES = [
    ("Basque word", "Etxe zuria ikusi dugu.\n", "eu", 1, 0),
    ("Basque word at its start", "Etxe zuria ikusi dugu.\n", "eu", 5, 0),
    ("hyphenated compound", "Kale-garbitzailea etorri da, baina kale - garbitzailea ez.\n", "eu", 2, 0),
    ("hyphen with spaces", "Kale-garbitzailea etorri da, baina kale - garbitzailea ez.\n", "eu", 36, 0),
    ("cursor on the paragraph mark", "Etxe zuria\nDonostiako etxea\n", "eu", 27, 0),
    ("cursor on punctuation", "Etxe zuria ikusi dugu.\n", "eu", 21, 0),
    ("cursor on a comma", "Kale-garbitzailea etorri da, baina kale - garbitzailea ez.\n", "eu", 27, 0),
    ("selection of two words", "Etxe zuria ikusi dugu.\n", "eu", 0, 10),
    ("French word", "La maison blanche est belle.\n", "fr", 4, 0),
    ("elided French article", "L'homme d'affaires arrive à midi.\n", "fr", 3, 0),
    ("elided French preposition", "L'homme d'affaires arrive à midi.\n", "fr", 10, 0),
    ("French paragraph after a Basque one", "Etxe zuria.\n{{fr:La maison blanche.}}\n", "eu", 16, 0),
    ("French span in Basque text", "Etxe zuria eta {{fr:maison blanche}} eta {{es:casa blanca}}.\n", "eu", 17, 0),
    ("undeclared language", "Etxe zuria eta {{fr:maison blanche}} eta {{es:casa blanca}}.\n", "eu", 44, 0),
    ("French of Canada", "{{fr-BE:Une maison}} {{fr-CA:Une maison}}\n", "eu", 16, 0),
    ("French of Belgium is not French here", "{{fr-BE:Une maison}} {{fr-CA:Une maison}}\n", "eu", 5, 0),
    ("empty document", "", "eu", 0, 0),
]


# The consultation window's document: two Basque sentences, then a French
# paragraph that ends the document without a full stop.
WINDOW_MARKUP = "Etxe zuria ikusi dugu. Kale-garbitzailea etorri da.\n{{fr:La maison blanche}}\n"
WINDOW_TEXT = "Etxe zuria ikusi dugu. Kale-garbitzailea etorri da.\nLa maison blanche"
FIRST_SENTENCE = "Etxe zuria ikusi dugu. "
SECOND_SENTENCE = "Kale-garbitzailea etorri da. "
FRENCH_SENTENCE = "La maison blanche "

# Navigation in the window: the word the cursor starts in, the buttons
# pressed, then the word selected in Writer (trimmed, lower case), the
# sentence in the context box and the first lemma listed.  The expected words
# are the widget-free window's over the in-memory host for the same text.
NAVIGATION = [
    ("next word", "Etxe", ["cmdHurrengoHitzera"], "zuria", FIRST_SENTENCE, "zuri"),
    ("next word passes the full stop", "dugu", ["cmdHurrengoHitzera"], "kale", SECOND_SENTENCE, "kale"),
    ("previous word passes it back", "Kale", ["cmdAurrekoHitzera"], "dugu", FIRST_SENTENCE, None),
    ("next sentence", "zuria", ["cmdHurrengoEsaldira"], "kale", SECOND_SENTENCE, "kale"),
    ("previous sentence ends on its last word", "etorri", ["cmdAurrekoEsaldira"], "dugu", FIRST_SENTENCE, None),
    ("into the next paragraph and language", "da.", ["cmdHurrengoHitzera"], "la", FRENCH_SENTENCE, None),
    ("next word at the end of the document", "blanche", ["cmdHurrengoHitzera"], "blanche", FRENCH_SENTENCE,
     "blanc"),
    ("next sentence in the last sentence", "maison", ["cmdHurrengoEsaldira"], "maison", FRENCH_SENTENCE,
     "maison"),
    ("previous word at the start of the document", "Etxe", ["cmdAurrekoHitzera"], "etxe", FIRST_SENTENCE,
     "etxe"),
    ("previous sentence in the first sentence", "zuria", ["cmdAurrekoEsaldira"], "zuria", FIRST_SENTENCE,
     "zuri"),
    ("there and back", "ikusi", ["cmdHurrengoHitzera", "cmdHurrengoHitzera", "cmdAurrekoHitzera"], "dugu",
     FIRST_SENTENCE, None),
]


def parse_markup(text, default):
    """Paragraphs as lists of (text, tag) runs."""
    paragraphs = []
    for line in text.split("\n")[:-1] if text.endswith("\n") else text.split("\n"):
        runs, rest = [], line
        while rest:
            at = rest.find("{{")
            if at < 0:
                runs.append((rest, default))
                break
            if at > 0:
                runs.append((rest[:at], default))
            end = rest.index("}}", at)
            tag, body = rest[at + 2:end].split(":", 1)
            runs.append((body, tag))
            rest = rest[end + 2:]
        paragraphs.append(runs)
    return paragraphs or [[]]


class Office:
    """One headless office on its own profile and pipe, in its own process group."""

    count = 0

    def __init__(self, profile, log):
        Office.count += 1
        self.pipe = "tolmeda_test_%d_%d" % (os.getpid(), Office.count)
        self.log = open(log, "ab")
        command = [SOFFICE] + SOFFICE_FLAGS + [
                   "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                   "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe]
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.time() + 60
        self.process = subprocess.Popen(command, stdout=self.log, stderr=self.log, start_new_session=True)
        while True:
            try:
                self.context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except Exception:
                status = self.process.poll()
                if status == RESTART:
                    # A fresh profile is made, then the office asks to be
                    # started again.
                    self.process = subprocess.Popen(command, stdout=self.log, stderr=self.log,
                                                    start_new_session=True)
                elif time.time() > deadline or status is not None:
                    self.kill()
                    raise RuntimeError("the office did not start (exit status %s)" % status)
                time.sleep(0.1)
        self.smgr = self.context.ServiceManager
        self.desktop = self.create("com.sun.star.frame.Desktop")

    def create(self, name):
        return self.smgr.createInstanceWithContext(name, self.context)

    def job(self, command, **more):
        job = self.create("org.tolmeda.office.Startup")
        args = [NamedValue("Command", command)] + [NamedValue(k, v) for k, v in more.items()]
        return job.execute(tuple(args))

    def install(self, oxt):
        manager = self.context.getValueByName("/singletons/com.sun.star.deployment.ExtensionManager")
        manager.addExtension(uno.systemPathToFileUrl(os.path.abspath(oxt)), (), "user",
                             manager.createAbortChannel(), CommandEnvironment())

    def writer(self, markup, default):
        """A new Writer document holding the markup's text and languages."""
        doc = self.desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, ())
        # The default language first (paragraph marks and empty paragraphs
        # have it), then each run's own.
        doc.StyleFamilies.getByName("ParagraphStyles").getByName("Standard").CharLocale = \
            Locale(*LOCALES[default], "")
        text = doc.Text
        cursor = text.createTextCursor()
        for i, runs in enumerate(parse_markup(markup, default)):
            if i > 0:
                text.insertControlCharacter(cursor, 0, False)  # PARAGRAPH_BREAK
            for body, tag in runs:
                cursor.CharLocale = Locale(*LOCALES[tag], "")
                text.insertString(cursor, body, False)
        return doc

    def dispatch(self, doc, command):
        """Runs a command as its menu entry does, through the frame's dispatch."""
        frame = doc.CurrentController.Frame
        url = uno.createUnoStruct("com.sun.star.util.URL")
        url.Complete = command
        _, url = self.create("com.sun.star.util.URLTransformer").parseStrict(url)
        dispatch = frame.queryDispatch(url, "_self", 0)
        if dispatch is None:
            raise AssertionError("nothing handles " + command)
        dispatch.dispatch(url, ())

    def settle(self):
        """Returns once the office has handled the events queued so far: a job
        runs on the office's main thread, after them."""
        self.job("Started")

    def window(self, name="consultation"):
        """The dialog of the add-in's window `name`, or None when not loaded."""
        return self.job("Window", Name=name)

    def place(self, doc, offset, length):
        view = doc.CurrentController.ViewCursor
        view.gotoStart(False)
        move(view, offset, False)
        move(view, length, True)

    def close(self, timeout=60):
        """Terminates the office; its exit status, or None when it had to be killed."""
        try:
            self.desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            return None
        finally:
            self.log.close()

    def kill(self):
        self.log.close()
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()


def move(cursor, count, expand):
    while count > 0:
        step = min(count, 32767)
        cursor.goRight(step, expand)
        count -= step


if uno is not None:
    class Approve(unohelper.Base, XInteractionHandler):
        """Says yes to installing, as a user clicking OK does."""

        def handle(self, request):
            for continuation in request.getContinuations():
                if continuation.queryInterface(uno.getTypeByName("com.sun.star.task.XInteractionApprove")):
                    continuation.select()
                    return

    class CommandEnvironment(unohelper.Base, XCommandEnvironment):
        def getInteractionHandler(self):
            return Approve()

        def getProgressHandler(self):
            return None


def close_after_escape(doc, office, windows=()):
    """Closes a document once an open drop-down of its window has gone:
    while a menu is open, the window refuses to close.  Escape goes to each
    of `windows` and the document's window in turn."""
    robot = office.create("com.sun.star.awt.Toolkit")
    key = uno.createUnoStruct("com.sun.star.awt.KeyEvent")
    key.KeyCode = 1281  # Escape
    targets = list(windows) + [doc.CurrentController.Frame.ContainerWindow]
    deadline = time.time() + 20
    for attempt in range(1000):
        key.Source = targets[attempt % len(targets)]
        robot.keyPress(key)
        robot.keyRelease(key)
        time.sleep(0.3)
        try:
            doc.close(True)
            return
        except Exception:
            if time.time() > deadline:
                raise


def press(dialog, control):
    """Presses a button of a dialog as a screen reader does."""
    dialog.getControl(control).getAccessibleContext().doAccessibleAction(0)


def press_and_settle(office, dialog, control):
    press(dialog, control)
    office.settle()


def window_shows(dialog):
    """The word marked in the context box, the sentence, and the lists."""
    box = dialog.getControl("rtxtHitzaEtaIngurunea")
    text, selection = box.getText(), box.getSelection()
    model = lambda name: dialog.getControl(name).getModel()
    return {"marked": text[selection.Min:selection.Max], "sentence": text,
            "lemmas": list(model("cmbLema").StringItemList),
            "categories": list(model("cmbKategoria").StringItemList),
            "equivalents": list(model("lsbOrdainak").StringItemList)}


def visible_controls(dialog, names):
    return {name for name in names if dialog.getControl(name).isVisible()}


def double_click_first_word(office, dialog):
    """Double-clicks the first word of the context box with posted mouse
    events, as a user does: the box selects the word under the pointer and
    its mouse listener hears the double press and the release.  The point is
    a few pixels into the box's first line, inside its first word whatever
    the font (the box reports no character positions to find another)."""
    box = dialog.getControl("rtxtHitzaEtaIngurunea")
    robot = office.create("com.sun.star.awt.Toolkit")
    event = uno.createUnoStruct("com.sun.star.awt.MouseEvent")
    event.Source = box.getPeer()
    event.Buttons = 1
    event.X, event.Y = 8, 8
    for clicks in (1, 2):
        event.ClickCount = clicks
        robot.mousePress(event)
        robot.mouseRelease(event)
    office.settle()


def toolbar_faces(template):
    """The face id of each button of the template's toolbar, by its command."""
    faces, in_toolbar = {}, False
    for line in template.splitlines():
        words = line.split()
        if line.startswith("bar "):
            in_toolbar = line == 'bar "%s"' % TITLE
        elif in_toolbar and words and words[0] == "button":
            fields = dict(w.split("=", 1) for w in words[1:] if "=" in w)
            action = line.split('action="', 1)[1].split('"', 1)[0]
            faces["vnd.tolmeda:" + action] = int(fields.get("face", "0"))
    return faces


def caption(dialog, control):
    return dialog.getControl(control).getModel().Label


def with_help_viewer(oxt, viewer, out):
    """A copy of the extension whose settings open help files with `viewer`."""
    with zipfile.ZipFile(oxt) as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        settings = "addin/Quorvane.ini"
        lines = []
        for item in src.infolist():
            if item.filename == settings:
                lines = src.read(item).decode("utf-8").splitlines()
            else:
                dst.writestr(item, src.read(item))
        kept, section = [], ""
        for line in lines:
            if line.strip().startswith("["):
                section = line.strip()
            if not (section == "[Help]" and line.strip().startswith("Viewer=")):
                kept.append(line)
        kept += ["[Help]", "Viewer=" + viewer]
        dst.writestr(settings, "\n".join(kept) + "\n")


def menu_items(menu):
    """A popup menu as the in-memory host's snapshot minus what a menu cannot show."""
    items, group = [], False
    for pos in range(menu.getItemCount()):
        item_id = menu.getItemId(pos)
        if menu.getItemType(pos).value == "SEPARATOR":
            group = True
            continue
        sub = menu.getPopupMenu(item_id)
        entry = {"caption": menu.getItemText(item_id), "group": group,
                 "image": menu.getItemImage(item_id) is not None}
        if sub is not None:
            entry["controls"] = menu_items(sub)
        items.append(entry)
        group = False
    return items


def expected_items(controls):
    out = []
    for i, c in enumerate(controls):
        entry = {"caption": c["caption"], "group": c["group"] and i > 0,
                 "image": c["type"] == "button" and c["face"] in SHIPPED_FACES}
        if c["type"] == "popup":
            entry["controls"] = expected_items(c["controls"])
        out.append(entry)
    return out


class WriterTest(unittest.TestCase):
    args = None

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tolmeda-office-", dir=cls.args.work)
        cls.log = os.path.join(cls.work, "office.log")
        os.environ["XDG_DATA_HOME"] = os.path.join(cls.work, "data")
        cls.profile = os.path.join(cls.work, "profile")
        # Install into the fresh profile, then start again so that the office
        # reads the extension's toolbar, menu and start-up job as it starts.
        cls.office = None
        # Help files open with a viewer that writes down what it was given.
        cls.help_record = os.path.join(cls.work, "help-arguments.txt")
        viewer = os.path.join(cls.work, "viewer.sh")
        with open(viewer, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" > "%s.part" && mv "%s.part" "%s"\n' %
                    ((cls.help_record,) * 3))
        os.chmod(viewer, 0o755)
        oxt = os.path.join(cls.work, "tolmeda.oxt")
        with_help_viewer(cls.args.oxt, viewer, oxt)
        office = Office(cls.profile, cls.log)
        try:
            office.install(oxt)
        finally:
            office.close()
        cls.office = Office(cls.profile, cls.log)

    @classmethod
    def tearDownClass(cls):
        if cls.office is not None:
            cls.office.close()
        if not cls.args.keep:
            shutil.rmtree(cls.work, ignore_errors=True)

    def host_popup(self, markup, default, offset, length, menu=False, addin=None):
        """What the in-memory host's popup lists."""
        path = os.path.join(self.work, "case.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(markup)
        command = [os.path.join(self.args.bin, "tolmeda")]
        if addin:
            command += ["--addin-dir", addin]
        command += ["popup", "--json", "--menu" if menu else "--toolbar", "--language", default]
        if addin:
            command += ["--library", os.path.join(addin, "libquorvane.so")]
        command += [path, "%d:%d" % (offset, length)]
        run = subprocess.run(command, capture_output=True, text=True, timeout=60)
        return run

    def test_drop_down_lists_what_the_in_memory_host_lists(self):
        office = self.office
        # Loaded as the office started, before any document or command.
        self.assertTrue(office.job("Started"))
        self.assertEqual(list(office.job("Log")), [])
        with zipfile.ZipFile(self.args.oxt) as oxt:
            shipped = set(oxt.namelist())
        self.assertTrue({"images/face%d.png" % face for face in SHIPPED_FACES} <= shipped)
        images_shown = False
        for name, markup, default, offset, length in CASES:
            for menu in (False, True):
                with self.subTest(name, menu=menu):
                    run = self.host_popup(markup, default, offset, length, menu)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    want = json.loads(run.stdout)["controls"]
                    doc = office.writer(markup, default)
                    try:
                        before = doc.Text.getString()
                        office.place(doc, offset, length)
                        macro = MENU_MACRO if menu else TOOLBAR_MACRO
                        got = json.loads(office.job("Popup", Macro=macro, Frame=doc.CurrentController.Frame))
                        self.assertEqual(got, want)
                        # The same through the drop-down's controller, as the
                        # office opens it.
                        factory = office.context.getValueByName(
                            "/singletons/com.sun.star.frame.thePopupMenuControllerFactory")
                        args = (PropertyValue("Frame", 0, doc.CurrentController.Frame, 0),
                                PropertyValue("ModuleIdentifier", 0, "com.sun.star.text.TextDocument", 0))
                        controller = factory.createInstanceWithArgumentsAndContext(
                            "vnd.tolmeda:" + macro, args, office.context)
                        self.assertIsNotNone(controller)
                        popup = office.create("com.sun.star.awt.PopupMenu")
                        controller.setPopupMenu(popup)
                        self.assertEqual(menu_items(popup), expected_items(want))
                        images_shown = images_shown or '"image": true' in json.dumps(menu_items(popup))
                        controller.updatePopupMenu()
                        self.assertEqual(menu_items(popup), expected_items(want))
                        controller.dispose()
                        self.assertEqual(doc.Text.getString(), before)
                    finally:
                        doc.close(True)
        # The table has notices: their face id must have shown its image.
        self.assertTrue(images_shown)
        # The toolbar's buttons show an image exactly when we ship one for
        # the face id the working template gives them, and it loads.
        with zipfile.ZipFile(self.args.oxt) as oxt:
            faces = toolbar_faces(oxt.read("addin/Quorvane00.dot").decode("utf-8"))
        self.assertIn("vnd.tolmeda:InformazioGehiago", faces)
        configuration = office.create("com.sun.star.configuration.ConfigurationProvider")
        images = configuration.createInstanceWithArguments(
            "com.sun.star.configuration.ConfigurationAccess",
            (PropertyValue("nodepath", 0, "/org.openoffice.Office.Addons/AddonUI/Images", 0),))
        expander = office.context.getValueByName("/singletons/com.sun.star.util.theMacroExpander")
        graphics = office.create("com.sun.star.graphic.GraphicProvider")
        shown = {}
        for name in images.getElementNames():
            node = images.getByName(name)
            url = node.getByName("UserDefinedImages").getByName("ImageSmallURL")
            if url.startswith("vnd.sun.star.expand:"):
                url = expander.expandMacros(urllib.parse.unquote(url[len("vnd.sun.star.expand:"):]))
            try:
                graphic = graphics.queryGraphic((PropertyValue("URL", 0, url, 0),))
            except Exception:
                graphic = None
            shown[node.getByName("URL")] = graphic is not None
        for command, face in faces.items():
            with self.subTest(command, face=face):
                self.assertEqual(shown.get(command, False), face in SHIPPED_FACES)
                self.assertTrue(face == 0 or "images/face%d.png" % face in shipped)
        self.assertEqual(list(office.job("Messages")), [])

    def test_real_toolbar_drop_down_opens_on_a_posted_click(self):
        office = self.office
        markup = "La maison blanche est belle.\n"
        doc = office.writer(markup, "fr")
        toolbox = None
        try:
            office.place(doc, 4, 0)
            frame = doc.CurrentController.Frame
            element = frame.LayoutManager.getElement(TOOLBAR)
            self.assertIsNotNone(element, "the extension's toolbar is not in the Writer window")
            toolbox = element.RealInterface
            context = toolbox.getAccessibleContext()
            button = None
            for i in range(context.getAccessibleChildCount()):
                child = context.getAccessibleChild(i).getAccessibleContext()
                if child.getAccessibleName() == "Kontsulta EU/FR":
                    button = child
            self.assertIsNotNone(button, "no Kontsulta button on the toolbar")
            bounds = button.getBounds()
            frame.ComponentWindow.setFocus()
            robot = office.create("com.sun.star.awt.Toolkit")
            event = uno.createUnoStruct("com.sun.star.awt.MouseEvent")
            event.Source = toolbox
            event.Buttons = 1
            event.ClickCount = 1
            event.X = bounds.X + bounds.Width // 2
            event.Y = bounds.Y + bounds.Height // 2
            robot.mousePress(event)
            robot.mouseRelease(event)
            deadline = time.time() + 20
            shown = ""
            while time.time() < deadline and not shown:
                time.sleep(0.2)
                shown = office.job("LastShown")
            want = json.loads(self.host_popup(markup, "fr", 4, 0).stdout)["controls"]
            self.assertEqual(json.loads(shown), want)
        finally:
            close_after_escape(doc, office, [toolbox] if toolbox is not None else [])

    def open_window(self, doc, word):
        """Puts the cursor inside `word` and opens the window from its menu entry."""
        office = self.office
        office.place(doc, WINDOW_TEXT.index(word) + 1, 0)
        office.dispatch(doc, "vnd.tolmeda:InformazioGehiago")
        dialog = office.window()
        self.assertIsNotNone(dialog, "the menu entry opened no window")
        return dialog

    def selected(self, doc):
        return doc.CurrentController.ViewCursor.getString().strip().lower()

    def test_window_opens_on_the_word_at_the_cursor(self):
        office = self.office
        doc = office.writer(WINDOW_MARKUP, "eu")
        try:
            before = doc.Text.getString()
            dialog = self.open_window(doc, "zuria")
            shown = window_shows(dialog)
            self.assertEqual(shown["sentence"], FIRST_SENTENCE)
            self.assertEqual(shown["marked"].strip(), "zuria")
            self.assertEqual(shown["lemmas"], ["zuri"])
            self.assertNotEqual(shown["equivalents"], [])
            self.assertEqual(self.selected(doc), "zuria")
            # Every control of the window is in place, on its tab.
            for name in ("karpetak", "cmdAurrekoEsaldira", "cmdAurrekoHitzera", "cmdHurrengoHitzera",
                         "cmdHurrengoEsaldira", "lblNorantzaEsaldiaEzk", "imgGeziaNorantza", "lblHitza", "txtHitza",
                         "optEusGaz", "optGazEus", "cmdItzuli", "cmdGarbitu", "lblLema", "lblLemaKop", "cmbLema",
                         "lblKategoria", "cmbKategoria", "lblOrdainak", "lsbOrdainak", "cmdAdos", "cmdLaguntza",
                         "cmdHizkuntzaAldatu", "imgTolmeda"):
                self.assertIsNotNone(dialog.getControl(name), name)
            self.assertEqual(caption(dialog, "cmdAdos"), "~Ados")
            self.assertEqual(dialog.getModel().Title, TITLE)
            # Only the open tab's controls show.
            self.assertEqual(visible_controls(dialog, CONTEXT_TAB), set(CONTEXT_TAB))
            self.assertEqual(visible_controls(dialog, CONSULT_TAB), set())
            # The lemma and category boxes drop down; the equivalents are a list.
            roles = {name: dialog.getControl(name).getAccessibleContext().getAccessibleRole()
                     for name in ("cmbLema", "cmbKategoria", "lsbOrdainak")}
            self.assertEqual((roles["cmbLema"], roles["cmbKategoria"]),
                             (AccessibleRole.COMBO_BOX, AccessibleRole.COMBO_BOX))
            self.assertNotEqual(roles["lsbOrdainak"], AccessibleRole.COMBO_BOX)
            # Opening it again on another word shows that word in the same window.
            office.place(doc, WINDOW_TEXT.index("maison") + 1, 0)
            office.dispatch(doc, "vnd.tolmeda:InformazioGehiago")
            self.assertEqual(office.window(), dialog)
            self.assertEqual(window_shows(dialog)["lemmas"], ["maison"])
            self.assertEqual(window_shows(dialog)["sentence"], FRENCH_SENTENCE)
            self.assertEqual(doc.Text.getString(), before)
        finally:
            doc.close(True)
        self.assertEqual(list(office.job("Messages")), [])

    def test_navigation_moves_writers_selection_and_refills_the_lists(self):
        office = self.office
        doc = office.writer(WINDOW_MARKUP, "eu")
        try:
            before = doc.Text.getString()
            for name, start, clicks, word, sentence, lemma in NAVIGATION:
                with self.subTest(name):
                    dialog = self.open_window(doc, start)
                    for button in clicks:
                        press(dialog, button)
                    office.settle()
                    shown = window_shows(dialog)
                    self.assertEqual(self.selected(doc), word)
                    self.assertEqual(shown["marked"].strip().lower(), word)
                    self.assertEqual(shown["sentence"], sentence)
                    if lemma is not None:
                        self.assertEqual(shown["lemmas"][:1], [lemma])
                        self.assertNotEqual(shown["equivalents"], [])
            self.assertEqual(doc.Text.getString(), before)
        finally:
            doc.close(True)
        self.assertEqual(list(office.job("Messages")), [])

    def test_double_click_in_the_context_box_picks_the_word(self):
        office = self.office
        doc = office.writer(WINDOW_MARKUP, "eu")
        try:
            before = doc.Text.getString()
            dialog = self.open_window(doc, "ikusi")
            double_click_first_word(office, dialog)
            # The pick is handled after the mouse events, which the office
            # takes in its own time on a busy machine.
            deadline = time.time() + 20
            shown = window_shows(dialog)
            while shown["lemmas"][:1] != ["etxe"] and time.time() < deadline:
                time.sleep(0.1)
                office.settle()
                shown = window_shows(dialog)
            self.assertEqual(shown["marked"].strip(), "Etxe")
            self.assertEqual(shown["sentence"], FIRST_SENTENCE)
            self.assertEqual(shown["lemmas"][:1], ["etxe"])
            self.assertNotEqual(shown["equivalents"], [])
            # Navigation goes on from the picked word.
            press_and_settle(office, dialog, "cmdHurrengoHitzera")
            self.assertEqual(self.selected(doc), "zuria")
            self.assertEqual(doc.Text.getString(), before)
        finally:
            doc.close(True)
        self.assertEqual(list(office.job("Messages")), [])

    def test_typed_word_tab_language_switch_and_help(self):
        office = self.office
        doc = office.writer(WINDOW_MARKUP, "eu")
        try:
            before = doc.Text.getString()
            dialog = self.open_window(doc, "zuria")
            press_and_settle(office, dialog, "karpetak_1")
            self.assertEqual(dialog.getModel().Step, 2, "the consult tab is not shown")
            self.assertEqual(visible_controls(dialog, CONSULT_TAB), set(CONSULT_TAB))
            self.assertEqual(visible_controls(dialog, CONTEXT_TAB), set())
            self.assertEqual(window_shows(dialog)["lemmas"], [])
            self.assertFalse(dialog.getControl("cmdItzuli").getModel().Enabled)
            dialog.getControl("txtHitza").setText("  maison ")
            office.settle()
            self.assertTrue(dialog.getControl("cmdItzuli").getModel().Enabled, "typing reached no one")
            press_and_settle(office, dialog, "optGazEus")
            self.assertEqual(dialog.getControl("optGazEus").getModel().State, 1)
            self.assertEqual(dialog.getControl("optEusGaz").getModel().State, 0)
            press_and_settle(office, dialog, "cmdItzuli")
            self.assertEqual(window_shows(dialog)["lemmas"], ["maison"])
            press_and_settle(office, dialog, "cmdGarbitu")
            self.assertEqual(dialog.getControl("txtHitza").getText(), "")
            self.assertEqual(window_shows(dialog)["lemmas"], [])
            # Back on the context tab the window reads Writer's selection again.
            press_and_settle(office, dialog, "karpetak_0")
            self.assertEqual(dialog.getModel().Step, 1)
            self.assertEqual(window_shows(dialog)["lemmas"], ["zuri"])

            # The language switch turns every caption to French and back.
            press_and_settle(office, dialog, "cmdHizkuntzaAldatu")
            self.assertEqual(caption(dialog, "cmdAdos"), "~Accepter")
            self.assertEqual(caption(dialog, "karpetak_1"), "Co~nsulter")
            self.assertEqual(dialog.getControl("cmdHurrengoHitzera").getModel().HelpText, "Aller au mot suivant")
            # Help opens through the viewer, with the help file of the
            # interface language as its one argument.
            for language, help_file in (("fr", "TolmedaEuFr_fr.hlp"), ("eu", "TolmedaEuFr_eu.hlp")):
                if language == "eu":
                    press_and_settle(office, dialog, "cmdHizkuntzaAldatu")
                if os.path.exists(self.help_record):
                    os.remove(self.help_record)
                press_and_settle(office, dialog, "cmdLaguntza")
                deadline = time.time() + 20
                while not os.path.exists(self.help_record) and time.time() < deadline:
                    time.sleep(0.1)
                with open(self.help_record) as f:
                    arguments = f.read().splitlines()
                self.assertEqual(len(arguments), 1, language)
                self.assertTrue(arguments[0].endswith("/addin/" + help_file), arguments)
            self.assertEqual(caption(dialog, "cmdAdos"), "~Ados")
            # Ados closes the window.
            press_and_settle(office, dialog, "cmdAdos")
            self.assertIsNone(office.window())
            self.assertEqual(doc.Text.getString(), before)
        finally:
            doc.close(True)
        self.assertEqual(list(office.job("Messages")), [])

    def test_about_window_opens_from_its_menu_entry(self):
        office = self.office
        doc = office.writer("Etxe zuria.\n", "eu")
        try:
            office.dispatch(doc, "vnd.tolmeda:Buruz")
            dialog = office.window("about")
            self.assertIsNotNone(dialog, "the menu entry opened no about window")
            self.assertIn("Tolmeda EU/FR", caption(dialog, "Label1"))
            # Each picture box shows its picture.
            for name in ("Image1", "Image2", "Image3"):
                self.assertIsNotNone(dialog.getControl(name).getModel().Graphic, name)
            office.dispatch(doc, "vnd.tolmeda:Buruz")
            self.assertEqual(office.window("about"), dialog, "a second about window was made")
        finally:
            doc.close(True)

    def test_closing_the_document_under_the_open_window(self):
        office = self.office
        doc = office.writer(WINDOW_MARKUP, "eu")
        self.open_window(doc, "zuria")
        doc.close(True)
        # The office takes the dialog down with the document; the add-in's
        # window stays loaded, and its menu entry shows it again, alive, on
        # another document.
        self.assertTrue(office.job("Started"))
        other = office.writer("Bigarren dokumentua da. Hemen.\n", "eu")
        try:
            office.place(other, 1, 0)
            office.dispatch(other, "vnd.tolmeda:InformazioGehiago")
            dialog = office.window()
            self.assertEqual(window_shows(dialog)["sentence"], "Bigarren dokumentua da. ")
            self.assertEqual(self.selected(other), "bigarren")
            press_and_settle(office, dialog, "cmdHurrengoHitzera")
            self.assertEqual(self.selected(other), "dokumentua")
        finally:
            other.close(True)
        self.assertEqual(list(office.job("Messages")), [])

    def test_install_command_refuses_what_it_cannot_do(self):
        tolmeda = os.path.join(self.args.bin, "tolmeda")
        missing = subprocess.run([tolmeda, "--ui", "fr", "office-install", "--shared", "--oxt",
                                  os.path.join(self.work, "none.oxt")], capture_output=True, text=True, timeout=60)
        self.assertEqual(missing.returncode, 2)
        self.assertIn("extension introuvable", missing.stderr)
        if os.geteuid() != 0:
            self.skipTest("the per-user refusal is for root only")
        for command in (["office-install"], ["office-uninstall"]):
            run = subprocess.run([tolmeda, "--ui", "fr"] + command, capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 2, command)
            self.assertIn("en root, seul --shared", run.stderr)

    def test_zz_closing_documents_and_the_office_loses_nothing(self):
        office = self.office
        path = os.path.join(self.work, "kept.odt")
        doc = office.writer("Etxe zuria ikusi dugu.\n{{fr:La maison blanche.}}\n", "eu")
        office.place(doc, 1, 0)
        json.loads(office.job("Popup", Macro=TOOLBAR_MACRO, Frame=doc.CurrentController.Frame))
        json.loads(office.job("Popup", Macro=MENU_MACRO, Frame=doc.CurrentController.Frame))
        doc.storeToURL(uno.systemPathToFileUrl(path), (PropertyValue("FilterName", 0, "writer8", 0),))
        text = doc.Text.getString()
        self.assertNotEqual(json.loads(office.job("Show", Macro=TOOLBAR_MACRO)), [])
        doc.close(True)
        # Closing a document empties the toolbar's drop-down, not the menu's.
        self.assertEqual(json.loads(office.job("Show", Macro=TOOLBAR_MACRO)), [])
        self.assertNotEqual(json.loads(office.job("Show", Macro=MENU_MACRO)), [])
        second = office.writer("Bigarren dokumentua.\n", "eu")
        # Both windows open as the office closes.
        office.place(second, 1, 0)
        office.dispatch(second, "vnd.tolmeda:InformazioGehiago")
        office.dispatch(second, "vnd.tolmeda:Buruz")
        self.assertIsNotNone(office.window())
        self.assertIsNotNone(office.window("about"))
        self.assertEqual(office.close(), 0, "the office did not end cleanly")
        type(self).office = None
        with zipfile.ZipFile(path) as z:
            self.assertIn("Etxe zuria ikusi dugu.", z.read("content.xml").decode("utf-8"))
        self.assertTrue(text.startswith("Etxe zuria"))
        del second

    def test_broken_data_file_gives_the_addins_message(self):
        broken = os.path.join(self.work, "broken")
        with zipfile.ZipFile(self.args.oxt) as z:
            z.extractall(broken)
        with open(os.path.join(broken, "addin", "lmeuxx06.fst"), "wb") as f:
            f.write(b"\x00\xff not a transducer\n")
        oxt = os.path.join(self.work, "broken.oxt")
        with zipfile.ZipFile(oxt, "w") as z:
            for root, _, files in os.walk(broken):
                for name in files:
                    full = os.path.join(root, name)
                    z.write(full, os.path.relpath(full, broken))
        # What the in-memory host shows for the same folder.
        run = self.host_popup("Etxe zuria.\n", "eu", 1, 0, addin=os.path.join(broken, "addin"))
        # The in-memory host writes "title: text" for each message.
        self.assertIn(TITLE + ": ", run.stderr)
        profile = os.path.join(self.work, "broken-profile")
        office = Office(profile, self.log)
        try:
            office.install(oxt)
        finally:
            office.close()
        office = Office(profile, self.log)
        try:
            doc = office.writer("Etxe zuria.\n", "eu")
            office.place(doc, 1, 0)
            got = json.loads(office.job("Popup", Macro=TOOLBAR_MACRO, Frame=doc.CurrentController.Frame))
            self.assertIsInstance(got, list)
            messages = list(office.job("Messages"))
            self.assertEqual(len(messages), run.stderr.count(TITLE + ": "), run.stderr)
            for message in messages:
                self.assertIn(message, run.stderr)
            doc.close(True)
        finally:
            self.assertEqual(office.close(), 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--oxt", required=True)
    parser.add_argument("--bin", required=True, help="the folder of the tolmeda program")
    parser.add_argument("--work", help="where profiles and documents go (a temporary folder inside)")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args, rest = parser.parse_known_args()
    if uno is None:
        print("skipped: the office's Python bridge (python3-uno) is missing")
        return SKIP
    if not os.access(SOFFICE, os.X_OK):
        print("skipped: LibreOffice Writer is not installed (libreoffice-writer-nogui)")
        return SKIP
    if not os.path.isfile(args.oxt):
        print("skipped: %s was not built" % args.oxt)
        return SKIP
    if args.work:
        os.makedirs(args.work, exist_ok=True)
    WriterTest.args = args
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
