"""Texts of R2000 files written by ezdxf in the Windows code page their $DWGCODEPAGE names read as those
characters (the output, read by ezdxf, has the same texts); a code page the reader lacks leaves the texts'
bytes as they were, with a warning. Every output passes tools/dxfcheck.py.
Usage: code_pages.py ZQHOST WORKDIR DXFCHECK"""
import os
import re
import subprocess
import sys

import ezdxf
import checks  # noqa: E402

# code page, a text in it
DECODED = [
    ("ANSI_1250", "Zażółć gęślą jaźń"),
    ("ANSI_1251", "Съешь же ещё этих булок"),
    ("ANSI_1253", "Καλημέρα κόσμε"),
    ("ANSI_1254", "İstanbul ğüşöç"),
    ("ANSI_1255", "שלום עולם"),
    ("ANSI_1256", "مرحبا بالعالم"),
    ("ANSI_1257", "Ąčęėįšųūž"),
    ("ANSI_1258", "ĂÂĐÊÔƠƯ ăâđêôơư ₫"),
    ("ansi_1251", "строчные буквы"),  # the name in any case
]
KEPT = ("ANSI_932", "日本語の文字")  # a double-byte code page: kept as its bytes


def drawing(path, page, text):
    doc = ezdxf.new("R2000")
    doc.encoding = "cp" + page[5:]  # sets $DWGCODEPAGE too
    doc.modelspace().add_text(text, dxfattribs={"layer": "0"})
    doc.saveas(path)
    with open(path, "rb") as f:
        data = f.read()
    assert b"ANSI_" + page[5:].encode() in data and text.encode(doc.encoding) in data, page
    with open(path, "wb") as f:
        f.write(data.replace(b"ANSI_" + page[5:].encode(), page.encode()))


def texts(path):
    # R2000 output writes characters outside Windows-1252 as \U+XXXX.
    unescape = lambda t: re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), t)
    return [unescape(e.dxf.text) for e in ezdxf.readfile(path).modelspace().query("TEXT")]


def main():
    zqhost, work, dxfcheck = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    problems, outputs = [], []
    for n, (page, text) in enumerate(DECODED + [KEPT]):
        # Numbered: the host's file names do not tell case apart.
        src, out = (os.path.join(work, f"{n}-{page}{end}") for end in (".dxf", ".out.dxf"))
        drawing(src, page, text)
        # R2000 again, so texts kept as their bytes are written so, under their code page.
        r = subprocess.run([zqhost, "--home", os.path.join(work, "home"), "convert", src, out, "--version", "23"], capture_output=True, text=True)
        if r.returncode != 0:
            problems.append(f"{page}: exit {r.returncode}: {r.stderr.strip()}")
            continue
        outputs.append(out)
        if (page, text) == KEPT:
            if "kept as their bytes" not in r.stderr:
                problems.append(f"{page}: no warning in: {r.stderr.strip()}")
            with open(out, "rb") as f:
                if text.encode("cp932") not in f.read():
                    problems.append(f"{page}: the text's bytes are not in the output")
        elif texts(out) != [text]:
            problems.append(f"{page}: texts {texts(out)!r}, expected {[text]!r}")
        elif "code page" in r.stderr:
            problems.append(f"{page}: a warning for a code page read: {r.stderr.strip()}")
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main())
