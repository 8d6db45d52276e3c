#pragma once

#include <QString>
#include <QStringList>

// The projects opened or saved last, newest first, kept in the user's settings (QSettings under
// the freedesktop config folder), so that the list outlives the program.
class RecentFiles {
public:
    static constexpr int kMaxFiles = 8;

    // The list as kept, newest first, at most kMaxFiles absolute paths.
    static QStringList files();
    // Puts the file first (taking it out of any later place) and drops what no longer fits.
    static void add(const QString& path);
    static void remove(const QString& path);
};
