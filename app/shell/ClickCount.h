#pragma once
// The click counter: how often each button or action was used, keyed by a short event code,
// kept in Library/Preferences/CountData.plist and uploaded to the statistics server when the
// connection is not metered.

#include <QString>
#include <QVariantMap>

#include "app/platform/Platform.h"

namespace nvapp {

class ClickCount {
public:
    explicit ClickCount(const Platform& platform);
    ~ClickCount();
    ClickCount(const ClickCount&) = delete;
    ClickCount& operator=(const ClickCount&) = delete;

    // The process-wide counter of the running application (see AppContext::install).
    static ClickCount* shareClickCount();

    // Adds one to the code's count; an empty code is ignored.
    void increaseCountForIndex(const QString& code);
    // Sends the counts when the connection is unmetered, a statistics host is set and no upload
    // is in flight. The uploaded counts are removed from the file once the server answers "ok".
    void uploadClickCount();
    // True when the settings key holds no date, or more than `days` whole days have passed since it.
    bool isNeedInvokeForKey(const QString& key, int days) const;

    bool isDataUploading() const { return isDataUploading_; }
    QString countFilePath() const;
    // The counts on disk (empty when there is no readable file).
    QVariantMap loadCounts() const;
    // "code!count|" for every code in key order.
    static QString contentString(const QVariantMap& counts);

    static constexpr const char* kUploadDateKey = "UploadCountData";
    // The last problem with the counts file (a damaged file kept aside under a dated name, a
    // write that failed with its reason), for the window to show; empty when there is none.
    const QString& problem() const { return problem_; }

private:
    void report(const QString& problem);
    QString problem_;
    void finishUpload(const QVariantMap& sent, int status, const QByteArray& body);
    const Platform& platform_;
    bool isDataUploading_ = false;
    int requestId_ = 0;
};

}  // namespace nvapp
