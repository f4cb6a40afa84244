#include "app/share/SecretStore.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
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

namespace {

// Runs a keyring job to its end, or gives up after timeoutMs. nullopt when it did not answer.
std::optional<QKeychain::Error> runJob(QKeychain::Job* job, int timeoutMs) {
    QEventLoop loop;
    QPointer<QKeychain::Job> guard(job);
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished) loop.exec();
    if (!finished) {
        // The job deletes itself when it ends some day; it must not reach this stack frame.
        if (guard) guard->disconnect(&loop);
        return std::nullopt;
    }
    return job->error();
}

bool keyringBroken(std::optional<QKeychain::Error> e) {
    return !e || (*e != QKeychain::NoError && *e != QKeychain::EntryNotFound);
}

}  // namespace

KeyringSecretStore::KeyringSecretStore(QString service, std::unique_ptr<SecretStore> fallback, int answerTimeoutMs)
    : fallback_(std::move(fallback)), service_(std::move(service)), timeoutMs_(answerTimeoutMs) {}

KeyringSecretStore::~KeyringSecretStore() = default;

QString KeyringSecretStore::read(const QString& key) {
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd()) return *it;
    QString value = readUncached(key);
    cache_.insert(key, value);
    return value;
}

QString KeyringSecretStore::readUncached(const QString& key) {
    if (available_) {
        auto* job = new QKeychain::ReadPasswordJob(service_);
        job->setKey(key);
        job->setAutoDelete(false);
        auto e = runJob(job, timeoutMs_);
        if (!keyringBroken(e)) {
            QString value = *e == QKeychain::NoError ? job->textData() : QString();
            delete job;
            // A value stored in the file while the keyring was away still counts.
            return value.isEmpty() ? fallback_->read(key) : value;
        }
        if (e) delete job;
        else job->setAutoDelete(true);
        available_ = false;
    }
    return fallback_->read(key);
}

bool KeyringSecretStore::write(const QString& key, const QString& value) {
    if (value.isEmpty()) {
        remove(key);
        return true;
    }
    cache_.remove(key);
    if (available_) {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey(key);
        job->setTextData(value);
        job->setAutoDelete(false);
        auto e = runJob(job, timeoutMs_);
        if (e) delete job;
        else job->setAutoDelete(true);
        if (e && *e == QKeychain::NoError) {
            fallback_->remove(key);  // no stale copy outside the keyring
            cache_.insert(key, value);
            return true;
        }
        available_ = false;
    }
    const bool stored = fallback_->write(key, value);
    if (stored) cache_.insert(key, value);
    return stored;
}

void KeyringSecretStore::remove(const QString& key) {
    cache_.insert(key, QString());
    if (available_) {
        auto* job = new QKeychain::DeletePasswordJob(service_);
        job->setKey(key);
        job->setAutoDelete(false);
        auto e = runJob(job, timeoutMs_);
        if (e) delete job;
        else job->setAutoDelete(true);
        if (keyringBroken(e) && !(e && *e == QKeychain::CouldNotDeleteEntry)) available_ = false;
    }
    fallback_->remove(key);
}

std::unique_ptr<SecretStore> makeSecretStore(const nv::AppHome& home, const SettingsStore& settings) {
    auto file = std::make_unique<FileSecretStore>(FileSecretStore::defaultPath(home));
    if (!settings.boolValue(QString::fromLatin1(shareconfig::kUseKeyring), true)) return file;
    return std::make_unique<KeyringSecretStore>(QStringLiteral("org.nuvatgif.NuvatGIF"), std::move(file));
}

}  // namespace nvapp
