#pragma once
// Where access tokens, session keys and OpenIDs are kept: the system keyring through QtKeychain,
// or, when no keyring answers (or the setting turns it off), a JSON file of mode 0600 in the app
// home. Secrets never pass through the settings store, and nothing here logs a value. Nothing
// here waits for the keyring: it is read in the background, and screens that need a stored
// credential wait for the store to be loaded (whenLoaded) before they look.

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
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
    // True once the values a store reads in the background have arrived (always, for stores
    // that read at once).
    virtual bool isLoaded() const { return true; }
    // Runs fn on the main thread once the store is loaded (at once when it is), unless
    // `receiver` has been destroyed by then.
    virtual void whenLoaded(const QObject* receiver, std::function<void()> fn);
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

// The system keyring, with the file as the fallback. The keys given when it is made are read
// from the keyring in the background (QtKeychain jobs answering by signal); until they have
// arrived, and for keys not read yet, the file answers. Writes and removals change the kept
// values at once and reach the keyring in the background; a value the keyring refuses goes to
// the file. Once the keyring fails to answer (no service, no daemon, access denied, no answer
// within the time-out), every later call goes to the file.
class KeyringSecretStore final : public QObject, public SecretStore {
    Q_OBJECT

public:
    KeyringSecretStore(QString service, std::unique_ptr<SecretStore> fallback, const QStringList& preload,
                       int answerTimeoutMs = 5000);
    ~KeyringSecretStore() override;
    QString read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    bool isLoaded() const override { return loading_.isEmpty(); }
    void whenLoaded(const QObject* receiver, std::function<void()> fn) override;
    bool keyringAvailable() const { return available_; }
    // No keyring job is running (for tests).
    bool isIdle() const { return loading_.isEmpty() && jobsRunning_ == 0; }

Q_SIGNALS:
    // The preloaded keys have arrived (or the keyring gave up).
    void loaded();

private:
    void startRead(const QString& key);
    void readAnswered(const QString& key, int error, const QString& value);
    void startWrite(const QString& key, const QString& value);
    void startRemove(const QString& key);
    void giveUpKeyring();
    void finishLoading();

    std::unique_ptr<SecretStore> fallback_;
    // Values read from the keyring or written by this store.
    QHash<QString, QString> cache_;
    // Keys whose place is settled: read from the keyring, written or removed here. For one
    // without a kept value the file answers.
    QSet<QString> known_;
    // Keys whose background read has not answered yet.
    QSet<QString> loading_;
    QString service_;
    QTimer answerTimeout_;
    int jobsRunning_ = 0;
    bool available_ = true;
};

// The keys of the share clients' stored accounts and registered applications, which the
// application's store reads from the keyring in the background as it starts.
QStringList shareSecretKeys();

// The store the application uses: the keyring with the file fallback, or the file alone when
// "nvgif_use_keyring" is false.
std::unique_ptr<SecretStore> makeSecretStore(const nv::AppHome& home, const SettingsStore& settings);

}  // namespace nvapp
