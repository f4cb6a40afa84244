/*
 * Runs a tiny HTTP server on the loopback interface that turns a browser's redirect into the
 * address handed to onRedirect. The constructor routes each new connection to accept(). accept()
 * buffers the socket's bytes until the request head ends, reads the request line and answers
 * through answer(). When an answer address is recognised, the callback is queued for the next loop
 * turn. Every accepted socket is a child of server_, which is how close() finds and aborts the
 * open ones.
 */
#include "app/share/LoopbackRedirectListener.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace nvapp {

namespace {

// Cap on bytes buffered while waiting for the blank line; a head larger than this aborts the
// socket.
constexpr qsizetype kMaxRequestBytes = 16 * 1024;
// Each socket is aborted this long after it is accepted, whether or not it has answered.
constexpr int kSocketLifetimeMs = 10000;

// Sends the fragment back as the query of "/fragment"; shows the answer page otherwise.
const QByteArray kRelayPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>NuvatGIF</title></head><body><script>"
    "if (location.hash.length > 1) location.replace('/fragment?' + location.hash.substring(1));"
    "</script></body></html>";

}  // namespace

LoopbackRedirectListener::LoopbackRedirectListener(std::function<void(const QString&)> onRedirect)
    : onRedirect_(std::move(onRedirect)) {
    // One newConnection signal can stand for several queued connections, so all of them are
    // drained.
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) accept(s);
    });
}

LoopbackRedirectListener::~LoopbackRedirectListener() { close(); }

bool LoopbackRedirectListener::listen() {
    // Calling listen() again keeps the port that was already chosen.
    if (server_.isListening()) return true;
    // Port 0 lets the system pick a free port. LocalHost is the IPv4 loopback that redirectUri()
    // names.
    return server_.listen(QHostAddress::LocalHost, 0);
}

void LoopbackRedirectListener::close() {
    server_.close();
    for (QTcpSocket* s : server_.findChildren<QTcpSocket*>()) s->abort();
}

QString LoopbackRedirectListener::redirectUri() const {
    // serverPort() is 0 until listen() succeeds, so this is only meaningful after it.
    return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
}

void LoopbackRedirectListener::answer(QTcpSocket* socket, int status, const QByteArray& html) {
    // Only 200 and 400 are sent here; any other status would be labelled "Bad Request".
    const QByteArray reason = status == 200 ? "OK" : "Bad Request";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
                  QByteArray::number(html.size()) + "\r\nConnection: close\r\n\r\n" + html);
    // The socket closes after the queued write is sent; the disconnected signal then deletes it.
    socket->disconnectFromHost();
}

void LoopbackRedirectListener::accept(QTcpSocket* socket) {
    // Parenting lets close() find the socket and lets server_ delete any that remain.
    socket->setParent(&server_);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context, so the abort is dropped if the socket is deleted first.
    QTimer::singleShot(kSocketLifetimeMs, socket, [socket] { socket->abort(); });
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (buffer->size() > kMaxRequestBytes) {
            socket->abort();
            return;
        }
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        // The request line is split on spaces, e.g. "GET /?code=abc HTTP/1.1" gives "GET",
        // "/?code=abc", "HTTP/1.1".
        const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
        buffer->clear();
        if (first.size() < 2 || first[0] != "GET" || !first[1].startsWith('/')) {
            answer(socket, 400, QByteArray());
            return;
        }
        const QString target = QString::fromLatin1(first[1]);
        const qsizetype q = target.indexOf(u'?');
        const QString path = q < 0 ? target : target.left(q);
        const QString query = q < 0 ? QString() : target.mid(q + 1);
        const QString base = redirectUri();
        QString url;
        // The relay page turned "#token=x" into "/fragment?token=x", so this rebuilds base +
        // "#token=x".
        if (path == QLatin1String("/fragment")) {
            url = base + u'#' + query;
        } else if (path == QLatin1String("/") && query.isEmpty()) {
            answer(socket, 200, kRelayPage);
            return;
        } else if (path == QLatin1String("/")) {
            url = base + u'?' + query;
        } else {
            answer(socket, 400, QByteArray());  // favicon and the like
            return;
        }
        // doneText is HTML-escaped, so any markup in it shows as plain text.
        const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>NuvatGIF</title></head><body><p>" +
                                doneText.toHtmlEscaped().toUtf8() + "</p></body></html>";
        answer(socket, 200, page);
        // Handled on the next turn of the loop: the handler may close and destroy this listener.
        QTimer::singleShot(0, &server_, [this, url] {
            // server_ is the timer's context, so the callback does not run once the listener has
            // been destroyed.
            if (onRedirect_) onRedirect_(url);
        });
    });
}

}  // namespace nvapp
