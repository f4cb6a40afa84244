#include "app/share/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <fcntl.h>
#include <qt6keychain/keychain.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/platform/SettingsStore.h"
#include "app/share/ShareConfig.h"

namespace nvapp {

FileSecretStore::FileSecretStore(QString path) : path_(std::move(path)) {}

QString FileSecretStore::defaultPath(const nv::AppHome& home) {
    return QString::fromStdString((home.root() / "Library" / "Private" / "credentials.json").string());
}

void FileSecretStore::load() {
    if (loaded_) return;
    loaded_ = true;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return;
    // A file left readable by others is tightened before it is used.
    ::chmod(QFile::encodeName(path_).constData(), 0600);
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (doc.isObject()) values_ = doc.object();
}

bool FileSecretStore::save() {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QByteArray tmp = QFile::encodeName(path_ + QStringLiteral(".tmp"));
    const QByteArray data = QJsonDocument(values_).toJson(QJsonDocument::Compact);
    // Created with mode 0600 from the first byte, so the secrets are never readable by others.
    int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    qsizetype done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n <= 0) break;
        done += n;
    }
    const bool ok = done == data.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.constData(), QFile::encodeName(path_).constData()) != 0) {
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}

QString FileSecretStore::read(const QString& key) {
    load();
    return values_.value(key).toString();
}

bool FileSecretStore::write(const QString& key, const QString& value) {
    load();
    if (value.isEmpty()) {
        remove(key);
        return true;
    }
    if (values_.value(key).toString() == value) return true;
    values_.insert(key, value);
    return save();
}

void FileSecretStore::remove(const QString& key) {
    load();
    if (!values_.contains(key)) return;
    values_.remove(key);
    save();
}

void SecretStore::whenLoaded(const QObject*, std::function<void()> fn) {
    if (fn) fn();
}

namespace {

// An error that means the keyring cannot be used (as opposed to "no such entry").
bool keyringBroken(QKeychain::Error e) { return e != QKeychain::NoError && e != QKeychain::EntryNotFound; }

}  // namespace

QStringList shareSecretKeys() {
    using namespace shareconfig;
    QStringList keys = {QStringLiteral("OAUTH_WEIBO_KEY"), QStringLiteral("renren_sessionKey"),
                        QStringLiteral("tencent_accessToken"), QStringLiteral("tencent_openid")};
    for (const char* k : {kSinaAppKey, kSinaAppSecret, kSinaRedirectUrl, kSinaOfficialUid, kRenRenAppId, kRenRenApiKey,
                          kRenRenSecret, kRenRenRedirectUrl, kTencentAppId, kTencentRedirectUrl})
        keys << QString::fromLatin1(k);
    return keys;
}

KeyringSecretStore::KeyringSecretStore(QString service, std::unique_ptr<SecretStore> fallback,
                                       const QStringList& preload, int answerTimeoutMs)
    : fallback_(std::move(fallback)), service_(std::move(service)) {
    // A keyring that has not answered every preloaded key in time is given up.
    answerTimeout_.setSingleShot(true);
    answerTimeout_.setInterval(answerTimeoutMs);
    QObject::connect(&answerTimeout_, &QTimer::timeout, this, [this] {
        if (!loading_.isEmpty()) giveUpKeyring();
    });
    for (const QString& key : preload) startRead(key);
    if (!loading_.isEmpty()) answerTimeout_.start();
}

// Jobs still running are children of this store and go with it; their answers never arrive.
KeyringSecretStore::~KeyringSecretStore() = default;

void KeyringSecretStore::whenLoaded(const QObject* receiver, std::function<void()> fn) {
    if (!fn) return;
    if (isLoaded()) return fn();
    QObject::connect(this, &KeyringSecretStore::loaded, receiver ? receiver : this, std::move(fn),
                     Qt::SingleShotConnection);
}

void KeyringSecretStore::startRead(const QString& key) {
    if (!available_ || loading_.contains(key)) return;
    auto* job = new QKeychain::ReadPasswordJob(service_, this);
    job->setKey(key);
    job->setAutoDelete(true);
    loading_.insert(key);
    ++jobsRunning_;
    QObject::connect(job, &QKeychain::Job::finished, this, [this, key](QKeychain::Job* j) {
        --jobsRunning_;
        readAnswered(key, j->error(), static_cast<QKeychain::ReadPasswordJob*>(j)->textData());
    });
    job->start();
}

void KeyringSecretStore::readAnswered(const QString& key, int error, const QString& value) {
    // An answer after the store gave up on the keyring, or to a key no longer awaited, is stale.
    if (!available_ || !loading_.remove(key)) return;
    if (keyringBroken(static_cast<QKeychain::Error>(error))) return giveUpKeyring();
    known_.insert(key);
    // An empty answer leaves the key to the file: a value stored there while the keyring was
    // away still counts.
    if (!value.isEmpty()) cache_.insert(key, value);
    if (loading_.isEmpty()) finishLoading();
}

void KeyringSecretStore::giveUpKeyring() {
    available_ = false;
    loading_.clear();
    finishLoading();
}

void KeyringSecretStore::finishLoading() {
    answerTimeout_.stop();
    Q_EMIT loaded();
}

QString KeyringSecretStore::read(const QString& key) {
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd()) return *it;
    // Not kept: the file answers now; a key not asked for yet is read for next time.
    if (available_ && !known_.contains(key) && !loading_.contains(key)) {
        const bool wasLoaded = isLoaded();
        startRead(key);
        if (wasLoaded && !loading_.isEmpty()) answerTimeout_.start();
    }
    return fallback_->read(key);
}

bool KeyringSecretStore::write(const QString& key, const QString& value) {
    if (value.isEmpty()) {
        remove(key);
        return true;
    }
    // The value written wins over a read of the same key still under way.
    if (loading_.remove(key) && loading_.isEmpty()) finishLoading();
    known_.insert(key);
    if (!available_) {
        const bool stored = fallback_->write(key, value);
        if (stored) cache_.insert(key, value);
        return stored;
    }
    cache_.insert(key, value);
    startWrite(key, value);
    return true;
}

void KeyringSecretStore::startWrite(const QString& key, const QString& value) {
    auto* job = new QKeychain::WritePasswordJob(service_, this);
    job->setKey(key);
    job->setTextData(value);
    job->setAutoDelete(true);
    ++jobsRunning_;
    QObject::connect(job, &QKeychain::Job::finished, this, [this, key, value](QKeychain::Job* j) {
        --jobsRunning_;
        if (j->error() == QKeychain::NoError) {
            fallback_->remove(key);  // no stale copy outside the keyring
            return;
        }
        available_ = false;
        // The keyring refused it: the file keeps the value, unless it has changed since.
        if (cache_.value(key) == value) fallback_->write(key, value);
    });
    job->start();
}

void KeyringSecretStore::remove(const QString& key) {
    if (loading_.remove(key) && loading_.isEmpty()) finishLoading();
    cache_.remove(key);
    known_.insert(key);
    fallback_->remove(key);
    if (available_) startRemove(key);
}

void KeyringSecretStore::startRemove(const QString& key) {
    auto* job = new QKeychain::DeletePasswordJob(service_, this);
    job->setKey(key);
    job->setAutoDelete(true);
    ++jobsRunning_;
    QObject::connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* j) {
        --jobsRunning_;
        const QKeychain::Error e = j->error();
        if (keyringBroken(e) && e != QKeychain::CouldNotDeleteEntry) available_ = false;
    });
    job->start();
}

std::unique_ptr<SecretStore> makeSecretStore(const nv::AppHome& home, const SettingsStore& settings) {
    auto file = std::make_unique<FileSecretStore>(FileSecretStore::defaultPath(home));
    if (!settings.boolValue(QString::fromLatin1(shareconfig::kUseKeyring), true)) return file;
    return std::make_unique<KeyringSecretStore>(QStringLiteral("org.nuvatgif.NuvatGIF"), std::move(file),
                                                shareSecretKeys());
}

}  // namespace nvapp
