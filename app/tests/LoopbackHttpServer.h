#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for the tests: it records every
// request and answers with a status and body chosen by the test. It closes itself after a
// time limit, so a test that goes wrong cannot leave it running.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <ostream>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace nvtest {

struct ReceivedRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QByteArray contentType;
    QByteArray body;

    QString path() const { return QUrl(QString::fromLatin1(target)).path(); }
    QUrlQuery query() const { return QUrlQuery(QUrl(QString::fromLatin1(target)).query()); }
    // Fields of an application/x-www-form-urlencoded body, decoded.
    QString formField(const QString& name) const {
        for (const QByteArray& pair : body.split('&')) {
            int eq = pair.indexOf('=');
            if (eq < 0) continue;
            if (QUrl::fromPercentEncoding(pair.left(eq)) == name) return QUrl::fromPercentEncoding(pair.mid(eq + 1));
        }
        return {};
    }
};

struct CannedResponse {
    int status = 200;
    QByteArray body;
    int delayMs = 0;      // answer this much later (a slow server)
    bool cutOff = false;  // promise more body than is sent, then drop the connection
};

// Pumps the event loop until pred() holds or the time runs out.
inline bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Lets queued events (replies, deferred deletions) run for a short while.
inline void settle(int ms = 150) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(int lifetimeMs = 60000) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) accept(s);
        });
        lifetime_.setSingleShot(true);
        QObject::connect(&lifetime_, &QTimer::timeout, &server_, [this] { server_.close(); });
        lifetime_.start(lifetimeMs);
    }

    bool listening() const { return server_.isListening(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    const std::vector<ReceivedRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }
    // How to answer; by default 200 with an empty body.
    std::function<CannedResponse(const ReceivedRequest&)> respond;

private:
    void accept(QTcpSocket* socket) {
        socket->setParent(&server_);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            int end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            ReceivedRequest r;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.target = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                int colon = line.indexOf(':');
                if (colon < 0) continue;
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length") length = value.toLongLong();
                if (name == "content-type") r.contentType = value;
            }
            if (buffer->size() < end + 4 + length) return;  // body not complete yet
            r.body = buffer->mid(end + 4, length);
            buffer->clear();
            requests_.push_back(r);
            CannedResponse answer = respond ? respond(r) : CannedResponse{};
            const qsizetype promised = answer.body.size() + (answer.cutOff ? 100 : 0);
            QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\nContent-Type: text/plain\r\n" +
                             "Content-Length: " + QByteArray::number(promised) +
                             "\r\nConnection: close\r\n\r\n" + answer.body;
            // A cut-off answer closes after what was written, short of the promised length: an
            // abort instead could drop the written part too when the machine is busy.
            auto send = [socket, out] {
                socket->write(out);
                socket->disconnectFromHost();
            };
            if (answer.delayMs > 0)
                QTimer::singleShot(answer.delayMs, socket, send);
            else
                send();
        });
    }

    QTcpServer server_;
    QTimer lifetime_;
    std::vector<ReceivedRequest> requests_;
};

}  // namespace nvtest
