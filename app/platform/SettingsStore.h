#pragma once
// The user-defaults stand-in: a typed key/value store, written and synchronised on every change.
// PlistSettingsStore keeps it as an XML property list in the app home's Library/Preferences/;
// MemorySettingsStore is the in-memory double for tests.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace nvapp {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // An invalid variant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
    // Stores and synchronises at once. An invalid variant removes the key.
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    bool contains(const QString& key) const { return value(key).isValid(); }

    // Typed reads in the manner of user defaults: numbers and numeric strings convert, anything
    // else gives the fallback.
    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 intValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    // Invalid when the key is absent or holds something that is not a date.
    QDateTime dateValue(const QString& key) const;
    // Empty when the key is absent or holds something that is not a dictionary.
    QVariantMap dictionaryValue(const QString& key) const;

    void setBool(const QString& key, bool v) { setValue(key, QVariant(v)); }
    void setInt(const QString& key, qint64 v) { setValue(key, QVariant(static_cast<qlonglong>(v))); }
    void setString(const QString& key, const QString& v) { setValue(key, QVariant(v)); }
    void setDate(const QString& key, const QDateTime& v) { setValue(key, QVariant(v)); }
    void setDictionary(const QString& key, const QVariantMap& v) { setValue(key, QVariant(v)); }
};

class MemorySettingsStore : public SettingsStore {
public:
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    const QVariantMap& all() const { return values_; }
    int writeCount() const { return writes_; }

protected:
    virtual void synchronize() {}
    QVariantMap values_;
    int writes_ = 0;
};

// Every change is one read-modify-write of the file under the folder's advisory lock, so the
// tool or a second instance writing the same file loses nothing; the store then holds the file's
// whole current content. A damaged file is kept beside it under a dated name and the store
// starts empty; a write that fails (a read-only home) keeps the change in memory. Both are
// reported through problem() for the window to show, and logged.
class PlistSettingsStore final : public MemorySettingsStore {
public:
    explicit PlistSettingsStore(QString path);
    const QString& path() const { return path_; }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    // The last problem with the file (see above); empty when there is none.
    const QString& problem() const { return problem_; }
    // The file name inside Library/Preferences/.
    static constexpr const char* kFileName = "org.nuvatgif.NuvatGIF.plist";

private:
    void update(const QString& key, const QVariant& value);
    void report(const QString& problem);
    QString path_;
    QString problem_;
};

}  // namespace nvapp
