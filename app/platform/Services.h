#pragma once
// Small platform services: the system URL opener, the analytics-event sink, the WeChat SDK
// stand-in and the device facts. Each is an interface with a local implementation that never
// talks to the network.

#include <QString>
#include <QUrl>
#include <vector>

namespace nvapp {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

// Hands the URL to the desktop (browser, mail client).
class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<QUrl> opened;
};

// Named events with labels. The local sink keeps them in memory and sends nothing anywhere.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void start(const QString& appKey, int reportPolicy, const QString& channel) = 0;
    virtual void event(const QString& name, const QString& label = {}) = 0;
};

class LocalAnalytics final : public AnalyticsSink {
public:
    struct Event {
        QString name;
        QString label;
    };
    void start(const QString& appKey, int reportPolicy, const QString& channelName) override {
        started = true;
        keyGiven = !appKey.isEmpty();
        policy = reportPolicy;
        channel = channelName;
    }
    void event(const QString& name, const QString& label) override { events.push_back({name, label}); }
    bool started = false;
    bool keyGiven = false;  // the key itself is not kept
    int policy = 0;
    QString channel;
    std::vector<Event> events;
};

// The WeChat client library as far as the shell needs it. The stand-in registers nothing and
// reports that WeChat is not installed, so screens offer the download instead.
class WeChatApi {
public:
    virtual ~WeChatApi() = default;
    virtual bool registerApp(const QString& appId) = 0;
    virtual bool isWXAppInstalled() const = 0;
    virtual bool handleOpenURL(const QUrl& url) = 0;
};

class WeChatStandIn final : public WeChatApi {
public:
    bool registerApp(const QString& appId) override {
        registeredAppId = appId;
        ++registerCalls;
        return true;
    }
    bool isWXAppInstalled() const override { return false; }
    bool handleOpenURL(const QUrl& url) override {
        handledUrls.push_back(url);
        return false;
    }
    QString registeredAppId;
    int registerCalls = 0;
    std::vector<QUrl> handledUrls;
};

// Facts about the program and the machine. Tests set them directly.
struct SystemInfo {
    QString bundleVersion;   // the application version ("CFBundleVersion")
    QString systemVersion;   // compared with version gates such as "7.0"; a modern value by default
    QString hardwareModel;   // "iPhone1,2" would be the old phone without the magic mode
    QString deviceName;
    QString macAddress;      // six upper-case hex pairs joined by colons, or empty

    static SystemInfo current();
};

// Numeric comparison of dotted versions ("10.0" > "7.0").
int compareVersions(const QString& a, const QString& b);

}  // namespace nvapp
