#pragma once

#include <memory>

namespace vantrel::detail {

// The workbook library keeps the rows of each sheet, and each part of the file while it packs
// it, in scratch files that it opens through lxw_tmpfile() and writes with stdio without
// looking at the result: on a full disk it would pack a workbook with rows missing and report
// success. The program therefore defines lxw_tmpfile() itself (scratchfiles.cpp), which the
// library calls by its exported name. Each scratch file is made in the folder the library is
// given as its temporary folder (the workbook's own folder), unnamed (O_TMPFILE) so that a
// killed run leaves nothing behind, and every failed read, write, seek or close on it is noted
// in the ScratchFiles that was watching the thread when the file was made.
//
// The library does not close every scratch file itself (not those of a workbook it frees
// unfinished, nor the row file of a sheet without rows), so the files made under a watch that
// are still open when the ScratchFiles goes away are closed then: it must outlive the
// library's use of them (the workbook closed or freed first).
class ScratchFiles {
public:
    ScratchFiles();
    ~ScratchFiles();
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;
    // The errno of the first failure on any of the scratch files made under a Watch of this
    // object (making one included); 0 while none failed.
    int error() const;
    // How many scratch files were made under a Watch of this object.
    int made() const;

    // While it lives, scratch files made on this thread belong to `files`.
    class Watch {
    public:
        explicit Watch(const ScratchFiles& files);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        const void* previous_;
    };

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vantrel::detail
