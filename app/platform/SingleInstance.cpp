/*
 * Keeps one running instance per app home through a named local socket. claim() first tries to
 * connect to the name derived from the home. If something answers, another instance is running: it
 * is sent a raise line and this one reports HandedOver. Otherwise this instance listens on the
 * name and runs onRaise whenever a connecting peer sends text containing "raise".
 */
#include "app/platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

#include "engine/core/FolderLock.h"

namespace nvapp {

namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr const char* kRaise = "raise\n";
}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& home) : home_(home), name_(serverName(home)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const std::filesystem::path& home) {
    // The absolute, lexically normalised path feeds the hash, so a relative path and its absolute
    // form map to one name; the user id in the name keeps different users apart.
    const QByteArray path = QByteArray::fromStdString(std::filesystem::absolute(home).lexically_normal().string());
    const QByteArray hash = QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("nuvatgif-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

SingleInstance::Claim SingleInstance::claim(std::function<void()> onRaise) {
    // Two instances started together decide one after the other.
    nv::FolderLock lock(home_);
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        socket.write(kRaise);
        socket.waitForBytesWritten(kConnectTimeoutMs);
        socket.disconnectFromServer();
        return Claim::HandedOver;
    }
    // Nobody answers: a socket left by an instance that was killed is removed first.
    QLocalServer::removeServer(name_);
    server_ = std::make_unique<QLocalServer>();
    // Only the same user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        server_.reset();
        return Claim::Failed;
    }
    onRaise_ = std::move(onRaise);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                if (peer->readAll().contains("raise") && onRaise_) onRaise_();
            });
        }
    });
    return Claim::First;
}

}  // namespace nvapp
