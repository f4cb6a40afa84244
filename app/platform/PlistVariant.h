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

}  // namespace nvapp
