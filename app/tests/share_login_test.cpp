// Share accounts: the redirect rules of the browser login, the login and account screens, where
// credentials are kept (and that they appear nowhere else), and the English translation.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSet>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/platform/SettingsStore.h"
#include "app/share/NVShareClientRenRen.h"
#include "app/share/NVShareClientSina.h"
#include "app/share/NVShareToTencentClient.h"
#include "app/share/SettingAccount.h"
#include "app/share/ShareServices.h"
#include "app/share/ShareLoginRules.h"
#include "app/share/ShareLoginViewController.h"
#include "app/tests/ShareTestSupport.h"

using namespace nvapp;
using nvtest::ShareBench;
using nvtest::waitFor;

namespace {

using A = LoginRedirectDecision::Action;

// Each row runs one redirect through inspectLoginRedirect with the network type as its first
// argument. Type 3 reads error from the query and access_token from the fragment. Type 2 reads
// code and error_code from the query. Types 1 and 0 read access_token from the fragment only. Type
// 5 gives None even for a URL carrying both forms. Values are percent-decoded, so "195%7Cabc"
// becomes "195|abc" and "ab%2Fc" becomes "ab/c". An empty token or code, or a token in the query
// where a fragment is read, gives None.
TEST(ShareLoginRulesTest, EachNetworksRedirectIsReadByItsOwnRule) {
    struct Case {
        int type;
        QString url;
        A action;
        bool allow;
        QString value;
        // Because EXPECT_EQ compares the optionals themselves, {} (no value) and 0 are different
        // expectations. Type 0 without expires_in expects 0, while type 3 with expires_in=3600
        // still expects no value.
        std::optional<qint64> expiresIn;
    } cases[] = {
        {3, "http://x/cb?error=access_denied&error_description=The+end-user+denied+logon.", A::Denied, true, "", {}},
        {3, "http://x/cb?error_description=Other+reason", A::None, true, "", {}},
        {3, "http://x/cb#access_token=195%7Cabc&expires_in=3600", A::LoginWithToken, true, "195|abc", {}},
        {3, "http://x/cb#access_token=&expires_in=1", A::None, true, "", {}},
        {3, "http://x/cb?access_token=inquery", A::None, true, "", {}},
        {2, "http://x/cb?code=ab%2Fc&state=s", A::RequestAccessToken, false, "ab/c", {}},
        {2, "http://x/cb?code=", A::None, true, "", {}},
        {2, "http://x/cb?error_code=21330&error=access_denied", A::Cancel, false, "", {}},
        {2, "http://x/cb?error_code=21331", A::None, true, "", {}},
        {1, "http://x/cb#access_token=QT&expires_in=7776000&state=s", A::LoginWithToken, false, "QT", 7776000},
        {0, "http://x/cb#access_token=QT", A::LoginWithToken, false, "QT", 0},
        {0, "http://x/cb#expires_in=5", A::None, true, "", {}},
        {1, "http://x/cb?access_token=QT", A::None, true, "", {}},
        {5, "http://x/cb?code=1#access_token=2", A::None, true, "", {}},
    };
    for (const Case& c : cases) {
        // Labels any failing expectation of this row with its URL, so a table failure names its
        // case.
        SCOPED_TRACE(c.url.toStdString());
        const LoginRedirectDecision d = inspectLoginRedirect(c.type, c.url);
        EXPECT_EQ(d.action, c.action);
        // A None row always expects navigation to continue. Recognized actions expect false for
        // types 0 to 2, but type 3's Denied and LoginWithToken rows expect true.
        EXPECT_EQ(d.allowNavigation, c.allow);
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.expiresIn, c.expiresIn);
    }
    // The state is found in the query or the fragment. A query state is still found when the
    // fragment has none, and the result is empty when neither carries one.
    EXPECT_EQ(redirectState("http://x/?code=1&state=abc"), "abc");
    EXPECT_EQ(redirectState("http://x/#access_token=1&state=def"), "def");
    EXPECT_EQ(redirectState("http://x/?state=q#access_token=1"), "q");
    EXPECT_EQ(redirectState("http://x/?code=1"), "");
}

// Members used without declaration here (tp, make, sina, tencent, context, secrets, rec) come from
// ShareBench.
class ShareLoginTest : public ::testing::Test, public ShareBench {
protected:
    // The login screen of `client`, its outcome noted in `finished`.
    std::unique_ptr<ShareLoginViewController> loginScreen(NVShareBaseClient* client) {
        auto screen = std::make_unique<ShareLoginViewController>(tp.p, client);
        // Using receiver as the connection context ties the connection's lifetime to the fixture's
        // receiver object.
        QObject::connect(screen.get(), &ShareLoginViewController::loginFinished, &receiver,
                         [this](ShareLoginViewController*, bool ok) { finished << ok; });
        return screen;
    }

    // What the user's browser does: follow the redirect to the loopback listener.
    nvapp::HttpResponse browse(const QString& url) {
        // Sends a real HTTP GET through tp.realHttp and spins the event loop until the callback
        // has filled out, since the loopback listener answers asynchronously.
        nvapp::HttpResponse out;
        bool done = false;
        tp.realHttp.send(HttpRequest::get(QUrl(url)), [&](const HttpResponse& r) {
            out = r;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return out;
    }
    // Reads the state parameter of the last page handed to the URL opener, i.e. the login page, so
    // a test can echo it back in the redirect the way the network would.
    QString openedState() const {
        return QUrlQuery(tp.urlOpener.opened.back().query()).queryItemValue("state");
    }

    // One entry per loginFinished signal, in emission order. It is shared by every block of a
    // test, so later expectations see earlier outcomes.
    QList<bool> finished;
    QObject receiver;
};

// Sina (type 2) login: start opens the authorization page exactly once, and its redirect_uri is
// the screen's loopback listener address.
TEST_F(ShareLoginTest, ASinaBrowserLoginEndsWithTheNickname) {
    auto client = make(2);
    auto login = loginScreen(client.get());
    ShareLoginViewController& screen = *login;
    EXPECT_EQ(screen.title(), "登录新浪微博");
    ASSERT_TRUE(screen.start());
    EXPECT_EQ(screen.state(), ShareLoginViewController::State::WaitingForBrowser);
    ASSERT_EQ(tp.urlOpener.opened.size(), 1u);
    const QUrlQuery page(tp.urlOpener.opened[0].query());
    EXPECT_EQ(page.queryItemValue("redirect_uri", QUrl::FullyDecoded), screen.redirectUri());
    EXPECT_TRUE(screen.redirectUri().startsWith("http://127.0.0.1:"));

    // An answer to some other request is ignored.
    browse(screen.redirectUri() + "?code=forged&state=wrong");
    // Gives the listener time to handle the forged redirect; its wrong state must not lead to any
    // token request.
    nvtest::settle(100);
    EXPECT_EQ(sina.count("/oauth2/access_token"), 0);

    // With the state echoed from the opened page, the listener answers 200. The code and the same
    // redirect_uri are then sent to the token endpoint, as the network requires both to match.
    const auto answer = browse(screen.redirectUri() + "?code=good&state=" + openedState());
    EXPECT_EQ(answer.status, 200);
    ASSERT_TRUE(waitFor([&] { return screen.state() == ShareLoginViewController::State::Succeeded; }));
    EXPECT_EQ(sina.last("/oauth2/access_token")->query().queryItemValue("code"), "good");
    EXPECT_EQ(sina.last("/oauth2/access_token")->query().queryItemValue("redirect_uri", QUrl::FullyDecoded),
              screen.redirectUri());
    EXPECT_TRUE(client->isAuthorized());
    EXPECT_EQ(finished, QList<bool>{true});
    tp.scheduler.manual.advance(800);  // closes itself, telling the delegate once more
    EXPECT_EQ(finished, (QList<bool>{true, true}));
    EXPECT_EQ(screen.state(), ShareLoginViewController::State::Closed);
    // After closing, the screen is no longer registered as a Login listener on the client.
    EXPECT_FALSE(client->isListening(NVShareBaseClient::Answers::Login, &screen));
}

// Tencent (type 1) returns its token in the fragment, which the browser never sends to the server.
// The listener's first page carries script reading location.hash, and the test then plays that
// script's request to redirectUri + "fragment" with the values as a query.
TEST_F(ShareLoginTest, ATencentTokenInTheFragmentIsRelayedByTheListener) {
    auto client = make(1);
    auto login = loginScreen(client.get());
    ShareLoginViewController& screen = *login;
    EXPECT_EQ(screen.title(), "QQ授权");
    ASSERT_TRUE(screen.start());
    // The redirect itself only carries the fragment, which stays in the browser: the page sends it on.
    const auto relay = browse(screen.redirectUri());
    EXPECT_TRUE(relay.body.contains("location.hash"));
    browse(screen.redirectUri() + "fragment?access_token=QQ-TOKEN-1b7f&expires_in=3600&state=" + openedState());
    ASSERT_TRUE(waitFor([&] { return screen.state() == ShareLoginViewController::State::Succeeded; }));
    auto* qq = static_cast<NVShareToTencentClient*>(client.get());
    EXPECT_EQ(qq->openid, "QQ-OPENID-9c2e");
    // The expiry is the bench clock's now plus the 3600 seconds of expires_in.
    EXPECT_EQ(qq->expirationDate, tp.clock.now().addSecs(3600));
    EXPECT_EQ(client->userName, "企鹅");
    // A fresh client on the same context finds stored OAuth info, so the login was persisted, not
    // only held in memory.
    EXPECT_TRUE(NVShareToTencentClient(context).isOauthInfoExist());
}

// Each block builds its own client and screen inside a scope, so each screen is destroyed before
// the next starts. finished and tp.alerts keep accumulating across blocks.
TEST_F(ShareLoginTest, RefusalsAndFailuresCloseOrTellTheUser) {
    {  // RenRen: the user refused on the network's page; the screen closes without a word.
        auto client = make(3);
        auto login = loginScreen(client.get());
        ShareLoginViewController& screen = *login;
        ASSERT_TRUE(screen.start());
        browse(screen.redirectUri() + "?error=access_denied&error_description=The+end-user+denied+logon.&state=" +
               openedState());
        // A RenRen denial closes the screen without emitting loginFinished, unlike the Sina
        // refusal in the next block.
        ASSERT_TRUE(waitFor([&] { return screen.state() == ShareLoginViewController::State::Closed; }));
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_FALSE(client->isListening(NVShareBaseClient::Answers::Login, &screen));
    }
    {  // Sina: the refusal closes as the cancel button does.
        auto client = make(2);
        auto login = loginScreen(client.get());
        ShareLoginViewController& screen = *login;
        ASSERT_TRUE(screen.start());
        // handleRedirect is fed directly, bypassing the listener. error_code 21330 is the Cancel
        // case of the rules table.
        screen.handleRedirect(screen.redirectUri() + "?error_code=21330&state=" + openedState());
        EXPECT_EQ(screen.state(), ShareLoginViewController::State::Closed);
        EXPECT_EQ(finished, QList<bool>{false});
    }
    {  // A failed token request: an alert titled with the message.
        // The alert title is the message the Sina error table gives code 21315, as the services
        // test below reads from the bundle.
        sina.answers["/oauth2/access_token"] = {400, R"({"error":"x","error_code":21315})"};
        auto client = make(2);
        auto login = loginScreen(client.get());
        ShareLoginViewController& screen = *login;
        ASSERT_TRUE(screen.start());
        screen.handleRedirect(screen.redirectUri() + "?code=c&state=" + openedState());
        ASSERT_TRUE(waitFor([&] { return screen.state() == ShareLoginViewController::State::Failed; }));
        ASSERT_FALSE(tp.alerts.shown.empty());
        EXPECT_EQ(tp.alerts.shown.back().title, "Token已经过期");
        EXPECT_EQ(tp.alerts.shown.back().buttons, QStringList{"确定"});
        EXPECT_FALSE(screen.success());
    }
    {  // Offline, a failed nickname fetch says so.
        tencent.answers["/user/get_simple_userinfo"] = {500, ""};
        // The nickname endpoint fails while reachability reports offline, and that combination
        // selects the offline message. Reachability is restored at the end because tp serves the
        // later blocks.
        tp.reachability.set(false, false);
        auto client = make(0);
        auto login = loginScreen(client.get());
        ShareLoginViewController& screen = *login;
        ASSERT_TRUE(screen.start());
        screen.handleRedirect(screen.redirectUri() + "#access_token=T&state=" + openedState());
        ASSERT_TRUE(waitFor([&] { return screen.state() == ShareLoginViewController::State::Failed; }));
        EXPECT_EQ(tp.alerts.shown.back().title, "提示");
        EXPECT_EQ(tp.alerts.shown.back().message, "获取用户信息失败，请重新登录");
        tp.reachability.set(true, true);
    }
    {  // Without a configured network the page cannot be opened.
        // Without the RenRen app id, start returns false, the state becomes Failed and the
        // opener's count is unchanged, so no page was opened.
        tp.settings.remove(shareconfig::kRenRenAppId);
        auto client = make(3);
        auto login = loginScreen(client.get());
        ShareLoginViewController& screen = *login;
        const auto opened = tp.urlOpener.opened.size();
        EXPECT_FALSE(screen.start());
        EXPECT_EQ(screen.state(), ShareLoginViewController::State::Failed);
        EXPECT_EQ(tp.urlOpener.opened.size(), opened);
    }
}

// Every child widget of the login view must carry a non-empty accessible description, and a
// failure names the widget's class. The cancel button is then found by its description rather than
// by type.
TEST_F(ShareLoginTest, TheLoginScreenNamesItsControls) {
    auto client = make(3);
    auto login = loginScreen(client.get());
    ShareLoginViewController& screen = *login;
    QWidget* view = screen.view();
    QStringList described;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        EXPECT_FALSE(w->accessibleDescription().isEmpty()) << w->metaObject()->className();
        described << w->accessibleDescription();
    }
    EXPECT_TRUE(described.contains("actionCancel:"));
    EXPECT_EQ(screen.title(), "登录人人网");
    for (QPushButton* b : view->findChildren<QPushButton*>()) {
        if (b->accessibleDescription() != "actionCancel:") continue;
        b->click();
    }
    EXPECT_EQ(screen.state(), ShareLoginViewController::State::Closed);
    EXPECT_EQ(finished, QList<bool>{false});
}

// ---- the account screen ----

class SettingAccountTest : public ::testing::Test, public ShareBench {};

// A bound RenRen account is built from settings (uid, screen name, expiry 60 s ahead) plus the
// session key in secrets. Its row shows the nickname and logout, while unbound Sina shows "..."
// and login.
TEST_F(SettingAccountTest, RowsShowBoundAccountsAndLogoutUnbindsThem) {
    tp.settings.setString("renren_uid", "222209506");
    tp.settings.setString("renren_screenname", "小明");
    tp.settings.setDate("renren_expiresDate", tp.clock.now().addSecs(60));
    secrets.write("renren_sessionKey", "RENREN-SESSION-77aa");
    SettingAccount screen(context);
    QWidget* view = screen.view();
    screen.viewWillAppear();
    EXPECT_EQ(screen.row(SettingAccount::Account::RenRen).nickname, "小明");
    EXPECT_FALSE(screen.row(SettingAccount::Account::RenRen).loginVisible);
    EXPECT_TRUE(screen.row(SettingAccount::Account::RenRen).logoutVisible);
    EXPECT_EQ(screen.row(SettingAccount::Account::Sina).nickname, "...");
    EXPECT_TRUE(screen.row(SettingAccount::Account::Sina).loginVisible);
    for (QWidget* w : view->findChildren<QWidget*>())
        EXPECT_FALSE(w->accessibleDescription().isEmpty()) << w->metaObject()->className();

    // Logging out removes the screen name and the authorization but keeps renren_uid in settings.
    screen.logoutRenn();
    EXPECT_EQ(screen.row(SettingAccount::Account::RenRen).nickname, "...");
    EXPECT_TRUE(screen.row(SettingAccount::Account::RenRen).loginVisible);
    EXPECT_EQ(tp.settings.stringValue("renren_uid"), "222209506");
    EXPECT_FALSE(tp.settings.contains("renren_screenname"));
    EXPECT_FALSE(NVShareClientRenRen(context).isAuthorized());

    // The expiry passing unbinds the row too.
    tp.settings.setString("renren_screenname", "小明");
    // The expiry is set 60 s ahead and the clock then moves 61 s, so now lies past it. A freshly
    // built screen shows login although the name and key are present.
    tp.settings.setDate("renren_expiresDate", tp.clock.now().addSecs(60));
    secrets.write("renren_sessionKey", "K");
    tp.clock.advanceSeconds(61);
    SettingAccount later(context);
    EXPECT_TRUE(later.row(SettingAccount::Account::RenRen).loginVisible);
}

TEST_F(SettingAccountTest, ALoginWithoutTheNetworksAppOpensTheBrowserLogin) {
    SettingAccount screen(context);
    std::unique_ptr<ShareLoginViewController> presented;
    // presentLogin takes ownership of the login screen; the test keeps it in presented to inspect
    // it.
    screen.presentLogin = [&](std::unique_ptr<ShareLoginViewController> s) { presented = std::move(s); };

    // Offline, loginRenn presents nothing and shows a single alert.
    tp.reachability.set(false, false);
    screen.loginRenn();
    EXPECT_FALSE(presented);
    ASSERT_EQ(tp.alerts.shown.size(), 1u);  // the network alert
    tp.reachability.set(true, true);

    screen.loginRenn();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->shareClient(), screen.client(SettingAccount::Account::RenRen));
    EXPECT_EQ(presented->title(), "登录人人网");

    // A login through the network's app fetches the nickname with the progress text.
    NVShareBaseClient* sinaClient = screen.client(SettingAccount::Account::Sina);
    // Plays a login completed through the network's own app: the client gets an id and token, and
    // loginSuccessWithClient starts the nickname fetch. The HUD shows the progress text until the
    // fetch answers, then is cleared.
    sinaClient->userId = "1404376560";
    sinaClient->accessToken = "SINA-TOKEN-5f1d";
    screen.loginSuccessWithClient(sinaClient, {});
    EXPECT_EQ(screen.hudText(), "正在获取昵称中...");
    // An app login marks the client with authorizedMethod 1.
    EXPECT_EQ(sinaClient->authorizedMethod(), 1);
    ASSERT_TRUE(waitFor([&] { return screen.hudText().isEmpty(); }));
    EXPECT_EQ(screen.row(SettingAccount::Account::Sina).nickname, "小兔子");
    EXPECT_TRUE(screen.row(SettingAccount::Account::Sina).logoutVisible);

    // A failed nickname shows its message for two seconds.
    screen.getUserInfoFailWithClient(sinaClient, ShareError{"出错了", -1, {}});
    EXPECT_EQ(screen.hudText(), "出错了");
    tp.scheduler.manual.advance(2000);
    EXPECT_EQ(screen.hudText(), "");

    // A failed login shows an alert with the error's message and leaves the client unauthorized.
    screen.loginFailedWithClient(sinaClient, ShareError{"登录失败", 0, {}});
    EXPECT_EQ(tp.alerts.shown.back().title, "提示");
    EXPECT_EQ(tp.alerts.shown.back().message, "登录失败");
    EXPECT_FALSE(sinaClient->isAuthorized());
}

// ---- credentials ----

TEST(SecretStoreTest, TheFileIsPrivateAndSurvivesARestart) {
    QTemporaryDir dir;
    // The parent directories do not exist yet, so the store must create them itself.
    const QString path = dir.path() + "/Library/Private/credentials.json";
    {
        FileSecretStore s(path);
        // A missing file reads as empty.
        EXPECT_TRUE(s.read("k").isEmpty());
        EXPECT_TRUE(s.write("k", "秘密-1"));
        EXPECT_TRUE(s.write("j", "2"));
        s.remove("j");
    }
    // Masking with 0777 keeps only the permission bits: the file must be 0600 (owner read/write)
    // and its directory 0700.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(dir.path() + "/Library/Private").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The values were written by an instance destroyed at the end of the block, so this reads what
    // reached disk. The removed key stays absent.
    FileSecretStore again(path);
    EXPECT_EQ(again.read("k"), "秘密-1");
    EXPECT_TRUE(again.read("j").isEmpty());
    // Writing an empty value leaves the key reading empty for a new instance too.
    again.write("k", "");
    EXPECT_TRUE(FileSecretStore(path).read("k").isEmpty());

    // A file left readable by others is tightened when read.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    FileSecretStore(path).read("k");
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SecretStoreTest, TheApplicationsServicesLoadTheSinaMessagesOfTheBundle) {
    nvtest::TestPlatform tp;
    // With the keyring switched off in settings, the services must choose the file store.
    tp.settings.setBool(shareconfig::kUseKeyring, false);
    ShareServices services(tp.p);
    EXPECT_TRUE(dynamic_cast<FileSecretStore*>(&services.secrets()));
    // Sina error messages are keyed by the code as a string. sinaErrorCN gives an empty string for
    // a code missing from the table.
    EXPECT_EQ(services.context().sinaErrors.value("21315").toString(), "Token已经过期");
    EXPECT_EQ(NVShareClientSina(services.context()).sinaErrorCN("20019"), "提交相同的信息");
    EXPECT_EQ(NVShareClientSina(services.context()).sinaErrorCN("99999"), "");
}

TEST(SecretStoreTest, TheKeyringFallsBackToTheFileWhenNoKeyringAnswers) {
    QTemporaryDir dir;
    MemorySettingsStore settings;
    nv::AppHome home(dir.path().toStdString());
    settings.setBool(shareconfig::kUseKeyring, false);
    // makeSecretStore honours kUseKeyring false by returning a file store.
    auto fileOnly = makeSecretStore(home, settings);
    EXPECT_TRUE(dynamic_cast<FileSecretStore*>(fileOnly.get()));

    // With or without a keyring service on this machine, what is written can be read back, at
    // once and after the keyring has answered; nothing waits for the keyring meanwhile.
    FileSecretStore(FileSecretStore::defaultPath(home)).write("stored", "in-file");
    KeyringSecretStore keyring("org.nuvatgif.NuvatGIF.test",
                               std::make_unique<FileSecretStore>(FileSecretStore::defaultPath(home)),
                               {"probe", "stored"}, 3000);
    QObject receiver;
    bool loaded = false;
    // The callback runs once the keyring store has finished loading; receiver is the context
    // object of that callback.
    keyring.whenLoaded(&receiver, [&] { loaded = true; });
    ASSERT_TRUE(nvtest::waitFor([&] { return loaded; }));
    EXPECT_TRUE(keyring.isLoaded());
    // A value left in the file while the keyring was away still counts.
    EXPECT_EQ(keyring.read("stored"), "in-file");
    // A write is readable at once and again after the store is idle, whether or not a keyring
    // answered.
    ASSERT_TRUE(keyring.write("probe", "v1"));
    EXPECT_EQ(keyring.read("probe"), "v1");
    ASSERT_TRUE(nvtest::waitFor([&] { return keyring.isIdle(); }));
    EXPECT_EQ(keyring.read("probe"), "v1");
    // Only when no keyring service is available must the value be in the fallback file.
    if (!keyring.keyringAvailable()) {
        EXPECT_EQ(FileSecretStore(FileSecretStore::defaultPath(home)).read("probe"), "v1");
    }
    // A removal must hold at once, after idle and in the fallback file, whichever store kept the
    // value.
    keyring.remove("probe");
    EXPECT_TRUE(keyring.read("probe").isEmpty());
    ASSERT_TRUE(nvtest::waitFor([&] { return keyring.isIdle(); }));
    EXPECT_TRUE(keyring.read("probe").isEmpty());
    EXPECT_TRUE(FileSecretStore(FileSecretStore::defaultPath(home)).read("probe").isEmpty());
}

// Runs every login, nickname and post of the three networks with the settings on disk and the
// messages of the program captured, then looks for the credentials everywhere but their file.
QStringList* capturedLog = nullptr;
// qInstallMessageHandler takes a plain function pointer, so the capture target is reached through
// the global capturedLog. Messages are dropped while it is null.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (capturedLog) *capturedLog << message;
}

TEST_F(SettingAccountTest, NoTokenOrSecretAppearsInTheLogTheSettingsOrAnyOtherFile) {
    // Settings are swapped for a plist file under the app home, so whatever the clients store in
    // settings reaches disk and is scanned below.
    PlistSettingsStore disk(QString::fromStdString((tp.p.home.preferences() / PlistSettingsStore::kFileName).string()));
    tp.p.settings = &disk;
    pointAt(disk);
    QStringList log;
    capturedLog = &log;
    qInstallMessageHandler(captureMessage);
    // Enables debug output of every logging category, so debug messages are captured and checked
    // too.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));

    auto sinaClient = make(2);
    sinaClient->requestAccessTokenWith("code");
    // rec's event count is cumulative across all three clients, so each wait names the running
    // total.
    ASSERT_TRUE(rec.waitEvents(1));
    sinaClient->getCurrentUserInfo();
    ASSERT_TRUE(rec.waitEvents(2));
    sinaClient->shareWithStatus("hi", "GIF");
    ASSERT_TRUE(rec.waitEvents(3));
    // The upload endpoint is switched to a 403 with an error code, so the second post takes the
    // failure path and its logging is checked as well.
    sina.answers["/2/statuses/upload.json"] = {403, R"({"error_code":21327})"};
    sinaClient->saveAuthentication();
    sinaClient->shareWithStatus("hi", "GIF");
    ASSERT_TRUE(rec.waitEvents(4));

    auto renrenClient = make(3);
    renrenClient->loginWithAccessToken("RENREN-ACCESS-0e3d");
    // The RenRen login's event needs the manual scheduler moved 100 ms before it arrives.
    tp.scheduler.manual.advance(100);
    ASSERT_TRUE(rec.waitEvents(5));
    renrenClient->getCurrentUserInfo();
    ASSERT_TRUE(rec.waitEvents(6));
    renrenClient->shareWithStatus("hi", "GIF");
    ASSERT_TRUE(rec.waitEvents(7));

    auto qq = make(1);
    qq->loginWithAccessToken("QQ-TOKEN-1b7f");
    ASSERT_TRUE(rec.waitEvents(8));
    qq->getCurrentUserInfo();
    ASSERT_TRUE(rec.waitEvents(9));
    qq->shareWithStatus("hi", "GIF");
    ASSERT_TRUE(rec.waitEvents(10));
    // The handler, the capture pointer and the filter rules are global. They are restored before
    // the checks so nothing outlives this test.
    qInstallMessageHandler(nullptr);
    capturedLog = nullptr;
    QLoggingCategory::setFilterRules(QString());
    // Only the first three events, those of Sina's login, nickname and first post, are checked by
    // name.
    EXPECT_EQ(rec.events.mid(0, 3), (QStringList{"loginSuccess", "userInfo", "shareSuccess:分享成功"}));

    const QStringList secretValues = {"SINA-TOKEN-5f1d",    "RENREN-ACCESS-0e3d",   "RENREN-SESSION-77aa",
                                      "QQ-TOKEN-1b7f",      "QQ-OPENID-9c2e",       ShareBench::kSinaSecret,
                                      ShareBench::kRenRenSecretValue};
    // Every captured message is checked against every secret value.
    for (const QString& line : log)
        for (const QString& s : secretValues) EXPECT_FALSE(line.contains(s)) << line.toStdString();
    const QString credentials = FileSecretStore::defaultPath(tp.p.home);
    int filesSeen = 0;
    // Walks every file under the app home, hidden ones included, recursively. The credentials file
    // is skipped by comparing canonical paths, so differing spellings of the same path still
    // match.
    QDirIterator it(QString::fromStdString(tp.p.home.root().string()), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).canonicalFilePath() == QFileInfo(credentials).canonicalFilePath()) continue;
        QFile f(path);
        // A file that cannot be opened fails the test rather than escaping the scan.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray content = f.readAll();
        ++filesSeen;
        for (const QString& s : secretValues) EXPECT_FALSE(content.contains(s.toUtf8())) << path.toStdString();
    }
    EXPECT_GE(filesSeen, 1);  // the settings file
    // The scan is only meaningful if the data landed: the screen name in the plist and the session
    // key in the secret store.
    EXPECT_TRUE(disk.contains("renren_screenname"));
    EXPECT_EQ(secrets.read("renren_sessionKey"), "RENREN-SESSION-77aa");
}

// ---- the English translation ----

TEST(ShareTranslationTest, EveryTextOfTheShareScreensAndClientsHasAFinishedEnglishTranslation) {
    // Collects each "context|source" pair of the English .ts file whose translation has text and
    // no type attribute. The context comes from the last name element read, and an unfinished or
    // empty translation does not count.
    const QString root = QStringLiteral(NUVATGIF_APP_SOURCE_DIR);
    QFile ts(root + "/translations/share_en.ts");
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    QSet<QString> translated;
    QXmlStreamReader xml(&ts);
    QString context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"name") context = xml.readElementText();
        else if (xml.name() == u"source") source = xml.readElementText();
        else if (xml.name() == u"translation") {
            const bool unfinished = xml.attributes().hasAttribute("type");
            const QString text = xml.readElementText();
            if (!unfinished && !text.isEmpty()) translated.insert(context + u'|' + source);
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();

    // Every file names its context once in its translate helper; its texts are localized("…")
    // and QT_TRANSLATE_NOOP("…", "…").
    static const QRegularExpression helper(QString::fromLatin1(R"re(translate\("(\w+)", text\))re"));
    // localized(...) must not follow a word character or "::", so qualified or longer names are
    // not taken for the helper. The captured literal keeps its escape sequences as written in the
    // source.
    static const QRegularExpression trCall(QString::fromLatin1(R"re((?<![\w:])localized\("((?:[^"\\]|\\.)*)"\))re"));
    static const QRegularExpression noop(QString::fromLatin1(R"re(QT_TRANSLATE_NOOP\("(\w+)", "((?:[^"\\]|\\.)*)"\))re"));
    static const QRegularExpression direct(QString::fromLatin1(R"re(QCoreApplication::translate\("(\w+)", "((?:[^"\\]|\\.)*)"\))re"));
    int texts = 0;
    // Only .cpp files directly in the share directory are scanned; there is no Subdirectories
    // flag.
    QDirIterator files(root + "/share", {"*.cpp"});
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(f.readAll());
        // The first translate helper found gives the file's context. It is empty when there is
        // none, and then any localized call fails the assertion below.
        const QString fileContext = helper.match(code).captured(1);
        auto expect = [&](const QString& ctx, const QString& text) {
            ++texts;
            EXPECT_TRUE(translated.contains(ctx + u'|' + text)) << ctx.toStdString() << ": " << text.toStdString();
        };
        for (auto m = trCall.globalMatch(code); m.hasNext();) {
            const auto hit = m.next();
            ASSERT_FALSE(fileContext.isEmpty()) << f.fileName().toStdString();
            expect(fileContext, hit.captured(1));
        }
        for (auto m = noop.globalMatch(code); m.hasNext();) {
            const auto hit = m.next();
            expect(hit.captured(1), hit.captured(2));
        }
        for (auto m = direct.globalMatch(code); m.hasNext();) {
            const auto hit = m.next();
            expect(hit.captured(1), hit.captured(2));
        }
    }
    // Guards against a scan that matched nothing, which would otherwise pass without checking a
    // single text.
    EXPECT_GT(texts, 0);  // the scan found the texts
}

}  // namespace
