#pragma once
// Where access tokens, session keys and OpenIDs are kept: the system keyring through QtKeychain,
// or, when no keyring answers (or the setting turns it off), a JSON file of mode 0600 in the app
// home. Secrets never pass through the settings store, and nothing here logs a value.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

#include "engine/core/AppHome.h"

namespace nvapp {

class SettingsStore;

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Empty when absent.
    virtual QString read(const QString& key) = 0;
    // An empty value removes the key. False when the value could not be stored anywhere.
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// A JSON object in one file, created with mode 0600 in a folder of mode 0700, replaced
// atomically on every change.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString path);
    QString read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    const QString& path() const { return path_; }

    // <home>/Library/Private/credentials.json
    static QString defaultPath(const nv::AppHome& home);

private:
    void load();
    bool save();
    QString path_;
    QJsonObject values_;
    bool loaded_ = false;
};

// The system keyring, with the file as the fallback: once the keyring fails to answer (no
// service, no daemon, access denied, no answer within a few seconds), every later call goes to
// the file. Calls wait for the keyring in a local event loop.
class KeyringSecretStore final : public SecretStore {
public:
    KeyringSecretStore(QString service, std::unique_ptr<SecretStore> fallback, int answerTimeoutMs = 5000);
    ~KeyringSecretStore() override;
    QString read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    bool keyringAvailable() const { return available_; }

private:
    QString readUncached(const QString& key);
    std::unique_ptr<SecretStore> fallback_;
    // Values already read or written, so that repeated reads do not go back to the keyring.
    QHash<QString, QString> cache_;
    QString service_;
    int timeoutMs_;
    bool available_ = true;
};

// The store the application uses: the keyring with the file fallback, or the file alone when
// "nvgif_use_keyring" is false.
std::unique_ptr<SecretStore> makeSecretStore(const nv::AppHome& home, const SettingsStore& settings);

}  // namespace nvapp
