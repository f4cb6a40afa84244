/*
 * Keeps per-code usage counts in a plist under the preferences folder and uploads them to the
 * statistics host. Each increment and each post-upload subtraction is one locked read-modify-write
 * through updatePlistDictionary, and any problem it reports is logged and kept for problem().
 * uploadClickCount snapshots the counts, marks an upload in flight and hands that snapshot to
 * finishUpload, which subtracts exactly the snapshot.
 */
#include "app/shell/ClickCount.h"

#include <QFile>
#include <QFileInfo>

#include "app/platform/PlistVariant.h"
#include "engine/core/Log.h"
#include "app/shell/AppContext.h"

namespace nvapp {

ClickCount::ClickCount(const Platform& platform) : platform_(platform) {}

ClickCount::~ClickCount() {
    // The pending response callback captures this, so an upload still in flight is cancelled
    // first.
    if (requestId_ != 0 && platform_.http) platform_.http->cancel(requestId_);
}

ClickCount* ClickCount::shareClickCount() {
    return &AppContext::current()->clicks;
}

QString ClickCount::countFilePath() const {
    return QString::fromStdString((platform_.home.preferences() / "CountData.plist").string());
}

QVariantMap ClickCount::loadCounts() const { return loadPlistDictionary(countFilePath()).value_or(QVariantMap()); }

QString ClickCount::contentString(const QVariantMap& counts) {
    QString out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out += QStringLiteral("%1!%2|").arg(it.key()).arg(it.value().toLongLong());
    return out;
}

void ClickCount::increaseCountForIndex(const QString& code) {
    if (code.isEmpty()) return;
    // One locked read-modify-write: the tool or a second instance counting at the same time
    // loses nothing; a damaged file is kept aside and a failed write reported (problem()).
    report(updatePlistDictionary(countFilePath(), [&](QVariantMap& counts) {
               // A code not yet in the file reads as 0, so its first click stores 1.
               counts.insert(code, counts.value(code).toLongLong() + 1);
               return true;
           }).problem);
}

void ClickCount::uploadClickCount() {
    if (!platform_.reachability || !platform_.reachability->isUnmetered() || isDataUploading_) return;
    const QVariantMap counts = loadCounts();
    if (counts.isEmpty()) return;
    QUrl url = platform_.serviceUrl(config::kStatsHost, QStringLiteral("action.php"));
    if (url.isEmpty() || !platform_.http) return;  // no statistics host: the counts stay here
    HttpRequest request = HttpRequest::formPost(
        url, {{QStringLiteral("software"), QStringLiteral("rOzuveruz")}, {QStringLiteral("content"), contentString(counts)}});
    isDataUploading_ = true;
    // The snapshot travels with the callback, so finishUpload removes what was sent even if clicks
    // were added meanwhile.
    requestId_ = platform_.http->send(request, [this, counts](const HttpResponse& r) {
        requestId_ = 0;
        finishUpload(counts, r.status, r.body);
    });
}

void ClickCount::finishUpload(const QVariantMap& sent, int status, const QByteArray& body) {
    isDataUploading_ = false;
    if (status != 200 || body != "ok") return;  // the file stays for the next attempt
    // Clicks counted while the request was in flight are kept: only what was sent is removed.
    auto result = updatePlistDictionary(countFilePath(), [&](QVariantMap& now) {
        for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
            // Example: sent a=3 while the file now holds a=5 leaves a=2; sent b=2 with b=2 now
            // removes b.
            qint64 left = now.value(it.key()).toLongLong() - it.value().toLongLong();
            if (left > 0)
                now.insert(it.key(), left);
            else
                now.remove(it.key());
        }
        return true;
    });
    report(result.problem);
    // A file left empty is deleted; the upload date below is stamped only after a status 200 with
    // a body of exactly "ok".
    if (result.written && result.values.isEmpty()) QFile::remove(countFilePath());
    if (platform_.settings && platform_.clock) platform_.settings->setDate(QString::fromLatin1(kUploadDateKey), platform_.clock->now());
}

void ClickCount::report(const QString& problem) {
    if (problem.isEmpty()) return;
    problem_ = problem;
    nv::logWarning("click counts: " + problem.toStdString());
}

bool ClickCount::isNeedInvokeForKey(const QString& key, int days) const {
    if (key.isEmpty() || !platform_.settings) return false;
    QDateTime stored = platform_.settings->dateValue(key);
    if (!stored.isValid()) return true;
    // Strictly more than days*86400 seconds: with days=1, 30 hours ago (108000 s) is due, exactly
    // 24 hours ago is not.
    return stored.secsTo(platform_.clock->now()) > static_cast<qint64>(days) * 86400;
}

}  // namespace nvapp
