#pragma once
// JSON fetch: a GET that ignores the local cache with a 30-second time-out; the body is decoded
// as UTF-8, every CR LF pair is removed, and the rest is parsed as JSON for the delegate.

#include <QJsonDocument>
#include <QString>

namespace nvapp {

class HttpClient;

class NVConnectionDelegate {
public:
    virtual ~NVConnectionDelegate() = default;
    virtual void didReceiveVersionInfo(const QJsonDocument& info) = 0;
    virtual void connectionDidFailWithError(const QString& error) = 0;
};

class NVConnection {
public:
    NVConnection(HttpClient& http, NVConnectionDelegate* delegate);
    ~NVConnection();  // cancels a request in flight
    NVConnection(const NVConnection&) = delete;
    NVConnection& operator=(const NVConnection&) = delete;

    // Starts a fetch, cancelling the previous one. An invalid URL fails at once.
    void get(const QString& url);
    void cancel();
    bool isLoading() const { return requestId_ != 0; }

    // The body rule, exposed for tests: null document for an empty body, an error for a body
    // that is not JSON.
    static QJsonDocument parseBody(const QByteArray& body, QString* error);

private:
    HttpClient& http_;
    NVConnectionDelegate* delegate_;
    int requestId_ = 0;
};

}  // namespace nvapp
