/*
 * Keeps one Sina user's recently mentioned names in a property list whose path the constructor
 * derives from the user id. write reads the current list first, so each save is the old list with
 * one name moved or added to the front.
 */
#include "app/composer/PlistManager.h"

#include <QDir>
#include <QRegularExpression>

#include "app/platform/PlistVariant.h"
#include "engine/core/PropertyList.h"

namespace nvapp {

PlistManager::PlistManager(const nv::AppHome& home, const QString& sinaUserId) {
    // The id comes from the network; it only names a file when it cannot leave the folder.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // An id that fails the pattern leaves path_ empty, so readContacts returns nothing and write
    // returns false.
    if (!safe.match(sinaUserId).hasMatch()) return;
    const QString folder = QString::fromStdString((home.documents() / "sina_weibo").string());
    path_ = folder + QStringLiteral("/sina_recent_contact_%1.plist").arg(sinaUserId);
}

QStringList PlistManager::readContacts() const {
    if (path_.isEmpty() || !QFileInfo::exists(path_)) return {};
    auto root = nv::loadPlistFile(path_.toStdString());
    if (!root.ok()) return {};
    QStringList names;
    for (const QVariant& v : plistToVariant(root.value().get()).toList())
        if (v.typeId() == QMetaType::QString) names << v.toString();
    return names;
}

bool PlistManager::write(const QString& name) const {
    if (path_.isEmpty()) return false;
    QStringList names = readContacts();
    // Only the first earlier copy is removed.
    names.removeOne(name);
    names.prepend(name);
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
    nv::PlistPtr root = variantToPlist(QVariant(names));
    return root && nv::savePlistXmlAtomic(path_.toStdString(), root.get()).ok();
}

}  // namespace nvapp
