#pragma once
// The daily report: per-day totals of launches, opened picture sets and saved GIFs, plus the
// Sina login and share error tallies, kept in Documents/data.plist and sent to the statistics
// server on the first activation of a new day, one request per figure.

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "app/platform/Platform.h"

namespace nvapp {

class DataCount {
public:
    explicit DataCount(const Platform& platform);

    static DataCount* shared();

    void initDataCount();
    void saveDataCount();
    void clearDataCount();
    bool isNeededToSendCountData() const { return needToSend_; }
    bool isFirstTimeInstall() const;

    void addRunTimes();
    void addOpenImageTimes();
    void addSaveImageTimes();
    QString getRunTimesString() const { return QString::number(runTimes_); }
    QString getOpenImageTimesString() const { return QString::number(openImageTimes_); }
    QString getSaveImageTimesString() const { return QString::number(saveImageTimes_); }
    void addSinaloginError(const QString& key);
    void addSinaShareError(const QString& key);
    QString getSinaloginErrorString() const { return errorString(loginErrors_); }
    QString getSinaShareErrorString() const { return errorString(shareErrors_); }

    // Report types: 1 install, 2 runs, 3 opened sets, 4 saved GIFs, 5 login errors, 6 share errors.
    void sendMessageToServer(int type);
    // The report URL of a type; empty when no statistics host is set or the type is unknown.
    QUrl reportUrl(int type) const;

    // Every activation: load the record, send and clear when a new day began, count the run.
    void runDailyCycle();

    QString dataFilePath() const;
    // Today as stored under "saveDate" (year, month, day of the calendar).
    QString todayString() const;
    // "<bundle version>.<partner code>".
    QString versionString() const;
    // The last problem with the record file (kept aside when damaged, a failed write), for the
    // window to show; empty when there is none.
    const QString& problem() const { return problem_; }

private:
    void report(const QString& problem);
    QString problem_;
    static QString errorString(const QVariantMap& errors);
    static void addError(QVariantMap& errors, const QString& key);
    const Platform& platform_;
    qint32 runTimes_ = 0;
    qint32 openImageTimes_ = 0;
    qint32 saveImageTimes_ = 0;
    QVariantMap loginErrors_;
    QVariantMap shareErrors_;
    bool needToSend_ = false;
};

}  // namespace nvapp
