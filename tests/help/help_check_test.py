#!/usr/bin/env python3
"""The help page check on a small planted help tree: each planted fault fails and is named."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "help_check.py")


def page(lang, title, body, other="de", name="index.html"):
    return (f'<!DOCTYPE html>\n<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
            f'<title>{title}</title>\n<link rel="stylesheet" href="../help.css">\n</head>\n<body>\n'
            f'<p><a href="index.html">Index</a> <a href="../{other}/{name}">{other}</a></p>\n'
            f'{body}\n</body>\n</html>\n')


# Two languages, two pages each, linking to each other and to an anchor.
CLEAN = {
    "help.css": "body { font-family: sans-serif; }\n",
    "en/index.html": page("en", "Help", '<ul><li><a href="bar.html#clicks">Clicks</a></ul>'),
    "en/bar.html": page("en", "The bar", '<h2 id="clicks">Clicks</h2>', name="bar.html"),
    "de/index.html": page("de", "Hilfe", '<p><a href="bar.html#clicks">Klicks</a></p>', other="en"),
    "de/bar.html": page("de", "Die Leiste", '<h2 id="clicks">Klicks</h2>', other="en", name="bar.html"),
    "topics.cpp": 'constexpr HelpTopic kTopics[] = {\n    {0, L"index.html"},\n    {150, L"bar.html"},\n};\n',
}


def run_check(files, with_topics=True):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            if text is None:
                continue
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(text if isinstance(text, bytes) else text.encode("utf-8"))
        args = [sys.executable, CHECK, root] + ([os.path.join(root, "topics.cpp")] if with_topics else [])
        done = subprocess.run(args, capture_output=True, text=True)
        return done.returncode, done.stdout


def changed(rel, old, new):
    assert old in CLEAN[rel], (rel, old)
    return {**CLEAN, rel: CLEAN[rel].replace(old, new)}


class HelpCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run_check(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn("help ok", out)

    def test_planted_fault_fails_and_is_named(self):
        cases = [
            # (what, tree, text the report must hold)
            ("broken link", changed("en/index.html", 'href="bar.html#', 'href="bars.html#'),
             "en/index.html line 10: 'bars.html#clicks' names no file"),
            ("missing anchor", changed("de/index.html", "#clicks", "#klicks"), "names no id 'klicks'"),
            ("page without counterpart", {**CLEAN, "de/bar.html": None}, "en/bar.html: no counterpart de/bar.html"),
            ("wrong language", changed("de/bar.html", 'lang="de"', 'lang="en"'), "<html lang> is 'en', not 'de'"),
            ("no title", changed("en/bar.html", "<title>The bar</title>", ""), "en/bar.html: no <title>"),
            ("no charset", changed("en/bar.html", '<meta charset="utf-8">', ""), "no <meta charset"),
            ("no doctype", changed("de/index.html", "<!DOCTYPE html>", ""), "no <!DOCTYPE html>"),
            ("unclosed element", changed("en/bar.html", "</h2>", ""), "<h2> is never closed"),
            ("misnested element", changed("en/bar.html", "</h2>", "</h3></h2>"), "</h3> closes <h2>"),
            ("not UTF-8", {**CLEAN, "de/bar.html": CLEAN["de/bar.html"].replace("Klicks", "Kl\xfccks").encode("latin-1")},
             "de/bar.html: not UTF-8"),
            ("script", changed("en/bar.html", "</body>", "<script>x()</script></body>"), "<script> is not allowed"),
            ("external resource", changed("en/bar.html", "../help.css", "https://example.org/a.css"),
             "points outside the help"),
            ("external stylesheet import", {**CLEAN, "help.css": "@import 'x.css';\n"}, "help.css: loads other files"),
            ("no way back to the index", changed("de/bar.html", 'href="index.html"', 'href="bar.html"'),
             "de/bar.html: no link to de/index.html"),
            ("no link to the other language", changed("en/bar.html", "../de/bar.html", "../de/index.html"),
             "en/bar.html: no link to de/bar.html"),
            ("duplicate id", changed("en/bar.html", "<h2 id=\"clicks\">Clicks</h2>",
                                     '<h2 id="clicks">A</h2><h2 id="clicks">B</h2>'), "id 'clicks' used twice"),
            ("topic page missing in both languages", {**CLEAN, "en/bar.html": None, "de/bar.html": None},
             "en/bar.html: missing, yet topic 150 opens it"),
            ("topic table not found", {**CLEAN, "topics.cpp": "// nothing here\n"}, "no topic table"),
        ]
        for what, tree, expected in cases:
            with self.subTest(what):
                code, out = run_check(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_anchor_on_the_same_page_resolves(self):
        tree = changed("en/bar.html", '<h2 id="clicks">', '<p><a href="#clicks">here</a></p><h2 id="clicks">')
        code, out = run_check(tree)
        self.assertEqual(code, 0, out)
        code, out = run_check(changed("en/bar.html", '<h2 id="clicks">', '<p><a href="#gone">x</a></p><h2 id="clicks">'))
        self.assertEqual(code, 1, out)
        self.assertIn("names no id 'gone'", out)


if __name__ == "__main__":
    unittest.main()
