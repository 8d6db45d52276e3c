"""Prints what a workbook holds, one fact per line: SHEET<TAB>KEY<TAB>VALUE.

Keys: "sheets" (sheet names in order, on the first sheet's line, joined by "|"), "header",
"footer", "fitToPage", "fitToWidth", "fitToHeight", "paperSize", "orientation",
"firstPageNumber", "useFirstPageNumber", "width.X", "height.N", and per cell "A1.value",
"A1.type" (n, s, d), "A1.format", "A1.align", "A1.shrink", and for a text how spreadsheet
programs show it, which openpyxl does not tell for inline texts: "A1.text" with the file
format's escapes "_xHHHH_" read (four hex digits, left to right), "A1.textShort" read as some
programs do (one to four hex digits, only for control characters, the underscore, surrogates,
U+FFFE and U+FFFF; other matches stay as they are).
"""
import re
import sys
import zipfile

import openpyxl

ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")
SHORT_ESCAPE = re.compile(r"_x([0-9A-Fa-f]{1,4})_")


def read_short(m):
    code = int(m.group(1), 16)
    special = code < 0x20 or code == 0x5F or 0xD800 <= code <= 0xDFFF or code >= 0xFFFE
    return chr(code) if special else m.group(0)


def main(path):
    book = openpyxl.load_workbook(path)
    out = []
    out.append(("", "sheets", "|".join(book.sheetnames)))
    raw = zipfile.ZipFile(path)
    for index, ws in enumerate(book.worksheets, start=1):
        name = ws.title
        xml = raw.read("xl/worksheets/sheet%d.xml" % index).decode("utf-8")
        for tag in ("oddHeader", "oddFooter"):
            m = re.search(r"<%s>(.*?)</%s>" % (tag, tag), xml)
            text = m.group(1).replace("&amp;", "&") if m else ""
            out.append((name, "header" if tag == "oddHeader" else "footer", text))
        ps = ws.page_setup
        out.append((name, "fitToPage", str(bool(ws.sheet_properties.pageSetUpPr and
                                                ws.sheet_properties.pageSetUpPr.fitToPage))))
        out.append((name, "fitToWidth", str(ps.fitToWidth)))
        out.append((name, "fitToHeight", str(ps.fitToHeight)))
        out.append((name, "paperSize", str(ps.paperSize)))
        out.append((name, "orientation", str(ps.orientation)))
        out.append((name, "firstPageNumber", str(ps.firstPageNumber)))
        out.append((name, "useFirstPageNumber", str(ps.useFirstPageNumber)))
        for letter, dim in ws.column_dimensions.items():
            if dim.width is not None:
                out.append((name, "width." + letter, "%g" % dim.width))
        for number, dim in ws.row_dimensions.items():
            if dim.height is not None:
                out.append((name, "height.%d" % number, "%g" % dim.height))
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None and cell.style_id == 0:
                    continue
                ref = cell.coordinate
                value = cell.value
                if value is None:
                    shown = ""
                elif cell.data_type == "d":
                    shown = value.strftime("%Y-%m-%d")
                elif isinstance(value, float) and value.is_integer():
                    shown = "%d" % value
                else:
                    shown = str(value)
                out.append((name, ref + ".value", shown))
                if cell.data_type == "s":
                    out.append((name, ref + ".text", ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), shown)))
                    out.append((name, ref + ".textShort", SHORT_ESCAPE.sub(read_short, shown)))
                out.append((name, ref + ".type", "" if value is None else cell.data_type))
                out.append((name, ref + ".format", cell.number_format))
                out.append((name, ref + ".align", cell.alignment.horizontal or ""))
                out.append((name, ref + ".shrink", str(bool(cell.alignment.shrink_to_fit))))
    sys.stdout.reconfigure(encoding="utf-8")
    for sheet, key, value in out:
        print("%s\t%s\t%s" % (sheet, key, value.replace("\t", "\\t").replace("\n", "\\n")))


if __name__ == "__main__":
    main(sys.argv[1])
