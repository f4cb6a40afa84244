#pragma once
// Receives the answer of a browser login: a small HTTP server on 127.0.0.1 (random port) that
// the network's authorisation page redirects to. An answer in the query reaches it directly;
// an answer in the fragment (which browsers keep to themselves) is relayed by a one-line page
// that sends the fragment back as a query. Each address received goes to onRedirect as the
// browser saw it (the fragment restored after "#").

#include <QString>
#include <QTcpServer>
#include <functional>

namespace nvapp {

class LoopbackRedirectListener {
public:
    explicit LoopbackRedirectListener(std::function<void(const QString& url)> onRedirect);
    ~LoopbackRedirectListener();

    bool listen();
    void close();
    bool isListening() const { return server_.isListening(); }
    // "http://127.0.0.1:<port>/"
    QString redirectUri() const;
    // Shown in the browser once an answer has arrived.
    QString doneText;

private:
    void accept(class QTcpSocket* socket);
    void answer(class QTcpSocket* socket, int status, const QByteArray& html);
    std::function<void(const QString&)> onRedirect_;
    QTcpServer server_;
};

}  // namespace nvapp
