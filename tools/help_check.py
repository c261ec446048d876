#!/usr/bin/env python3
"""Checks the HTML help pages that lie beside the program.

    help_check.py HELP_DIR [TOPICS_CPP]

HELP_DIR holds one folder per language (en, de) with the same page names. Every page must be
UTF-8, parse with html.parser with its elements properly nested, declare <!DOCTYPE html>,
<html lang> of its folder, a non-empty <title> and <meta charset="utf-8">; it may use no script
and nothing from outside the help folder. Every relative link and #anchor must resolve, ids are
unique, and each page links to its language's index and to the same page in the other language.
With TOPICS_CPP, every page named in its table ({number, L"page.html"}) must exist in both
languages. Exits 1 and names each fault; prints "help ok" otherwise.
"""
import html.parser
import os
import re
import sys
import urllib.parse

LANGUAGES = ("en", "de")
INDEX = "index.html"
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}
# Elements whose end tag HTML lets the parser infer; the pages close them anyway, but a
# missing one is not a fault a browser would show.
OPTIONAL_END = {"p", "li", "dt", "dd", "tr", "td", "th", "thead", "tbody", "option"}
TOPIC_ROW = re.compile(r'\{\s*(-?\d+)\s*,\s*L"([^"\\]+)"\s*\}')


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.faults = []
        self.stack = []
        self.doctype = False
        self.lang = None
        self.title = None
        self._in_title = False
        self.charset = None
        self.ids = []
        self.links = []  # (attribute value, line)

    def _fault(self, text):
        self.faults.append(f"line {self.getpos()[0]}: {text}")

    def handle_decl(self, decl):
        if decl.strip().lower() == "doctype html":
            self.doctype = True

    def handle_starttag(self, tag, attrs):
        self._tag(tag, dict(attrs))
        if tag not in VOID:
            self.stack.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag, attrs):
        self._tag(tag, dict(attrs))

    def _tag(self, tag, attrs):
        if tag == "html":
            self.lang = attrs.get("lang")
        elif tag == "title":
            self._in_title = True
            self.title = ""
        elif tag == "meta" and "charset" in attrs:
            self.charset = (attrs["charset"] or "").lower()
        elif tag in ("script", "iframe", "object", "embed"):
            self._fault(f"<{tag}> is not allowed")
        for name, value in attrs.items():
            if name.startswith("on"):
                self._fault(f"script attribute {name} on <{tag}>")
            if name == "id":
                self.ids.append(value)
            if name in ("href", "src") and value is not None:
                self.links.append((value, self.getpos()[0]))

    def handle_endtag(self, tag):
        if tag == "title":
            self._in_title = False
        if tag in VOID:
            return
        while self.stack and self.stack[-1][0] != tag and self.stack[-1][0] in OPTIONAL_END:
            self.stack.pop()
        if not self.stack or self.stack[-1][0] != tag:
            open_tag = self.stack[-1][0] if self.stack else "nothing"
            self._fault(f"</{tag}> closes <{open_tag}>")
            return
        self.stack.pop()

    def handle_data(self, data):
        if self._in_title:
            self.title += data

    def finish(self):
        self.close()
        for tag, line in self.stack:
            if tag not in OPTIONAL_END:
                self.faults.append(f"line {line}: <{tag}> is never closed")


def read_page(path):
    with open(path, "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        return None, [f"not UTF-8 ({e})"]
    page = Page()
    page.feed(text)
    page.finish()
    return page, page.faults


def check(help_dir, topics_cpp=None):
    faults = []
    pages = {}  # (language, file name) -> Page
    names = {}
    for lang in LANGUAGES:
        folder = os.path.join(help_dir, lang)
        if not os.path.isdir(folder):
            faults.append(f"{lang}/: language folder missing")
            names[lang] = set()
            continue
        names[lang] = {n for n in os.listdir(folder) if n.endswith(".html")}
    for lang in LANGUAGES:
        other = [o for o in LANGUAGES if o != lang][0]
        for name in sorted(names[lang] - names[other]):
            faults.append(f"{lang}/{name}: no counterpart {other}/{name}")
        if os.path.isdir(os.path.join(help_dir, lang)) and INDEX not in names[lang]:
            faults.append(f"{lang}/{INDEX}: missing")

    for lang in LANGUAGES:
        for name in sorted(names[lang]):
            rel = f"{lang}/{name}"
            page, page_faults = read_page(os.path.join(help_dir, lang, name))
            faults += [f"{rel}: {f}" for f in page_faults]
            if page is None:
                continue
            pages[(lang, name)] = page
            if not page.doctype:
                faults.append(f"{rel}: no <!DOCTYPE html>")
            if page.lang != lang:
                faults.append(f"{rel}: <html lang> is {page.lang!r}, not {lang!r}")
            if not (page.title or "").strip():
                faults.append(f"{rel}: no <title>")
            if page.charset != "utf-8":
                faults.append(f"{rel}: no <meta charset=\"utf-8\">")
            seen = set()
            for i in page.ids:
                if i in seen:
                    faults.append(f"{rel}: id {i!r} used twice")
                seen.add(i)

    root = os.path.realpath(help_dir)
    for (lang, name), page in sorted(pages.items()):
        rel = f"{lang}/{name}"
        here = os.path.join(help_dir, lang)
        targets = set()
        for value, line in page.links:
            url = urllib.parse.urlsplit(value)
            if url.scheme or url.netloc or value.startswith("//"):
                faults.append(f"{rel} line {line}: {value!r} points outside the help")
                continue
            target = os.path.normpath(os.path.join(here, urllib.parse.unquote(url.path))) if url.path else \
                os.path.join(here, name)
            if not os.path.realpath(target).startswith(root + os.sep):
                faults.append(f"{rel} line {line}: {value!r} points outside the help")
                continue
            if not os.path.isfile(target):
                faults.append(f"{rel} line {line}: {value!r} names no file")
                continue
            target_rel = os.path.relpath(target, help_dir).replace(os.sep, "/")
            targets.add(target_rel)
            if url.fragment:
                parts = target_rel.split("/")
                linked = pages.get((parts[0], parts[1])) if len(parts) == 2 else None
                if linked is None or url.fragment not in linked.ids:
                    faults.append(f"{rel} line {line}: {value!r} names no id {url.fragment!r}")
        if name != INDEX and f"{lang}/{INDEX}" not in targets:
            faults.append(f"{rel}: no link to {lang}/{INDEX}")
        for other in LANGUAGES:
            if other != lang and f"{other}/{name}" not in targets:
                faults.append(f"{rel}: no link to {other}/{name}")

    for folder, _, files in os.walk(help_dir):
        for name in files:
            if name.endswith(".css"):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    if re.search(r"@import|url\(|//", f.read()):
                        faults.append(f"{os.path.relpath(os.path.join(folder, name), help_dir)}: loads other files")

    if topics_cpp is not None:
        with open(topics_cpp, encoding="utf-8") as f:
            rows = TOPIC_ROW.findall(f.read())
        if not any(int(topic) == 0 for topic, _ in rows):
            faults.append(f"{topics_cpp}: no topic table with the index (topic 0) found")
        for topic, name in rows:
            for lang in LANGUAGES:
                if name not in names[lang]:
                    faults.append(f"{lang}/{name}: missing, yet topic {topic} opens it")
    return faults


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    faults = check(argv[1], argv[2] if len(argv) == 3 else None)
    for f in faults:
        print(f)
    if faults:
        return 1
    print("help ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
