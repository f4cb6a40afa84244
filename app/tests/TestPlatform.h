/*
 * Builds an nvapp::Platform from test doubles over a QTemporaryDir. The settings, scheduler,
 * analytics and messaging-app doubles each append a tagged line ("settings:key", "schedule:ms",
 * "analytics:policy:channel", "wechat:appId") to one shared journal. The recording HTTP client
 * adds an "http:path" line for each request it passes on to the real Qt client. Tests read
 * `journal` to check the order of start-up steps. The Platform `p` holds raw pointers to the other
 * members, so it is valid only while this object lives, and a copy would still point into the
 * original.
 */
#pragma once
// A platform of doubles over a temporary app home, with the real HTTP client, for the shell
// tests. Everything a test may want to inspect is a public member.

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/Platform.h"

namespace nvtest {

// Notes every write into a shared journal (start-up order) and keeps the values in memory.
class JournalSettings final : public nvapp::MemorySettingsStore {
public:
    // Unlike the other journal doubles, this one accepts a null journal and then only stores
    // values.
    explicit JournalSettings(std::vector<std::string>* journal) : journal_(journal) {}
    void setValue(const QString& key, const QVariant& value) override {
        // Every call is journaled in call order, repeated writes of the same key included.
        if (journal_) journal_->push_back("settings:" + key.toStdString());
        MemorySettingsStore::setValue(key, value);
    }

private:
    std::vector<std::string>* journal_;
};

class JournalScheduler final : public nvapp::Scheduler {
public:
    explicit JournalScheduler(std::vector<std::string>* journal) : journal_(journal) {}
    using nvapp::Scheduler::callAfter;
    // Nothing runs until a test advances `manual`. The returned id comes from `manual`, which is
    // why cancel forwards to it.
    int callAfter(const QObject* owner, int delayMs, std::function<void()> fn) override {
        journal_->push_back("schedule:" + std::to_string(delayMs));
        return manual.callAfter(owner, delayMs, std::move(fn));
    }
    void cancel(int id) override { manual.cancel(id); }
    nvapp::ManualScheduler manual;

private:
    std::vector<std::string>* journal_;
};

class JournalAnalytics final : public nvapp::AnalyticsSink {
public:
    explicit JournalAnalytics(std::vector<std::string>* journal) : journal_(journal) {}
    // Only the policy and the channel reach the journal; the first argument is ignored.
    void start(const QString&, int policy, const QString& channel) override {
        journal_->push_back("analytics:" + std::to_string(policy) + ":" + channel.toStdString());
    }
    // Events are not journaled, so they never disturb the start-up order a test checks.
    void event(const QString&, const QString&) override {}

private:
    std::vector<std::string>* journal_;
};

class JournalWeChat final : public nvapp::WeChatApi {
public:
    explicit JournalWeChat(std::vector<std::string>* journal) : journal_(journal) {}
    bool registerApp(const QString& appId) override {
        journal_->push_back("wechat:" + appId.toStdString());
        return true;
    }
    bool isWXAppInstalled() const override { return false; }
    // URLs go to `handled`, not to the journal, and every one is reported as handled.
    bool handleOpenURL(const QUrl& url) override {
        handled.push_back(url);
        return true;
    }
    std::vector<QUrl> handled;

private:
    std::vector<std::string>* journal_;
};

struct TestPlatform {
    // The journal's address is passed to four doubles before its constructor body runs; this works
    // because `journal` is declared before them. `realHttp` is declared before `http`, which wraps
    // it.
    TestPlatform()
        : clock(QDateTime(QDate(2026, 3, 14), QTime(10, 0))),
          settings(&journal),
          scheduler(&journal),
          http(&realHttp,
               [this](const nvapp::HttpRequest& r) {
                   // The line is the URL path without its leading slash; host and query are
                   // dropped. A request for base/1/getIP.php gives "http:1/getIP.php".
                   journal.push_back("http:" + r.url.path().mid(1).toStdString());
               }),
          reachability(true, true),
          analytics(&journal),
          wechat(&journal) {
        // Both roots lie inside the temporary directory, which QTemporaryDir removes when this
        // object is destroyed.
        p.home = nv::AppHome(dir.path().toStdString(), (dir.path() + "/album").toStdString());
        p.home.ensureLayout();
        // From here on, `p` points at members of this object.
        p.clock = &clock;
        p.settings = &settings;
        p.scheduler = &scheduler;
        p.notifications = &notifications;
        p.http = &http;
        p.reachability = &reachability;
        p.alerts = &alerts;
        p.urlOpener = &urlOpener;
        p.analytics = &analytics;
        p.wechat = &wechat;
        // Fixed device facts, so anything built from them is the same on every run.
        p.info.bundleVersion = "1.0.0";
        p.info.systemVersion = "17.0";
        p.info.hardwareModel = "x86_64";
        p.info.deviceName = "test box";
        p.info.macAddress = "0A:1B:2C:3D:4E:5F";
    }

    // Goes through `settings`, so this write is journaled too.
    void pointStatsAt(const QString& base) { settings.setString(nvapp::config::kStatsHost, base); }

    // Declared first: it is built before the constructor body reads its path and destroyed after
    // everything that may use the home.
    QTemporaryDir dir;
    std::vector<std::string> journal;
    nvapp::FakeClock clock;
    JournalSettings settings;
    JournalScheduler scheduler;
    nvapp::NotificationCenter notifications;
    nvapp::QtHttpClient realHttp;
    nvapp::RecordingHttpClient http;
    nvapp::FixedReachability reachability;
    nvapp::RecordingAlertPresenter alerts;
    nvapp::RecordingUrlOpener urlOpener;
    JournalAnalytics analytics;
    JournalWeChat wechat;
    nvapp::Platform p;
};

}  // namespace nvtest
