// Text price lists: .csv and .txt, comma or tab, UTF-8 (with or without a byte-order mark)
// or code page 932.
#include <algorithm>
#include <string>

#include "catalog/sheet.h"
#include "catalog/utf8.h"
#include "model/errors.h"
#include "storage/encoding.h"
#include "storage/projectfile.h"

namespace vantrel::catalog {

namespace {

// The line (from 1) of byte `at` of `bytes`; CR LF, CR and LF end a line.
int lineOfByte(std::string_view bytes, std::size_t at) {
    int line = 1;
    for (std::size_t i = 0; i < at && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') ++line;
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) ++line;
    }
    return line;
}

std::string cannotDecode(const std::string& fileName, std::string_view bytes, std::size_t at,
                         TextEncoding e) {
    // Both the line and the byte are counted from 1 over the whole file, so callers add back any
    // byte-order mark they stripped before decoding.
    return "ファイル「" + shownText(fileName) + "」の " + std::to_string(lineOfByte(bytes, at)) + " 行目を " +
           std::string(encodingName(e)) + " として読めません（" + std::to_string(at + 1) +
           " バイト目）。文字コードを選び直してください";
}

// The separator: a tab when the first line (outside quotes) holds more tabs than commas.
char guessSeparator(std::string_view text) {
    // Quote toggling keeps a comma, tab or line end inside a quoted header from counting or
    // stopping the scan. A tie, including a line with neither, gives a comma.
    int tabs = 0, commas = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        tabs += c == '\t';
        commas += c == ',';
    }
    return tabs > commas ? '\t' : ',';
}

}  // namespace

// The whole file is first decoded to UTF-8 text, then split in one pass. `line` follows the file's
// lines through quoted fields, so error messages name the right line.
SheetFile readTextSheet(std::string_view bytes, const std::string& fileName, TextEncoding encoding) {
    SheetFile out;
    out.format = SourceFormat::Csv;
    // A text file has a single sheet, so sheetNames holds one entry.
    out.sheetNames = {""};
    std::string_view body = bytes;
    std::string text;
    // Either UTF-16 byte-order mark overrides the requested encoding; the text then comes from
    // decodeFileText.
    const bool utf16 = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
    if (utf16) {
        // Excel's "Unicode text": UTF-16 with its byte-order mark, whatever was asked.
        text = decodeFileText(bytes, fileName);
        out.bom = true;
        encoding = TextEncoding::Utf16;
    } else {
        // Without a mark, a request for UTF-16 falls back to detection.
        if (encoding == TextEncoding::Utf16) encoding = TextEncoding::Auto;  // no mark: not UTF-16
        if (body.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
            out.bom = true;
            body.remove_prefix(kUtf8Bom.size());
            // A UTF-8 mark settles Auto only; an explicit Cp932 request still decodes the bytes
            // after the mark.
            if (encoding == TextEncoding::Auto) encoding = TextEncoding::Utf8;
        }
        // This is the mark's length. It is added to offsets within `body` so that messages count
        // bytes of the whole file.
        const std::size_t skipped = bytes.size() - body.size();
        // Any invalid UTF-8 sequence makes the file code page 932; plain ASCII reads as UTF-8.
        if (encoding == TextEncoding::Auto)
            encoding =
                invalidUtf8At(body) == std::string_view::npos ? TextEncoding::Utf8 : TextEncoding::Cp932;
        if (encoding == TextEncoding::Utf8) {
            const std::size_t bad = invalidUtf8At(body);
            if (bad != std::string_view::npos)
                throw FileError(cannotDecode(fileName, bytes, bad + skipped, encoding));
            text.assign(body);
        } else {
            std::size_t failAt = 0;
            auto decoded = decodeCp932(body, failAt);
            if (!decoded) throw FileError(cannotDecode(fileName, bytes, failAt + skipped, encoding));
            text = std::move(*decoded);
        }
    }
    out.encoding = encoding;
    // A NUL after decoding means binary data rather than a table, so the file is refused before it
    // is split.
    if (text.find('\0') != std::string::npos)
        throw FileError("ファイル「" + shownText(fileName) + "」は表ではありません（NUL 文字を含みます）");
    const char sep = out.separator = guessSeparator(text);

    std::vector<std::vector<Cell>>& rows = out.sheet.rows;
    std::vector<Cell> row;
    std::string field;
    std::size_t cells = 0;
    int line = 1, recordLine = 1;
    // An empty field gives an Empty cell. Every cell counts against kMaxSheetCells, including
    // empties that endRecord later trims.
    auto endField = [&] {
        Cell c;
        if (!field.empty()) {
            c.kind = CellKind::Text;
            c.text = std::move(field);
        }
        field.clear();
        row.push_back(std::move(c));
        if (++cells > kMaxSheetCells)
            throw FileError("ファイル「" + shownText(fileName) + "」はセルが多すぎます（" +
                            std::to_string(kMaxSheetCells) + " 個まで）");
    };
    // Trailing empty cells are dropped, as Sheet promises, but an all-empty row is kept, so a
    // blank line still takes a row index.
    auto endRecord = [&] {
        endField();
        while (!row.empty() && row.back().kind == CellKind::Empty) row.pop_back();
        rows.push_back(std::move(row));
        row.clear();
    };
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        // A quote opens a quoted field only at the field's start; a quote after other text falls
        // to the plain-text branch and is kept as a character.
        if (c == '"' && field.empty()) {
            // A quoted field runs to the quote that is not doubled; line ends belong to it.
            recordLine = line;
            std::size_t j = i + 1;
            for (;;) {
                if (j >= n)
                    throw FileError("ファイル「" + shownText(fileName) + "」の " +
                                    std::to_string(recordLine) + " 行目の引用符 \" が閉じていません");
                if (text[j] == '"') {
                    if (j + 1 < n && text[j + 1] == '"') {
                        field += '"';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                // The field keeps the raw CR or LF, while `line` advances once per line end (CR LF
                // once) so later messages stay true to the file.
                if (text[j] == '\n' || (text[j] == '\r' && (j + 1 >= n || text[j + 1] != '\n'))) ++line;
                field += text[j++];
            }
            // Text after the closing quote up to the separator belongs to the field.
            while (j < n && text[j] != sep && text[j] != '\r' && text[j] != '\n') field += text[j++];
            i = j;
            continue;
        }
        if (c == sep) {
            endField();
            ++i;
        } else if (c == '\r' || c == '\n') {
            endRecord();
            // CR LF is consumed as one record end; a lone CR or a lone LF also ends one.
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            ++line;
        } else {
            // The run up to the next separator or line end is copied in one step.
            const std::size_t stop = text.find_first_of(std::string{sep, '\r', '\n'}, i);
            const std::size_t end = stop == std::string::npos ? n : stop;
            field.append(text, i, end - i);
            i = end;
        }
    }
    // A last record without a final line end is still kept. A file ending in a line end adds no
    // empty row after it, because endRecord left both field and row empty.
    if (!field.empty() || !row.empty()) endRecord();
    return out;
}

}  // namespace vantrel::catalog
