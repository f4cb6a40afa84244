#pragma once
// The recently mentioned Sina nicknames of one Sina user, most recent first, in the property
// list "Documents/sina_weibo/sina_recent_contact_<uid>.plist" (an array of strings).

#include <QString>
#include <QStringList>

#include "engine/core/AppHome.h"

namespace nvapp {

class PlistManager {
public:
    PlistManager(const nv::AppHome& home, const QString& sinaUserId);

    // Empty when the user id could not name a file (anything but letters, digits, '_' and '-').
    QString filePath() const { return path_; }
    // The names; nothing when the file is missing or is not a list of strings.
    QStringList readContacts() const;
    // Puts `name` at the front (dropping its earlier place) and writes the file atomically,
    // creating the folder when missing. False when nothing could be written.
    bool write(const QString& name) const;

private:
    QString path_;
};

}  // namespace nvapp
