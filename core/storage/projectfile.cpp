#include "storage/projectfile.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "document/project.h"
#include "model/columns.h"
#include "model/errors.h"
#include "model/numbers.h"
#include "storage/encoding.h"
#include "storage/filewrite.h"

namespace vantrel {

namespace {

bool isBlankByte(char c) { return c >= 0x01 && c <= 0x20; }

// Calls store(field) for every field of a comma-text line, in order. Empty fields come as
// " ". Fields are not counted here: the caller drops the ones it has no cell for.
template <class Store>
void forEachField(std::string_view line, Store&& store) {
    std::string quoted;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto skipBlanks = [&] {
        while (i < n && isBlankByte(line[i])) ++i;
    };
    auto emit = [&](std::string_view field) { store(field.empty() ? std::string_view(" ") : field); };
    skipBlanks();
    while (i < n) {
        if (line[i] == '"') {
            quoted.clear();
            ++i;
            for (;;) {
                const std::size_t q = line.find('"', i);
                if (q == std::string_view::npos) {  // no closing quote: the field runs to the end
                    quoted.append(line.substr(i));
                    i = n;
                    break;
                }
                quoted.append(line.substr(i, q - i));
                if (q + 1 < n && line[q + 1] == '"') {
                    quoted += '"';
                    i = q + 2;
                } else {
                    i = q + 1;
                    break;
                }
            }
            emit(quoted);
        } else {
            const std::size_t start = i;
            while (i < n && line[i] != ',' && !isBlankByte(line[i])) ++i;
            emit(line.substr(start, i - start));
        }
        skipBlanks();
        if (i < n && line[i] == ',') {
            if (i + 1 == n) emit({});
            ++i;
            skipBlanks();
        }
    }
}

// Reads the fields of comma-text lines into ids, line by line. Neighbouring lines mostly
// repeat a column's text (the same place, panel, fixture), so each column remembers its last
// field and its id, and only a changed field is looked up in the pool. The remembered fields
// point into the text being read, which must outlive the reader.
class IdReader {
public:
    explicit IdReader(int columns)
        : ids_(std::size_t(std::max(columns, 0))),
          lastField_(ids_.size()),
          lastId_(ids_.size(), StringPool::kNone),
          pending_(ids_.size()) {}

    // The ids of one line: fields past the columns are dropped, missing ones are "".
    const std::vector<CellId>& read(std::string_view line) {
        std::fill(ids_.begin(), ids_.end(), StringPool::kEmpty);
        StringPool& pool = StringPool::instance();
        // First the fields are split and the pool's slots for the changed ones fetched ahead,
        // then looked up: the lookups of one line wait for memory together, not in turn.
        std::size_t next = 0, waiting = 0;
        forEachField(line, [&](std::string_view field) {
            if (next >= ids_.size()) return;
            const bool inLine =
                field.data() >= line.data() && field.data() + field.size() <= line.data() + line.size();
            if (lastId_[next] != StringPool::kNone && field == lastField_[next]) {
                ids_[next] = lastId_[next];
            } else if (!inLine) {
                // An unquoted copy in a scratch that the next field reuses: looked up now.
                ids_[next] = pool.intern(field);
                lastId_[next] = StringPool::kNone;
            } else {
                const std::uint32_t hash = StringPool::hashOf(field);
                pool.prefetch(hash);
                pending_[waiting++] = {int(next), hash};
                lastField_[next] = field;
            }
            ++next;
        });
        for (std::size_t k = 0; k < waiting; ++k) {
            const auto [col, hash] = pending_[k];
            ids_[std::size_t(col)] = lastId_[std::size_t(col)] =
                pool.intern(lastField_[std::size_t(col)], hash);
        }
        return ids_;
    }

private:
    struct Pending {
        int col;
        std::uint32_t hash;
    };
    std::vector<CellId> ids_;
    std::vector<std::string_view> lastField_;
    std::vector<CellId> lastId_;
    std::vector<Pending> pending_;
};

bool needsQuotes(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c == '"' || c == ',' || isBlankByte(c); });
}

void appendCell(std::string& out, std::string_view text) {
    if (!needsQuotes(text)) {
        out.append(text);
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A line break inside a cell or a list item would split its line and shift every line after
// it, so the file could not be read back; the writers put a space in its place.
std::string_view withoutLineBreaks(std::string_view text, std::string& scratch) {
    if (text.find_first_of("\r\n") == std::string_view::npos) return text;
    scratch.assign(text);
    std::replace_if(
        scratch.begin(), scratch.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return scratch;
}

void appendRow(std::string& out, const Table& t, int row) {
    std::string scratch;
    for (int c = 0; c < t.colCount(); ++c) {
        if (c) out += ',';
        appendCell(out, withoutLineBreaks(t.cell(c, row), scratch));
    }
    out += "\r\n";
}

// Where everything lies in the lines of a complete project file. The lines point into
// `text`, so a layout is filled in place and never copied or moved.
struct Layout {
    Layout() = default;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    std::string text;                     // decoded file text; the lines point into it
    std::vector<std::string_view> lines;  // split as far as the parse needed them
    std::size_t scanned = 0;              // where splitting goes on in `text`

    // Splits further lines until there are `n` or the text ends; whether there are `n`.
    // Lines after the last list cost nothing.
    bool more(std::size_t n) {
        const std::size_t size = text.size();
        while (lines.size() < n && scanned < size) {
            std::size_t i = scanned;
            while (i < size && text[i] != '\r' && text[i] != '\n') ++i;
            lines.push_back(std::string_view(text).substr(scanned, i - scanned));
            if (i + 1 < size && text[i] == '\r' && text[i + 1] == '\n') ++i;
            scanned = i + 1;
        }
        return lines.size() >= n;
    }
    int registryRowCount = 0;
    int R = 0, P = 0;
    std::size_t registryFirst = 0, pickupFirst = 0;
    int pickupLines = 0;  // P + 1, or 1 when P is 0
    std::size_t listFirst[4] = {};
    int listCount[4] = {};
};

std::string shortened(std::string_view text) {
    constexpr std::size_t kMax = 40;  // characters
    std::size_t chars = 0, i = 0;
    while (i < text.size() && chars < kMax) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return i < text.size() ? std::string(text.substr(0, i)) + "…" : std::string(text);
}

// Thrown by a parser of the start of a file where that start ends.
struct HeadEnds {};

class LayoutParser {
public:
    // `head`: the text is only the start of the file; the parse stops where it ends.
    LayoutParser(Layout& l, const std::string& fileName, bool head = false)
        : l_(l), file_(fileName), head_(head) {}

    // Reads the count on the current line and steps past it.
    int count(const char* what, bool mayBeNegative = false) {
        if (!l_.more(p_ + 1)) {
            if (head_) throw HeadEnds{};
            fail(std::string(what) + "が必要ですが、ファイルがここで終わっています");
        }
        const std::string_view line = l_.lines[p_];
        const auto v = parseInt(line);
        if (!v)
            fail(std::string("整数(") + what + ")が必要ですが「" + shownText(shortened(line)) + "」でした");
        if (*v < 0 && !mayBeNegative) fail(std::string(what) + "が負の数 " + std::to_string(*v) + " です");
        ++p_;
        return int(*v);
    }

    // Refuses a count that asks for more lines than follow it, before anything is sized by it.
    void need(long long lines, const char* what, int value) {
        if (l_.more(p_ + std::size_t(lines))) return;
        if (head_) throw HeadEnds{};
        const long long left = static_cast<long long>(l_.lines.size() - p_);
        if (lines > left) {
            --p_;
            fail(std::string(what) + "が " + std::to_string(value) + " ですが、後に続く行は " +
                 std::to_string(left) + " 行しかありません");
        }
    }

    void run() {
        l_.registryRowCount = count("器具登録表の全行数", true);
        l_.R = count("器具登録の行数");
        need(static_cast<long long>(l_.R) + 1, "器具登録の行数", l_.R);
        l_.registryFirst = p_;
        p_ += std::size_t(l_.R) + 1;
        l_.P = count("拾出表の行数");
        const long long pickupLines = l_.P > 0 ? static_cast<long long>(l_.P) + 1 : 1;
        need(pickupLines, "拾出表の行数", l_.P);
        l_.pickupLines = int(pickupLines);
        l_.pickupFirst = p_;
        p_ += std::size_t(l_.pickupLines);
        static const char* const kLists[4] = {"盤名称リストの項目数", "TRリストの項目数",
                                              "場所リストの項目数", "区分リストの項目数"};
        for (int k = 0; k < 4; ++k) {
            l_.listCount[k] = count(kLists[k]);
            need(l_.listCount[k], kLists[k], l_.listCount[k]);
            l_.listFirst[k] = p_;
            p_ += std::size_t(l_.listCount[k]);
        }
    }

private:
    [[noreturn]] void fail(const std::string& what) {
        throw FileError("ファイル「" + shownText(file_) + "」の " + std::to_string(p_ + 1) +
                        " 行目: " + what);
    }

    Layout& l_;
    const std::string& file_;
    bool head_;
    std::size_t p_ = 0;
};

// Parses the start of a large file first, so that a file that is no project (a stray large
// file, garbage) is refused at its first bad line before the whole of it is decoded.
void checkHead(std::string_view bytes, const std::string& fileName) {
    constexpr std::size_t kHead = 64 * 1024;
    if (bytes.size() <= kHead) return;
    const bool le = bytes.starts_with("\xFF\xFE"), be = bytes.starts_with("\xFE\xFF");
    const std::size_t unit = le || be ? 2 : 1;
    // The head ends after its last line end, so that no character is cut. Code page 932
    // never uses CR or LF inside a two-byte character.
    std::size_t end = 0;
    for (std::size_t i = kHead - unit; i >= unit && end == 0; i -= unit) {
        const unsigned c =
            unit == 1 ? static_cast<unsigned char>(bytes[i])
            : le      ? static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8
                      : static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]);
        if (c == '\r' || c == '\n') end = i + unit;
    }
    Layout l;
    if (end > 0) {
        l.text = decodeFileText(bytes.substr(0, end), fileName);
    } else {
        // One line longer than the head: it can be no count. Decode as much as whole
        // characters allow, to show it.
        for (std::size_t cut = 0;; cut += unit) {
            try {
                l.text = decodeFileText(bytes.substr(0, kHead - cut), fileName);
                break;
            } catch (const FileError&) {
                if (cut + unit > 3) throw;
            }
        }
    }
    try {
        LayoutParser(l, fileName, true).run();
    } catch (const HeadEnds&) {
        // Nothing wrong as far as the head goes.
    }
}

void parseLayout(Layout& l, std::string_view bytes, const std::string& fileName) {
    checkHead(bytes, fileName);
    l.text = decodeFileText(bytes, fileName);
    LayoutParser(l, fileName).run();
}

std::vector<std::string> listItems(const Layout& l, int k) {
    std::vector<std::string> items;
    items.reserve(std::size_t(l.listCount[k]));
    for (int i = 0; i < l.listCount[k]; ++i) items.emplace_back(l.lines[l.listFirst[k] + std::size_t(i)]);
    return items;
}

void appendList(std::string& out, const std::vector<std::string>& items) {
    std::string scratch;
    out += std::to_string(items.size());
    out += "\r\n";
    for (const std::string& item : items) {
        out.append(withoutLineBreaks(item, scratch));
        out += "\r\n";
    }
}

}  // namespace

std::string rowToCommaText(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c) out += ',';
        appendCell(out, cells[c]);
    }
    return out;
}

std::vector<std::string> commaTextToRow(std::string_view line, int columns) {
    std::vector<std::string> row(std::size_t(std::max(columns, 0)));
    std::size_t next = 0;
    forEachField(line, [&](std::string_view field) {
        if (next < row.size()) row[next++] = std::string(field);
    });
    return row;
}

namespace {

// Puts a parsed file into the project's tables, counters and lists: the one place where the
// lines of a file become cells. The header rows stay as the file has them.
void fillProject(Project& doc, const Layout& l) {
    // A take-off line holds a few texts of its own (entry numbers, names); room for them at once.
    StringPool::instance().reserve(StringPool::instance().size() + l.lines.size());
    Table& registry = doc.registry;
    doc.registryCount = l.R;
    registry.setRowCount(l.R + 6);
    registry.reserveRows(l.R + 1);
    IdReader registryIds(reg::COLUMNS);
    for (int r = 0; r <= l.R; ++r) {
        const std::vector<CellId>& ids = registryIds.read(l.lines[l.registryFirst + r]);
        registry.setRowIds(r, ids.data(), int(ids.size()));
    }
    registry.clearRowsFrom(l.R + 1);

    Table& pickup = doc.takeoff;
    doc.takeoffCount = l.P;
    pickup.setRowCount(l.P + 35);
    // Room for the entries a designer adds next: the first one then does not move the table.
    pickup.reserveRows(l.pickupLines + 1024);
    IdReader pickupIds(pk::COLUMNS);
    for (int r = 0; r < l.pickupLines; ++r) {
        const std::vector<CellId>& ids = pickupIds.read(l.lines[l.pickupFirst + r]);
        pickup.setRowIds(r, ids.data(), int(ids.size()));
    }
    pickup.clearRowsFrom(l.pickupLines);

    doc.panelList = listItems(l, 0);
    doc.trList = listItems(l, 1);
    doc.placeList = listItems(l, 2);
    doc.divisionList = listItems(l, 3);
}

}  // namespace

ProjectData parseProject(std::string_view bytes, const std::string& fileName) {
    Layout l;
    parseLayout(l, bytes, fileName);
    Project doc;
    fillProject(doc, l);
    ProjectData d;
    d.registryRowCount = l.registryRowCount;
    d.pickupCount = l.P;
    for (int r = 0; r <= l.R; ++r) d.registry.push_back(doc.registry.row(r));
    for (int r = 0; r < l.pickupLines; ++r) d.pickup.push_back(doc.takeoff.row(r));
    d.panelList = std::move(doc.panelList);
    d.trList = std::move(doc.trList);
    d.placeList = std::move(doc.placeList);
    d.divisionList = std::move(doc.divisionList);
    return d;
}

void readProjectFile(Project& doc) {
    Layout l;
    {
        const std::string bytes = readFileBytes(doc.fileName);
        parseLayout(l, bytes, doc.fileName);
    }  // the file's bytes are let go before the tables fill

    // The file is complete: from here on nothing can fail before the follow-up steps.
    fillProject(doc, l);
    doc.markOpened();
    writeHeaders(doc.registry, doc.takeoff);
}

namespace {

// Whether code page 932 holds every text of the file and gives it back as it was. Each
// distinct text is checked once, in batches; numbers, commas, quotes and line ends are ASCII
// and always fit.
bool fitsCp932(const Project& doc, int R, int P) {
    std::vector<bool> seen(StringPool::instance().size());
    std::string batch;
    auto batchFits = [&] {
        const bool ok = batch.empty() || encodeCp932(batch).has_value();
        batch.clear();
        return ok;
    };
    auto add = [&](std::string_view text) {
        batch.append(text);
        batch += '\n';
        return batch.size() < (1u << 20) || batchFits();
    };
    auto addRows = [&](const Table& t, int last) {
        for (int r = 0; r <= last; ++r)
            for (int c = 0; c < t.colCount(); ++c) {
                const CellId id = t.id(c, r);
                if (id < seen.size() && seen[id]) continue;
                if (id < seen.size()) seen[id] = true;
                if (!add(textOf(id))) return false;
            }
        return true;
    };
    if (!addRows(doc.registry, R) || !addRows(doc.takeoff, P)) return false;
    for (const auto* list : {&doc.panelList, &doc.trList, &doc.placeList, &doc.divisionList})
        for (const std::string& item : *list)
            if (!add(item)) return false;
    return batchFits();
}

// Hands the bytes of a project file to `sink` in pieces of about a mebibyte, so that a large
// project is never held whole a second time.
void streamProject(const Project& doc, bool standard, const std::function<void(std::string_view)>& sink) {
    const Table& registry = doc.registry;
    const Table& pickup = doc.takeoff;
    const int R = std::max(doc.registryCount, 0);
    const int P = standard ? 0 : std::max(doc.takeoffCount, 0);
    // Some text without a code in code page 932: the whole file is UTF-8, known by its mark.
    const bool cp932 = fitsCp932(doc, R, P);
    if (!cp932) sink(kUtf8Bom);

    constexpr std::size_t kPiece = 1u << 20;
    std::string text;
    text.reserve(kPiece + 4096);
    auto flush = [&](bool always) {
        if (text.size() < kPiece && !always) return;
        if (cp932) {
            const auto bytes = encodeCp932(text);
            if (!bytes) throw FileError("プロジェクトファイルの文字を Shift_JIS(CP932) に変換できません");
            sink(*bytes);
        } else {
            sink(text);
        }
        text.clear();
    };
    text += std::to_string(registry.rowCount()) + "\r\n";
    text += std::to_string(R) + "\r\n";
    for (int r = 0; r <= R; ++r) {
        appendRow(text, registry, r);
        flush(false);
    }
    text += std::to_string(P) + "\r\n";
    for (int r = 0; r <= P; ++r) {
        appendRow(text, pickup, r);
        flush(false);
    }
    appendList(text, doc.panelList);
    appendList(text, doc.trList);
    appendList(text, doc.placeList);
    appendList(text, doc.divisionList);
    flush(true);
}

}  // namespace

std::string projectFileBytes(const Project& doc, bool standard) {
    std::string out;
    streamProject(doc, standard, [&](std::string_view piece) { out.append(piece); });
    return out;
}

void writeProject(const Project& doc, const std::string& path) {
    AtomicFile file(path);
    streamProject(doc, false, [&](std::string_view piece) { file.write(piece); });
    file.commit();
}

void writeStandard(const Project& doc, const std::string& path) {
    AtomicFile file(path);
    streamProject(doc, true, [&](std::string_view piece) { file.write(piece); });
    file.commit();
}

}  // namespace vantrel
