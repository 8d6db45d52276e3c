/*
 * Implements import-registry. It parses its own arguments, reads a price-list sheet and guesses a
 * column mapping, which --map can override. It previews the import against the loaded project's
 * registry, prints that preview, applies it, and writes either a project file or, with --standard,
 * a standard registry file. The same Preview is both printed and applied, so the printed rows are
 * the applied rows. Refused rows do not stop the write; they only change the exit status.
 */
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "catalog/mapping.h"
#include "catalog/registryimport.h"
#include "catalog/sheet.h"
#include "cli/cli.h"
#include "model/errors.h"
#include "storage/projectfile.h"
#include "window/views.h"

namespace vantrel::cli {

namespace {

// The header lines give the format (with the encoding for CSV) and the counts. Without rows, only
// refused rows are listed, one line per problem. With rows, every row gives its problem lines, or
// one line with its registry row when it has neither problems nor changes, and one line per
// changed field.
void printPreview(const catalog::Preview& p, const catalog::SheetFile& file, bool rows) {
    std::string out;
    out += "形式\t" + std::string(catalog::formatName(file.format));
    if (file.format == catalog::SourceFormat::Csv)
        out += "\t" + std::string(catalog::encodingName(file.encoding));
    out += '\n';
    out += "追加\t" + std::to_string(p.added) + '\n';
    out += "更新\t" + std::to_string(p.updated) + '\n';
    out += "変更なし\t" + std::to_string(p.unchanged) + '\n';
    out += "エラー\t" + std::to_string(p.refused) + '\n';
    // The skipped count is printed only when it is nonzero.
    if (p.skipped) out += "対象外\t" + std::to_string(p.skipped) + '\n';
    for (const catalog::PreviewRow& r : p.rows) {
        const bool refused = r.status == catalog::RowStatus::Refused;
        if (!rows && !refused) continue;
        const std::string head =
            std::string(catalog::statusName(r.status)) + '\t' + std::to_string(r.sheetRow + 1);
        for (const catalog::RowProblem& pr : r.problems)
            out += head + '\t' + (pr.column >= 0 ? catalog::columnLetter(pr.column) : "") + '\t' + pr.field +
                   '\t' + shownText(pr.reason) + '\n';
        if (!rows) continue;
        if (r.problems.empty() && r.changes.empty())
            out += head + '\t' + std::to_string(r.registryRow) + '\n';
        for (const catalog::FieldChange& c : r.changes)
            out += head + '\t' + std::to_string(r.registryRow) + '\t' +
                   std::string(kRegistryHeaders[std::size_t(c.registryColumn)]) + '\t' + shownText(c.before) +
                   " → " + shownText(c.after) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

// import-registry [--registry FILE] [--mode all|prices|add] [--map "記号=品番,..."]
//                 [--sheet N|NAME] [--encoding utf-8|cp932] [--rows] PROJECT.kdt SHEET OUT.kdt
// import-registry --standard [--registry FILE] [options] SHEET OUT.qmr
int cmdImportRegistry(int argc, char** argv) {
    Args a;
    std::string mode = "all", map, sheetArg, encoding;
    bool standard = false, rows = false;
    // argv here starts after the command name. value takes the next argument; when none is left,
    // ok is false and the command returns -1.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--registry")
            ok = value(a.registry);
        else if (arg == "--mode")
            ok = value(mode);
        else if (arg == "--map")
            ok = value(map);
        else if (arg == "--sheet")
            ok = value(sheetArg);
        else if (arg == "--encoding")
            ok = value(encoding);
        else if (arg == "--standard")
            standard = true;
        else if (arg == "--rows")
            rows = true;
        else if (arg.size() > 2 && arg.rfind("--", 0) == 0)
            return -1;
        else
            a.positional.push_back(arg);
        if (!ok) return -1;
    }
    // With --standard the arguments are SHEET OUT; otherwise they are PROJECT SHEET OUT.
    if (a.positional.size() != (standard ? 2u : 3u)) return -1;
    catalog::ImportMode importMode;
    if (mode == "all")
        importMode = catalog::ImportMode::All;
    else if (mode == "prices")
        importMode = catalog::ImportMode::PricesOnly;
    else if (mode == "add")
        importMode = catalog::ImportMode::AddOnly;
    else
        return -1;
    catalog::ReadOptions options;
    // An empty --encoding leaves the ReadOptions default encoding unchanged.
    if (encoding == "utf-8" || encoding == "utf8")
        options.encoding = catalog::TextEncoding::Utf8;
    else if (encoding == "cp932" || encoding == "sjis" || encoding == "shift_jis")
        options.encoding = catalog::TextEncoding::Cp932;
    else if (!encoding.empty())
        return -1;
    if (!sheetArg.empty()) {
        // Up to five digits is a 1-based sheet number, so "2" selects index 1. Any other text,
        // including longer digit strings, is a sheet name, which also keeps stoi within int range.
        if (sheetArg.find_first_not_of("0123456789") == std::string::npos && sheetArg.size() < 6)
            options.sheet = std::stoi(sheetArg) - 1;
        else
            options.sheetName = sheetArg;
    }
    const std::string& sheetPath = a.positional[standard ? 0 : 1];
    const std::string& outPath = a.positional[standard ? 1 : 2];

    return guarded([&] {
        Workspace ws;
        HeadlessUi ui;
        // --standard has no project argument, so start-up gets an empty project name.
        if (!startUp(ws, ui, a, standard ? std::string() : a.positional[0])) return kFailed;
        const catalog::SheetFile file = catalog::readSheetFile(sheetPath, options);
        catalog::Mapping m = catalog::guessMapping(file.sheet);
        try {
            // The --map text is applied on top of the guessed mapping. A malformed text throws
            // invalid_argument, which becomes a one-line failure with status 1 before anything is
            // written.
            if (!map.empty()) m = catalog::applyMappingText(file.sheet, m, map);
        } catch (const std::invalid_argument& e) {
            return fail(e.what());
        }
        if (const std::string why = catalog::mappingProblem(m, importMode); !why.empty())
            return fail(
                "「" + shownText(sheetPath) + "」: " + why + "（見出し行" +
                (m.headerRow >= 0 ? " " + std::to_string(m.headerRow + 1) + " 行目" : "が見つかりません") +
                "、--map で指定できます）");
        const catalog::Preview preview = catalog::previewImport(ws.doc, file.sheet, m, importMode);
        // An empty preview fails with status 1 and writes no output file.
        if (preview.rows.empty()) return fail("「" + shownText(sheetPath) + "」に取り込む行がありません");
        printPreview(preview, file, rows);
        const catalog::ApplyResult applied = catalog::applyImport(ws.doc, preview);
        // Entries whose VA cannot be computed only give a notice on standard error; the exit
        // status does not change.
        if (applied.unknownVa > 0)
            std::cerr << "vantrel-cli: 合計容量(VA)を計算できない拾出データが " << applied.unknownVa
                      << " 件あります。合計容量(VA)は「" << kUnknownVa << "」にしました。\n";
        if (standard) {
            writeStandard(ws.doc, outPath);
        } else {
            prepareSave(ws);
            if (!saveProject(ws, outPath)) return fail(ui.lastMessage);
        }
        // Status 5 still means the output file was written with the accepted rows.
        return preview.refused > 0 ? kSomeRowsRefused : kOk;
    });
}

}  // namespace vantrel::cli
