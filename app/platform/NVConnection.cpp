/*
 * Fetches a JSON document over the shared HttpClient and reports the result through Qt signals. At
 * most one request is outstanding: get cancels the previous one, the completion clears the id, and
 * destruction cancels. parseBody holds the body rule so tests can check it without a network.
 */
#include "app/platform/NVConnection.h"

#include <QJsonParseError>
#include <QUrl>

#include "app/platform/HttpClient.h"

namespace nvapp {

NVConnection::NVConnection(HttpClient& http, QObject* parent) : QObject(parent), http_(http) {}

NVConnection::~NVConnection() { cancel(); }

QJsonDocument NVConnection::parseBody(const QByteArray& body, QString* error) {
    QString text = QString::fromUtf8(body);
    // Only CR LF pairs are removed; a lone CR or LF stays. A body of just "\r\n" becomes empty and
    // gives a null document with no error.
    text.remove(QStringLiteral("\r\n"));
    if (text.isEmpty()) return {};
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &pe);
    if (doc.isNull() && error) *error = QStringLiteral("response is not JSON: ") + pe.errorString();
    return doc;
}

void NVConnection::get(const QString& url) {
    cancel();
    // In strict mode a malformed URL is invalid, and one without a scheme, such as a bare path, is
    // refused as well.
    QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().isEmpty()) {
        // The failure signal is emitted before get returns.
        Q_EMIT connectionDidFailWithError(QStringLiteral("invalid URL"));
        return;
    }
    HttpRequest request = HttpRequest::get(u);
    request.timeoutMs = 30000;
    // The request is owned by this object, so the callback never runs after the connection is
    // destroyed.
    requestId_ = http_.send(this, request, [this](const HttpResponse& r) {
        // The id is cleared before any signal, so slots see isLoading() false and may start
        // another get.
        requestId_ = 0;
        if (!r.transportOk()) {
            Q_EMIT connectionDidFailWithError(r.error);
            return;
        }
        QString error;
        QJsonDocument doc = parseBody(r.body, &error);
        if (!error.isEmpty()) {
            Q_EMIT connectionDidFailWithError(error);
            return;
        }
        if (!doc.isNull()) Q_EMIT didReceiveVersionInfo(doc);
    });
}

void NVConnection::cancel() {
    if (requestId_ != 0) http_.cancel(requestId_);
    requestId_ = 0;
}

}  // namespace nvapp
