/*
 * Runs the two notice fetches, the full check and the version check, through the shared HTTP
 * client, each tracked by its own request id where 0 means idle. start cancels the previous fetch
 * of the same kind, sends a GET, and keeps the id only if the callback has not already run. finish
 * clears that id and emits either a failed signal carrying the status and error, or a finished
 * signal carrying parseDocument's result.
 */
#include "app/notices/NVPushAndUpdateRequest.h"

#include <QJsonDocument>
#include <QUrl>
#include <memory>

#include "app/platform/HttpClient.h"

namespace nvapp {

NVPushAndUpdateRequest::NVPushAndUpdateRequest(HttpClient& http, QObject* parent) : QObject(parent), http_(http) {}

NVPushAndUpdateRequest::~NVPushAndUpdateRequest() { canceledChecks(); }

void NVPushAndUpdateRequest::checkAll(const QString& url) { start(Kind::All, url); }

void NVPushAndUpdateRequest::checkVersionUpdate(const QString& url) { start(Kind::Version, url); }

// Cancels whichever fetch is in flight and zeroes both ids, so isCheckingAll and isCheckingVersion
// both turn false.
void NVPushAndUpdateRequest::canceledChecks() {
    for (int* id : {&allId_, &versionId_}) {
        if (*id != 0) http_.cancel(*id);
        *id = 0;
    }
}

std::optional<QJsonObject> NVPushAndUpdateRequest::parseDocument(const QByteArray& body) {
    if (body.isEmpty()) return std::nullopt;
    QString text = QString::fromUtf8(body);
    // The substitution runs before parsing, so raw CR LF pairs inside JSON strings, which the
    // parser rejects as control characters, reach it as marker text.
    text.replace(QStringLiteral("\r\n"), QString::fromUtf8(kNoticeLineMarker));
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) return std::nullopt;
    return doc.object();
}

void NVPushAndUpdateRequest::start(Kind kind, const QString& url) {
    int& id = kind == Kind::All ? allId_ : versionId_;
    if (id != 0) http_.cancel(id);
    id = 0;
    const QUrl target(url);
    // A URL without a scheme fails at once through finish with status 0, and no request is sent.
    if (!target.isValid() || target.scheme().isEmpty()) {
        finish(kind, 0, {}, QStringLiteral("invalid notice URL"));
        return;
    }
    // The flag is shared with the callback so that the check below can tell whether send already
    // ran it synchronously.
    auto completed = std::make_shared<bool>(false);
    const int started = http_.send(this, HttpRequest::get(target), [this, kind, completed](const HttpResponse& r) {
        *completed = true;
        finish(kind, r.status, r.body, r.error);
    });
    // A client that answers at once has already delivered; its id must not be kept.
    if (!*completed) id = started;
}

void NVPushAndUpdateRequest::finish(Kind kind, int status, const QByteArray& body, const QString& error) {
    (kind == Kind::All ? allId_ : versionId_) = 0;
    // Only status 200 with an empty error goes on to parsing; an unparsable body still reports
    // finished, with nullopt.
    const bool ok = error.isEmpty() && status == 200;
    if (!ok) {
        QVariantMap info{{QStringLiteral("status"), status}, {QStringLiteral("error"), error}};
        if (kind == Kind::All) Q_EMIT checkAllFailed(info);
        else Q_EMIT checkVersionUpateFailed(info);
        return;
    }
    const auto document = parseDocument(body);
    if (kind == Kind::All) Q_EMIT checkAllFinished(document);
    else Q_EMIT checkVersionUpateFinished(document);
}

}  // namespace nvapp
