/*
 * Keeps the recent-files list as one string list in the user's settings. files() cleans what it
 * reads by dropping empty entries and repeats and keeping at most kMaxFiles. add and remove start
 * from that cleaned list and store the whole list back.
 */
#include "recentfiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kKey = "recentFiles";

// ~/.config/vantrel/vantrel.conf (or under XDG_CONFIG_HOME).
const char* const kOrganization = "vantrel";
const char* const kApplication = "vantrel";

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

void store(const QStringList& files) {
    QSettings s(kOrganization, kApplication);
    s.setValue(kKey, files);
}

}  // namespace

QStringList RecentFiles::files() {
    const QSettings s(kOrganization, kApplication);
    QStringList kept = s.value(kKey).toStringList();
    kept.removeAll(QString());
    kept.removeDuplicates();
    return kept.mid(0, kMaxFiles);
}

// The absolute path moves to the front, with any earlier copy removed; the oldest entry falls off
// past kMaxFiles.
void RecentFiles::add(const QString& path) {
    QStringList kept = files();
    const QString file = absolute(path);
    kept.removeAll(file);
    kept.prepend(file);
    store(kept.mid(0, kMaxFiles));
}

void RecentFiles::remove(const QString& path) {
    QStringList kept = files();
    kept.removeAll(absolute(path));
    store(kept);
}
