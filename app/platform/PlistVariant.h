#pragma once
// Conversion between Apple-format property lists (libplist) and Qt variants, and whole-file
// dictionary load/save. Used by the settings store and the usage counters.
//
// Mapping: bool <-> <true/>/<false/>, integers <-> <integer>, double <-> <real>, QString <->
// <string>, QDateTime <-> <date>, QByteArray <-> <data>, QVariantMap <-> <dict>, QVariantList /
// QStringList <-> <array>. Variants of any other type are skipped.

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "engine/core/PropertyList.h"

namespace nvapp {

QVariant plistToVariant(plist_t node);
// Null for a variant that has no property-list form.
nv::PlistPtr variantToPlist(const QVariant& value);

// Reads a property-list file whose root is a dictionary. nullopt when the file is missing,
// unreadable, not a property list, or its root is not a dictionary.
std::optional<QVariantMap> loadPlistDictionary(const QString& path);
// Writes the dictionary as an XML property list, atomically. False on failure.
bool savePlistDictionary(const QString& path, const QVariantMap& dict);

// A dictionary file read for a store that keeps what it cannot read: a file that exists but is
// not a property-list dictionary is renamed beside itself to "<name>.corrupt-YYYYmmdd-HHMMSS"
// (never overwritten), the store starts empty and `problem` says what happened, for the window
// to tell the user.
struct PlistDictionaryLoad {
    QVariantMap values;
    QString problem;  // empty when the file was fine or absent
};
PlistDictionaryLoad loadPlistDictionaryKeepingDamaged(const QString& path);

// One read-modify-write of a dictionary file, safe against other processes (the tool, a second
// instance): holds the advisory lock of the file's folder, reads the file afresh (keeping a
// damaged one as above), applies `change` and writes the result atomically. `change` returns
// false to write nothing. The result is the dictionary as written (or as read when nothing was
// written); a failure carries the system's reason ("Permission denied" for a read-only home).
struct PlistDictionaryUpdate {
    QVariantMap values;
    QString problem;  // a damaged file kept aside, or the failed write; empty when all went well
    bool written = false;
};
PlistDictionaryUpdate updatePlistDictionary(const QString& path, const std::function<bool(QVariantMap&)>& change);

}  // namespace nvapp
