/*
 * Builds HTTP requests and sends them through Qt's network manager. Each send gets an increasing
 * integer id mapped to its reply. The finished handler, the owner's destruction, cancel and the
 * client's destructor each drop that entry or abandon the reply. The last three disconnect the
 * reply first so that no callback runs. The recording client logs every request, lets a hook see
 * it, and forwards it to a next client when one is set.
 */
#include "app/platform/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <map>

namespace nvapp {

HttpRequest HttpRequest::get(const QUrl& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

HttpRequest HttpRequest::formPost(const QUrl& url, const QList<QPair<QString, QString>>& fields) {
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.contentType = "application/x-www-form-urlencoded";
    // Names and values are percent-encoded and joined with &; for example, fields (a, "x y") and
    // (b, "1") give a=x%20y&b=1.
    for (const auto& [name, value] : fields) {
        if (!r.body.isEmpty()) r.body += '&';
        r.body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return r;
}

HttpRequest HttpRequest::multipartPost(const QUrl& url, const QList<MultipartPart>& parts) {
    // Pick a boundary that occurs in no part.
    QByteArray boundary;
    // A random 64-bit hex suffix makes a clash rare; the loop draws again until no part's data
    // contains the boundary.
    for (;;) {
        boundary = "NuvatGIFBoundary" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        bool clash = false;
        for (const auto& p : parts) clash = clash || p.data.contains(boundary);
        if (!clash) break;
    }
    // Backslashes and quotes are escaped and line breaks become spaces, so a name cannot end the
    // quoted value or the header line.
    auto quoted = [](const QString& s) {
        QByteArray b = s.toUtf8();
        b.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
        return '"' + b + '"';
    };
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.contentType = "multipart/form-data; boundary=" + boundary;
    for (const auto& p : parts) {
        r.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quoted(p.name);
        if (!p.fileName.isEmpty()) r.body += "; filename=" + quoted(p.fileName);
        r.body += "\r\nContent-Type: ";
        // An explicit content type wins; otherwise a part without a file name is sent as UTF-8
        // text and a file part as binary.
        r.body += !p.contentType.isEmpty() ? p.contentType
                                           : (p.fileName.isEmpty() ? QByteArray("text/plain; charset=utf-8")
                                                                   : QByteArray("application/octet-stream"));
        r.body += "\r\n\r\n" + p.data + "\r\n";
    }
    // The closing delimiter carries the two trailing dashes that end the body.
    r.body += "--" + boundary + "--\r\n";
    return r;
}

struct QtHttpClient::Impl {
    QNetworkAccessManager manager;
    std::map<int, QPointer<QNetworkReply>> replies;
    int nextId = 1;
};

QtHttpClient::QtHttpClient() : impl_(std::make_unique<Impl>()) {}

QtHttpClient::~QtHttpClient() {
    for (auto& [id, reply] : impl_->replies) {
        if (!reply) continue;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
}

int QtHttpClient::send(const QObject* owner, const HttpRequest& request, HttpCallback done) {
    QNetworkRequest req(request.url);
    // The cache is bypassed both ways, so each request goes to the network and nothing is stored.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setTransferTimeout(request.timeoutMs);
    if (!request.contentType.isEmpty()) req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);

    QNetworkReply* reply = nullptr;
    // A GET with a body goes through sendCustomRequest, since get() sends none.
    if (request.method == "GET" && request.body.isEmpty())
        reply = impl_->manager.get(req);
    else
        reply = impl_->manager.sendCustomRequest(req, request.method, request.body);

    // Ids start at 1, so 0 is never handed out and callers can use it as "no request".
    int id = impl_->nextId++;
    impl_->replies[id] = reply;
    if (request.uploadProgress)
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, request.uploadProgress);
    if (request.downloadProgress)
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, request.downloadProgress);
    Impl* impl = impl_.get();
    if (owner) {
        // The owner going first abandons the request: nothing is reported to it. The reply is a
        // child of the manager, so this connection never outlives the client.
        QObject::connect(owner, &QObject::destroyed, reply, [impl, id, reply] {
            impl->replies.erase(id);
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [impl, id, reply, done = std::move(done)] {
        impl->replies.erase(id);
        HttpResponse r;
        QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Without a status attribute no HTTP response arrived, and the status becomes 0.
        r.status = status.isValid() ? status.toInt() : 0;
        r.body = reply->readAll();
        // An HTTP error status is still a response; a missing response, or one whose connection
        // broke before the body was complete, is a failure.
        const bool brokenConnection = reply->error() != QNetworkReply::NoError && reply->error() < 100;
        if (r.status == 0 || brokenConnection)
            r.error = reply->errorString().isEmpty() ? QStringLiteral("no response") : reply->errorString();
        // deleteLater defers deletion, so the reply stays valid for the rest of this lambda.
        reply->deleteLater();
        if (done) done(r);
    });
    return id;
}

void QtHttpClient::cancel(int id) {
    auto it = impl_->replies.find(id);
    if (it == impl_->replies.end()) return;
    QPointer<QNetworkReply> reply = it->second;
    impl_->replies.erase(it);
    // The entry is erased even when the QPointer shows the reply was already deleted.
    if (!reply) return;
    reply->disconnect();  // a cancelled request reports nothing
    reply->abort();
    reply->deleteLater();
}

int RecordingHttpClient::send(const QObject* owner, const HttpRequest& request, HttpCallback done) {
    requests_.push_back(request);
    if (onSend_) onSend_(request);
    if (next_) return next_->send(owner, request, std::move(done));
    // Without a next client the callback is never called; the returned id only counts sends.
    return nextId_++;
}

void RecordingHttpClient::cancel(int id) {
    // Cancels are forwarded to the next client when there is one and otherwise ignored.
    if (next_) next_->cancel(id);
}

}  // namespace nvapp
