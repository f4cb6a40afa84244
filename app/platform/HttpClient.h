#pragma once
// HTTP requests with completion callbacks on the main thread. A request belongs to an owner
// QObject (the screen or object that asked): when the owner is destroyed first, the request is
// abandoned and its callback and progress reports never run. QtHttpClient runs them over Qt
// Network (gzip handled, local cache ignored); RecordingHttpClient wraps another client and
// notes every request, for tests that check what was sent and in which order.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

namespace nvapp {

struct HttpResponse {
    int status = 0;           // HTTP status, 0 when no response arrived
    QByteArray body;
    QString error;            // transport failure (no connection, time-out, answer cut off); empty otherwise
    bool transportOk() const { return error.isEmpty(); }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

struct MultipartPart {
    QString name;
    QByteArray data;
    QString fileName;         // empty for a plain field
    QByteArray contentType;   // empty: text/plain for fields, application/octet-stream for files
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QByteArray body;
    QByteArray contentType;
    int timeoutMs = 30000;
    // Optional progress reports (bytes done, bytes expected or -1), on the main thread.
    std::function<void(qint64, qint64)> uploadProgress;
    std::function<void(qint64, qint64)> downloadProgress;

    static HttpRequest get(const QUrl& url);
    // application/x-www-form-urlencoded, every name and value percent-encoded as UTF-8.
    static HttpRequest formPost(const QUrl& url, const QList<QPair<QString, QString>>& fields);
    // multipart/form-data with a fixed boundary that does not occur in the parts.
    static HttpRequest multipartPost(const QUrl& url, const QList<MultipartPart>& parts);
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts the request for `owner`; the callback runs once on the main thread, unless the
    // request is cancelled or the owner destroyed first. Returns an id for cancel().
    virtual int send(const QObject* owner, const HttpRequest& request, HttpCallback done) = 0;
    // Unowned form, being retired: every caller moves to the owned form above.
    int send(const HttpRequest& request, HttpCallback done) { return send(nullptr, request, std::move(done)); }
    virtual void cancel(int id) = 0;
};

class QtHttpClient final : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;
    using HttpClient::send;
    int send(const QObject* owner, const HttpRequest& request, HttpCallback done) override;
    void cancel(int id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class RecordingHttpClient final : public HttpClient {
public:
    // Forwards to `next` when given; otherwise records only and never completes.
    explicit RecordingHttpClient(HttpClient* next = nullptr, std::function<void(const HttpRequest&)> onSend = {})
        : next_(next), onSend_(std::move(onSend)) {}
    using HttpClient::send;
    int send(const QObject* owner, const HttpRequest& request, HttpCallback done) override;
    void cancel(int id) override;
    const std::vector<HttpRequest>& requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    HttpClient* next_;
    std::function<void(const HttpRequest&)> onSend_;
    std::vector<HttpRequest> requests_;
    int nextId_ = 1;
};

}  // namespace nvapp
