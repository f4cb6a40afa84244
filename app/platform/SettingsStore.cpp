/*
 * Implements the typed reads shared by every settings store, and the two writable stores. Each
 * typed reader goes through the virtual value() and converts the variant, giving the fallback when
 * it cannot. MemorySettingsStore keeps a map and calls synchronize() after each real change.
 * PlistSettingsStore routes every set and remove through update(), which rewrites the file and
 * then adopts the file's whole content. It records any problem through report().
 */
#include "app/platform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>

#include "app/platform/PlistVariant.h"
#include "engine/core/Log.h"

namespace nvapp {

bool SettingsStore::boolValue(const QString& key, bool fallback) const {
    QVariant v = value(key);
    if (!v.isValid()) return fallback;
    // A stored bool is used as it is; otherwise any value that converts to an integer counts, so 0
    // is false and 2 is true, before the words yes/no/true/false are tried.
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (ok) return n != 0;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed().toLower();
        if (s == "yes" || s == "true") return true;
        if (s == "no" || s == "false") return false;
    }
    return fallback;
}

qint64 SettingsStore::intValue(const QString& key, qint64 fallback) const {
    QVariant v = value(key);
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    // A value that is not an integer, such as 2.7 or the text "2.7", is truncated toward zero,
    // giving 2.
    double d = v.toDouble(&ok);
    return ok ? static_cast<qint64>(d) : fallback;
}

double SettingsStore::doubleValue(const QString& key, double fallback) const {
    QVariant v = value(key);
    bool ok = false;
    double d = v.toDouble(&ok);
    return ok ? d : fallback;
}

QString SettingsStore::stringValue(const QString& key, const QString& fallback) const {
    QVariant v = value(key);
    // Only text and the three numeric types convert; a bool, date or dictionary gives the
    // fallback, as does an absent key.
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
        return v.toString();
    return fallback;
}

QDateTime SettingsStore::dateValue(const QString& key) const {
    QVariant v = value(key);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QVariantMap SettingsStore::dictionaryValue(const QString& key) const {
    QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

void MemorySettingsStore::setValue(const QString& key, const QVariant& value) {
    // An invalid variant means removal, so setValue(key, QVariant()) behaves like remove(key).
    if (!value.isValid()) {
        remove(key);
        return;
    }
    values_.insert(key, value);
    ++writes_;
    synchronize();
}

void MemorySettingsStore::remove(const QString& key) {
    // Removing an absent key does nothing: no write is counted and no synchronisation runs.
    if (values_.remove(key) == 0) return;
    ++writes_;
    synchronize();
}

PlistSettingsStore::PlistSettingsStore(QString path) : path_(std::move(path)) {
    // Loading always yields a map and a problem text; any problem is recorded and logged, and the
    // store starts from the values the load returned.
    PlistDictionaryLoad loaded = loadPlistDictionaryKeepingDamaged(path_);
    values_ = std::move(loaded.values);
    report(loaded.problem);
}

void PlistSettingsStore::setValue(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return;
    }
    update(key, value);
}

void PlistSettingsStore::remove(const QString& key) { update(key, QVariant()); }

void PlistSettingsStore::update(const QString& key, const QVariant& value) {
    // The lambda returns true for every insert and, for a removal, only when the key was present
    // in the file's current content.
    PlistDictionaryUpdate result = updatePlistDictionary(path_, [&](QVariantMap& values) {
        if (value.isValid()) {
            values.insert(key, value);
            return true;
        }
        return values.remove(key) > 0;
    });
    // After a successful write, or when nothing went wrong, the file's map replaces the in-memory
    // one and picks up keys written by others; after a failure only this one change is applied in
    // memory, so it lasts for this run.
    if (result.written || result.problem.isEmpty()) {
        values_ = std::move(result.values);
    } else if (value.isValid()) {
        values_.insert(key, value);  // not on disk: kept for this run
    } else {
        values_.remove(key);
    }
    // Unlike MemorySettingsStore::remove, every call here counts a write, even when the key was
    // absent.
    ++writes_;
    report(result.problem);
}

void PlistSettingsStore::report(const QString& problem) {
    // An empty problem leaves the last one in place, so problem() keeps reporting an earlier
    // failure after later writes succeed.
    if (problem.isEmpty()) return;
    problem_ = problem;
    nv::logWarning("settings: " + problem.toStdString());
}

}  // namespace nvapp
