#pragma once
// JSON fetch: a GET that ignores the local cache with a 30-second time-out; the body is decoded
// as UTF-8, every CR LF pair is removed, and the rest is parsed as JSON. The answer comes as a
// signal, so whoever connects to it names itself as receiver and is never called after it has
// gone; the request itself belongs to the connection and is abandoned with it.

#include <QJsonDocument>
#include <QObject>
#include <QString>

namespace nvapp {

class HttpClient;

class NVConnection final : public QObject {
    Q_OBJECT

public:
    explicit NVConnection(HttpClient& http, QObject* parent = nullptr);
    ~NVConnection() override;  // cancels a request in flight

    // Starts a fetch, cancelling the previous one. An invalid URL fails at once.
    void get(const QString& url);
    void cancel();
    bool isLoading() const { return requestId_ != 0; }

    // The body rule, exposed for tests: null document for an empty body, an error for a body
    // that is not JSON.
    static QJsonDocument parseBody(const QByteArray& body, QString* error);

Q_SIGNALS:
    // A JSON answer (an empty body reports nothing).
    void didReceiveVersionInfo(const QJsonDocument& info);
    void connectionDidFailWithError(const QString& error);

private:
    HttpClient& http_;
    int requestId_ = 0;
};

}  // namespace nvapp
