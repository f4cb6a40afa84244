/*
 * Keeps the usage record (run, open and save counts plus Sina login and share error tallies) in
 * data.plist under the documents folder, and reports it to the statistics host as URLs carrying
 * the figures in their query, posted without examining the answer. runDailyCycle ties this
 * together on each activation: it reloads the file and, on a new day, sends report types 2 to 6,
 * zeroes the counts and saves at once with today's stamp. saveDataCount writes the in-memory
 * record back on background and terminate.
 */
#include "app/shell/DataCount.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

#include "app/platform/PlistVariant.h"
#include "app/shell/AppContext.h"
#include "engine/core/Log.h"

namespace nvapp {

namespace {

void bump(qint32& v) {
    // Saturates at the qint32 maximum instead of wrapping to a negative count.
    if (v < std::numeric_limits<qint32>::max()) ++v;
}

qint32 counterFrom(const QVariantMap& record, const char* key) {
    bool ok = false;
    // Read through the string form, so a stored number and a digit string both parse; anything
    // else, or a value not above zero, counts as 0.
    int v = record.value(QString::fromLatin1(key)).toString().toInt(&ok);
    return ok && v > 0 ? v : 0;
}

// Keeps only the entries whose count is a number.
QVariantMap errorsFrom(const QVariantMap& record, const char* key) {
    // Also drops counts not above zero and entries with an empty key.
    QVariantMap out;
    const QVariantMap in = record.value(QString::fromLatin1(key)).toMap();
    for (auto it = in.cbegin(); it != in.cend(); ++it) {
        bool ok = false;
        qlonglong n = it.value().toLongLong(&ok);
        if (ok && n > 0 && !it.key().isEmpty()) out.insert(it.key(), n);
    }
    return out;
}

}  // namespace

DataCount::DataCount(const Platform& platform) : platform_(platform) {}

DataCount* DataCount::shared() {
    return &AppContext::current()->data;
}

QString DataCount::dataFilePath() const {
    return QString::fromStdString((platform_.home.documents() / "data.plist").string());
}

QString DataCount::todayString() const { return platform_.clock->now().date().toString(QStringLiteral("yyyyMMdd")); }

QString DataCount::versionString() const {
    return QStringLiteral("%1.%2").arg(platform_.info.bundleVersion, QString::fromLatin1(kPartnerCode));
}

// A damaged record kept aside under a dated name still shows an earlier run.
bool DataCount::isFirstTimeInstall() const {
    const QFileInfo record(dataFilePath());
    // True only when neither data.plist nor any data.plist.corrupt-* file exists in the documents
    // folder.
    return !record.exists() && record.dir().entryList({record.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files).isEmpty();
}

void DataCount::initDataCount() {
    // Read under the folder's lock; a damaged file is kept aside under a dated name (problem()).
    const auto loaded = updatePlistDictionary(dataFilePath(), [](QVariantMap&) { return false; });
    report(loaded.problem);
    const QVariantMap& record = loaded.values;
    runTimes_ = counterFrom(record, "runTimes");
    openImageTimes_ = counterFrom(record, "openImageTimes");
    saveImageTimes_ = counterFrom(record, "saveImageTimes");
    loginErrors_ = errorsFrom(record, "sinaLoginError");
    shareErrors_ = errorsFrom(record, "sinaShareError");
    // True whenever the stored day differs from today's yyyyMMdd text, including a missing file or
    // a missing saveDate.
    needToSend_ = record.value(QStringLiteral("saveDate")).toString() != todayString();
}

void DataCount::saveDataCount() {
    QVariantMap record;
    record.insert(QStringLiteral("software"), QStringLiteral("NuvatGif iPhone版"));
    record.insert(QStringLiteral("version"), versionString());
    record.insert(QStringLiteral("partner"), QStringLiteral("官网"));
    record.insert(QStringLiteral("runTimes"), getRunTimesString());
    record.insert(QStringLiteral("openImageTimes"), getOpenImageTimesString());
    record.insert(QStringLiteral("saveImageTimes"), getSaveImageTimesString());
    record.insert(QStringLiteral("sinaLoginError"), loginErrors_);
    record.insert(QStringLiteral("sinaShareError"), shareErrors_);
    record.insert(QStringLiteral("saveDate"), todayString());
    report(updatePlistDictionary(dataFilePath(), [&](QVariantMap& onDisk) {
               // The record is rebuilt entirely from memory, and this replaces everything on disk
               // with it.
               onDisk = record;
               return true;
           }).problem);
}

void DataCount::report(const QString& problem) {
    if (problem.isEmpty()) return;
    problem_ = problem;
    nv::logWarning("usage record: " + problem.toStdString());
}

// Only the in-memory figures are zeroed; the file keeps the old ones until the next save.
void DataCount::clearDataCount() {
    runTimes_ = openImageTimes_ = saveImageTimes_ = 0;
    loginErrors_.clear();
    shareErrors_.clear();
}

void DataCount::addRunTimes() { bump(runTimes_); }
void DataCount::addOpenImageTimes() { bump(openImageTimes_); }
void DataCount::addSaveImageTimes() { bump(saveImageTimes_); }

void DataCount::addError(QVariantMap& errors, const QString& key) {
    errors.insert(key, errors.value(key).toLongLong() + 1);
}
void DataCount::addSinaloginError(const QString& key) { addError(loginErrors_, key); }
void DataCount::addSinaShareError(const QString& key) { addError(shareErrors_, key); }

QString DataCount::errorString(const QVariantMap& errors) {
    QStringList parts;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        parts << QStringLiteral("%1_%2").arg(it.key()).arg(it.value().toLongLong());
    // Example: {"a":2,"b":1} gives "a_2-b_1".
    return parts.join('-');
}

QUrl DataCount::reportUrl(int type) const {
    const QString software = QStringLiteral("rOzuveruz");
    const QString version = queryValue(versionString());
    const QString partner = QStringLiteral("guanwang");
    const QString uid;
    const QString ios = queryValue(platform_.info.systemVersion);
    const QString itype = QStringLiteral("iPhoneOS");
    const QString rw = QStringLiteral("1");
    const QString hardware;
    QString path;
    // Types 1 to 6 build the install, run, open, save, login-error and share-error paths; any
    // other type yields an empty URL, which sendMessageToServer then drops.
    switch (type) {
        case 1:
            path = QStringLiteral("install.php?software=%1&version=%2&partner=%3&uid=%4&ios=%5&itype=%6&rw=%7&hardware=%8")
                       .arg(software, version, partner, uid, ios, itype, rw, hardware);
            break;
        case 2:
            path = QStringLiteral("run.php?software=%1&version=%2&partner=%3&uid=%4&ios=%5&itype=%6&rw=%7&hardware=%8&total=%9")
                       .arg(software, version, partner, uid, ios, itype, rw, hardware, getRunTimesString());
            break;
        case 3:
            path = QStringLiteral("open.php?software=%1&version=%2&partner=%3&uid=%4&total=%5")
                       .arg(software, version, partner, uid, getOpenImageTimesString());
            break;
        case 4:
            path = QStringLiteral("save.php?software=%1&version=%2&partner=%3&uid=%4&total=%5")
                       .arg(software, version, partner, uid, getSaveImageTimesString());
            break;
        case 5:
            path = QStringLiteral("error.php?software=%1&version=%2&partner=%3&uid=%4&error=%5&error_code=login")
                       .arg(software, version, partner, uid, queryValue(getSinaloginErrorString()));
            break;
        case 6:
            path = QStringLiteral("error.php?software=%1&version=%2&partner=%3&uid=%4&error=%5&error_code=send")
                       .arg(software, version, partner, uid, queryValue(getSinaShareErrorString()));
            break;
        default:
            return {};
    }
    return platform_.serviceUrl(config::kStatsHost, path);
}

void DataCount::sendMessageToServer(int type) {
    // Without reachability or a usable network the report is skipped, not queued.
    if (!platform_.reachability || !platform_.network().isNetworkCanUse(false)) return;
    QUrl url = reportUrl(type);
    if (url.isEmpty() || !platform_.http) return;
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.timeoutMs = 30000;
    platform_.http->send(request, {});  // the response is not examined
}

void DataCount::runDailyCycle() {
    initDataCount();
    if (isNeededToSendCountData()) {
        // Type 1, the install report, is not part of the cycle; didFinishLaunching sends it on a
        // first install.
        for (int type = 2; type <= 6; ++type) sendMessageToServer(type);
        clearDataCount();
        // Stamp the day at once: another activation before the next save must not send the
        // same figures again.
        saveDataCount();
        needToSend_ = false;
    }
    // Counted after the save, so this run lands in the next report. Example: runTimes=4 on disk on
    // a new day sends total=4 and saves 0, then memory holds 1 until the background save.
    addRunTimes();
}

}  // namespace nvapp
