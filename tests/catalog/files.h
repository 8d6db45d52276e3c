/*
 * Test helpers that write price-list files to disk. They provide a per-process temporary folder,
 * whole-file read and write, an .xlsx builder over libxlsxwriter, and a zip writer used for .ods
 * files and malformed containers. ZipWriter keeps each local header and its data in body_ as
 * entries are added; bytes() then appends the central directory and end record. All add calls must
 * therefore come before bytes(). odsBytes, odsText and odsNumber assemble the content.xml a .ods
 * reader receives.
 */
#pragma once

// Small price lists made by the tests: .xlsx through libxlsxwriter, and zip containers
// written here (an .ods, and crafted workbooks the reader must refuse).

#include <unistd.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace vantrel::catalogtest {

// The tests' files live in one folder of the temporary folder, removed when the program ends.
inline const std::filesystem::path& tempDir() {
    // A function-local static: the folder is made on first use and removed by its destructor at
    // program exit. The process id in the name keeps concurrently running test programs apart.
    static const struct Dir {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vantrel-catalog-" + std::to_string(getpid()));
        Dir() { std::filesystem::create_directories(path); }
        ~Dir() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } dir;
    return dir.path;
}

inline std::string tempPath(const std::string& name) { return (tempDir() / name).string(); }

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::string& path, const std::string& bytes) {
    // Writes through a temporary ofstream that closes at the end of the statement, so the bytes
    // are on disk before the next line runs. A failed open or write is not reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

// One cell for the .xlsx maker: text, number, a date (year, month, day), or a formula with
// the result stored.
struct Date {
    int y, m, d;
};
struct Formula {
    std::string formula;
    double result;
};
using XCell = std::variant<std::monostate, std::string, double, Date, Formula>;
using XRow = std::vector<XCell>;

// Writes an .xlsx with one sheet per entry of `sheets` (name, rows) and returns its path.
inline std::string makeXlsx(const std::string& name,
                            const std::vector<std::pair<std::string, std::vector<XRow>>>& sheets) {
    const std::string path = tempPath(name);
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy/mm/dd");
    // Sheets are added in the order given. Each cell kind has its own write call, and
    // std::monostate matches none of them, leaving the cell blank.
    for (const auto& [sheetName, rows] : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.c_str());
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                const XCell& cell = rows[r][c];
                if (auto s = std::get_if<std::string>(&cell))
                    worksheet_write_string(ws, row, col, s->c_str(), nullptr);
                if (auto v = std::get_if<double>(&cell)) worksheet_write_number(ws, row, col, *v, nullptr);
                if (auto d = std::get_if<Date>(&cell)) {
                    // Only the date part is set, with time fields 0; the yyyy/mm/dd format makes
                    // the workbook show the value as a date.
                    lxw_datetime dt = {d->y, d->m, d->d, 0, 0, 0};
                    worksheet_write_datetime(ws, row, col, &dt, dateFormat);
                }
                // The formula is written with its result cached, so a reader that does not
                // calculate sees that stored number.
                if (auto f = std::get_if<Formula>(&cell))
                    worksheet_write_formula_num(ws, row, col, f->formula.c_str(), nullptr, f->result);
            }
    }
    // The file is written only here; before workbook_close nothing is on disk.
    workbook_close(wb);
    return path;
}

// A zip container written entry by entry: stored or deflated, sizes true unless the test
// says otherwise.
class ZipWriter {
public:
    // `declaredSize` (when not 0) replaces the uncompressed size in the headers: a lie a
    // crafted file tells to make the reader reserve memory.
    void add(const std::string& name, const std::string& data, bool deflate = true,
             std::uint32_t declaredSize = 0) {
        std::string packed = data;
        // A stored entry keeps the data as it is, while the CRC is always taken over the
        // uncompressed data.
        if (deflate)
            packed = rawDeflate([&](const std::function<void(const std::string&)>& put) { put(data); });
        // A declaredSize of 0 means "use the true size", so a declared size of 0 cannot be asked
        // for.
        addPacked(name, packed, deflate,
                  std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))),
                  declaredSize ? declaredSize : std::uint32_t(data.size()));
    }
    // A deflated entry whose content `produce` hands over in pieces, so that a large entry
    // never stands in memory whole.
    void addStreamed(const std::string& name,
                     const std::function<void(const std::function<void(const std::string&)>&)>& produce) {
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        // CRC and size are accumulated piece by piece as the compressor takes the same pieces, so
        // the uncompressed content is never held whole.
        const std::string packed = rawDeflate([&](const std::function<void(const std::string&)>& put) {
            produce([&](const std::string& piece) {
                crc = std::uint32_t(
                    crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), uInt(piece.size())));
                size += piece.size();
                put(piece);
            });
        });
        // The size is narrowed to 32 bits; the headers written here have no zip64 fields.
        addPacked(name, packed, true, crc, std::uint32_t(size));
    }
    std::string bytes() const {
        std::string out = body_;
        std::string dir;
        for (const Entry& e : entries_) {
            // A central directory record per entry: version 2.0 made by and needed, no flags,
            // method 8 for deflate or 0 for stored, and fixed time and date fields. The extra,
            // comment, disk and attribute fields are left zero, followed by the entry's local
            // header offset and its name.
            dir += u32(0x02014b50) + u16(20) + u16(20) + u16(0) + u16(e.deflate ? 8 : 0) + u16(0) +
                   u16(0x21) + u32(e.crc) + u32(std::uint32_t(e.packed)) + u32(e.size) +
                   u16(std::uint16_t(e.name.size())) + u16(0) + u16(0) + u16(0) + u16(0) + u32(0) +
                   u32(e.offset) + e.name;
        }
        out += dir;
        // The end record: disk numbers 0, the entry count twice (this disk and total), the
        // directory's size, and its offset. That offset equals body_'s size, since the directory
        // follows the entries directly.
        out += u32(0x06054b50) + u16(0) + u16(0) + u16(std::uint16_t(entries_.size())) +
               u16(std::uint16_t(entries_.size())) + u32(std::uint32_t(dir.size())) +
               u32(std::uint32_t(body_.size())) + u16(0);
        return out;
    }

private:
    struct Entry {
        std::string name;
        bool deflate;
        std::uint32_t crc, size, offset;
        std::size_t packed;
    };
    // Little-endian, the byte order of every zip field.
    static std::string u16(std::uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
    static std::string u32(std::uint32_t v) {
        return u16(std::uint16_t(v & 0xFFFF)) + u16(std::uint16_t(v >> 16));
    }

    static std::string rawDeflate(
        const std::function<void(const std::function<void(const std::string&)>&)>& produce) {
        z_stream z{};
        // Window bits -15 give raw deflate with no zlib header or trailer, which is what a zip
        // entry holds; level 9 and memLevel 9 are the maximum settings.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::string out;
        char buf[1 << 16];
        auto pump = [&](const std::string& in, int flush) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
            z.avail_in = uInt(in.size());
            // Repeats while the output buffer came back full, since more output may be pending.
            // When finishing, it also repeats while input remains.
            do {
                z.next_out = reinterpret_cast<Bytef*>(buf);
                z.avail_out = sizeof buf;
                deflate(&z, flush);
                out.append(buf, sizeof buf - z.avail_out);
            } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
        };
        produce([&](const std::string& piece) { pump(piece, Z_NO_FLUSH); });
        // An empty piece with Z_FINISH flushes what deflate still holds and ends the stream.
        pump(std::string(), Z_FINISH);
        deflateEnd(&z);
        return out;
    }

    void addPacked(const std::string& name, const std::string& packed, bool deflate, std::uint32_t crc,
                   std::uint32_t size) {
        // The local header starts where the body ends now; bytes() later writes this offset into
        // the central directory.
        const auto offset = std::uint32_t(body_.size());
        body_ += u32(0x04034b50) + u16(20) + u16(0) + u16(deflate ? 8 : 0) + u16(0) + u16(0x21) + u32(crc) +
                 u32(std::uint32_t(packed.size())) + u32(size) + u16(std::uint16_t(name.size())) + u16(0) +
                 name;
        body_ += packed;
        // Both the stored and the real size go into the entry, so the central directory repeats
        // whatever the local header declared.
        entries_.push_back({name, deflate, crc, size, offset, packed.size()});
    }

    std::string body_;
    std::vector<Entry> entries_;
};

// An .ods with one sheet "価格表" whose table rows are the given XML (<table:table-row>s).
inline std::string odsBytes(const std::string& rowsXml, const std::string& doctype = {}) {
    ZipWriter z;
    // The mimetype entry is added first and stored uncompressed, as ODF packages place it.
    z.add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false);
    z.add("META-INF/manifest.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
          "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
          "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>");
    z.add("content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype +
              "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
              "<office:body><office:spreadsheet><table:table table:name=\"価格表\">" +
              rowsXml + "</table:table></office:spreadsheet></office:body></office:document-content>");
    return z.bytes();
}

inline std::string odsText(const std::string& t) {
    // The text is inserted without XML escaping, so the caller passes either plain text or
    // deliberate markup.
    return "<table:table-cell office:value-type=\"string\"><text:p>" + t + "</text:p></table:table-cell>";
}
inline std::string odsNumber(const std::string& v) {
    // The same string is both the office:value attribute and the shown text, unescaped, so it
    // should be plain number text.
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + v + "\"><text:p>" + v +
           "</text:p></table:table-cell>";
}

}  // namespace vantrel::catalogtest
