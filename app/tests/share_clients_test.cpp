// Share clients: the rules every network shares, then each network's requests and answers
// against its loopback fake.

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

#include <limits>

#include "app/share/NVShareClientRenRen.h"
#include "app/share/NVShareClientSina.h"
#include "app/share/NVShareToTencentClient.h"
#include "app/share/ShareJson.h"
#include "app/tests/ShareTestSupport.h"

using namespace nvapp;
using nvtest::anyField;
using nvtest::CannedResponse;
using nvtest::multipartFields;
using nvtest::ShareBench;
using nvtest::waitFor;

namespace {

// Tests the share clients of four networks against loopback fakes supplied by ShareBench. A
// typical test sets a canned answer for a path or API method on the network's fake, makes one
// client call, and waits for the event recorder to collect events written as a name, a colon and a
// message. It then compares those events, the stored settings and the secrets store. The three
// constants are the per-network messages expected whenever an answer cannot be used. Each
// network's fixture adds a loggedIn helper that fills in credentials and attaches the recorder.
const QString kTimeoutSina = QStringLiteral("抱歉，新浪服务器连接超时，请重试");
const QString kTimeoutRenRen = QStringLiteral("抱歉，人人网服务器连接超时，请重试");
const QString kTimeoutTencent = QStringLiteral("抱歉，腾讯服务器连接超时，请重试");

// Mixing in ShareBench puts its members directly in scope: context, make(type), the fakes sina,
// renren and tencent with their answers maps, the recorder rec, the secrets store and the platform
// tp.
class ShareClientTest : public ::testing::Test, public ShareBench {};

// ---- what every client shares ----

TEST_F(ShareClientTest, ClientFromTypeMakesTheNetworkOfEachType) {
    struct Case {
        int type;
        QString name;
        QString logo;
        bool albums;
    } cases[] = {
        {0, "腾讯微博", "logo_share_tencent.png", false},
        {1, "QQ空间", "logo_share_qzone.png", true},
        {2, "新浪微博", "logo_share_sinaweibo", false},
        {3, "人人网", "logo_share_renren", true},
    };
    // Types 0 to 3 map to Tencent Weibo, QZone, Sina and RenRen. Only QZone (1) and RenRen (3)
    // offer albums, and QZone is built by the Tencent class.
    for (const Case& c : cases) {
        auto client = NVShareBaseClient::clientFromType(c.type, context);
        ASSERT_TRUE(client) << c.type;
        EXPECT_EQ(client->type(), c.type);
        EXPECT_EQ(client->platformName, c.name);
        EXPECT_EQ(client->logoImage, c.logo);
        EXPECT_EQ(client->enableGetAlbums(), c.albums) << c.type;
    }
    EXPECT_TRUE(dynamic_cast<NVShareToTencentClient*>(NVShareBaseClient::clientFromType(1, context).get()));
    // Types outside 0 to 3, negatives included, give no client.
    EXPECT_FALSE(NVShareBaseClient::clientFromType(4, context));
    EXPECT_FALSE(NVShareBaseClient::clientFromType(-1, context));
    NVShareToTencentClient qq(context);
    // Setting a type the factory does not make still renames a Tencent client, here to the QQ
    // account name with the Tencent logo.
    qq.setType(7);
    EXPECT_EQ(qq.platformName, "QQ帐号");
    EXPECT_EQ(qq.logoImage, "logo_share_tencent.png");
}

// Codes and ids arrive as numbers or strings; a number too large for an integer is kept as
// text and is no integer code.
TEST(ShareJsonTest, CodesReadAsTextOrIntegerWhateverTheirSize) {
    struct Case {
        const char* json;
        std::optional<QString> codeString;
        std::optional<qint64> codeInt;
        QString text;
    } cases[] = {
        {R"({"c":21315})", "21315", 21315, "21315"},
        {R"({"c":"21315"})", "21315", 21315, "21315"},
        {R"({"c":2.5})", "2.5", 2, "2.500000"},
        {R"({"c":-9223372036854775808})", "-9223372036854775808", std::numeric_limits<qint64>::min(),
         "-9223372036854775808"},
        {R"({"c":9223372036854775808})", "9.22337e+18", std::nullopt, "9223372036854775808.000000"},
        {R"({"c":1e19})", "1e+19", std::nullopt, "10000000000000000000.000000"},
        {R"({"c":-1e300})", "-1e+300", std::nullopt, QString::number(-1e300, 'f')},
        {R"({"c":true})", std::nullopt, std::nullopt, ""},
        {R"({})", std::nullopt, std::nullopt, ""},
    };
    // Worked values: 21315, as a number or a string, gives the same code. 2.5 gives the integer 2
    // and six-decimal text. The minimum 64-bit integer fits exactly, while 2 to the 63rd, one past
    // the maximum, has no integer code and reads as short exponent text. Booleans and missing keys
    // give neither code and an empty text.
    for (const Case& c : cases) {
        const QJsonObject o = sharejson::parse(c.json).object();
        EXPECT_EQ(sharejson::codeString(o, "c"), c.codeString) << c.json;
        EXPECT_EQ(sharejson::codeInt(o, "c"), c.codeInt) << c.json;
        EXPECT_EQ(sharejson::text(o.value("c")), c.text) << c.json;
    }
}

TEST_F(ShareClientTest, TextIsCountedByWeightOnTheWeibosAndByLengthOnTheAlbumNetworks) {
    struct Case {
        QString text;
        int weibo;   // Sina and Tencent Weibo
        int length;  // RenRen and QZone
    } cases[] = {
        {"", 0, 0},
        {"abc", 2, 3},
        {"中文", 2, 2},
        {"中文a", 3, 3},
        {QString(141, QChar(0x4e2d)), 141, 141},
        {QString(280, u'x'), 140, 280},
        {"~\x7f", 2, 2},  // 126 is light, 127 is heavy
    };
    // The two Weibo types weigh characters up to code 126 as half and the others as one, then
    // round the sum up. So abc is 1.5, rounded to 2; two CJK characters plus a is 2.5, rounded to
    // 3; and 280 ASCII letters count 140. The other two types count characters.
    auto sinaClient = make(2), qq = make(0), renrenClient = make(3), qzone = make(1);
    for (const Case& c : cases) {
        EXPECT_EQ(sinaClient->calculateTextNumber(c.text), c.weibo) << c.text.toStdString();
        EXPECT_EQ(qq->calculateTextNumber(c.text), c.weibo) << c.text.toStdString();
        EXPECT_EQ(renrenClient->calculateTextNumber(c.text), c.length) << c.text.toStdString();
        EXPECT_EQ(qzone->calculateTextNumber(c.text), c.length) << c.text.toStdString();
    }
}

TEST_F(ShareClientTest, QueryStringsEscapeEverythingAUrlDoesNotAllowAndSkipNonStrings) {
    using P = QList<QPair<QString, QVariant>>;
    // Non-string values such as the integer 5 are skipped. Spaces become %20, and non-ASCII text
    // is percent-encoded as UTF-8.
    EXPECT_EQ(NVShareBaseClient::queryStringFromDictionary(P{{"q", "a b"}, {"n", 5}, {"z", "中"}}), "q=a%20b&z=%E4%B8%AD");
    // Every reserved URL character is escaped, the percent sign included.
    EXPECT_EQ(NVShareBaseClient::queryStringFromDictionary(P{{"s", "!*'();:@&=+$,/?%#[]"}}),
              "s=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
    EXPECT_EQ(NVShareBaseClient::queryStringFromDictionary(P{{"b", "2"}, {"a", "1"}}), "b=2&a=1");  // order kept
    // URLStringWithBase joins with ? when the base has no query and with & when it already has
    // one.
    EXPECT_EQ(NVShareBaseClient::URLStringWithBase("https://h/p", P{{"a", "1"}}), "https://h/p?a=1");
    EXPECT_EQ(NVShareBaseClient::URLStringWithBase("https://h/p?x=0", P{{"a", "1"}}), "https://h/p?x=0&a=1");
}

TEST_F(ShareClientTest, StatusIsValidOnlyWithCountedTextThatIsNotOnlySpaces) {
    struct Case {
        QString text;
        bool valid;
    } cases[] = {{"", false}, {"   ", false}, {"\t ", false}, {" x ", true}, {"中", true}};
    auto renrenClient = make(3);
    renrenClient->cancelShareRequest();
    for (const Case& c : cases) {
        // The qualified call runs the base class's shareWithStatus rather than the RenRen
        // override. Empty texts and texts of only spaces or tabs are invalid.
        renrenClient->NVShareBaseClient::shareWithStatus(c.text, {});
        EXPECT_EQ(renrenClient->statusValid, c.valid) << c.text.toStdString();
    }
}

TEST_F(ShareClientTest, DraftsAndDefaultTopicsUseEachNetworksOwnKeys) {
    struct Case {
        int type;
        QString draft, cursor, topic;
    } cases[] = {
        {0, "qq_draft", "qq_draft_cursor", "qq_default_topic"},
        {1, "qzone_draft", "qzone_draft_cursor", "Qzone_default_topic"},
        {2, "sina_draft", "sina_draft_cursor", "sina_default_topic"},
        {3, "renren_draft", "renren_draft_cursor", "renren_default_topic"},
    };
    const QString builtIn = QString::fromUtf8(kBuiltInDefaultTopic);
    EXPECT_EQ(builtIn, "  #NuvatGIF iPhone版#");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto client = make(c.type);
        // With no stored draft or topic, both the default topic and the last draft are the
        // built-in text, and the cursor is {0, 0}.
        EXPECT_EQ(client->defaultTopic(), builtIn);
        EXPECT_EQ(client->lastDraft(), builtIn);
        EXPECT_EQ(client->lastCursor(), (TextRange{0, 0}));

        client->saveDraft(builtIn, {3, 0});  // the topic itself is never a draft
        EXPECT_FALSE(tp.settings.contains(c.draft));
        client->saveDraft("你好 #x#", {4, 1});
        EXPECT_EQ(tp.settings.stringValue(c.draft), "你好 #x#");
        // The cursor is stored as text such as {4, 1}, and a new client reads both values back.
        EXPECT_EQ(tp.settings.stringValue(c.cursor), "{4, 1}");
        EXPECT_EQ(make(c.type)->lastDraft(), "你好 #x#");
        EXPECT_EQ(make(c.type)->lastCursor(), (TextRange{4, 1}));

        // A stored draft of only spaces counts as no draft, so the default topic is returned.
        tp.settings.setString(c.draft, "   ");
        EXPECT_EQ(client->lastDraft(), builtIn);
        client->removeDraftAndCursor();
        EXPECT_FALSE(tp.settings.contains(c.draft));
        EXPECT_FALSE(tp.settings.contains(c.cursor));

        // A custom topic is stored under the type's own key (QZone's starts with a capital Q) and
        // is shown as the draft when none is saved. nullopt removes it, and the built-in text
        // returns.
        setShareDefaultTopic(tp.settings, QStringLiteral("#春节#"), c.type);
        EXPECT_EQ(tp.settings.stringValue(c.topic), "#春节#");
        EXPECT_EQ(client->lastDraft(), "#春节#");
        setShareDefaultTopic(tp.settings, std::nullopt, c.type);
        EXPECT_FALSE(tp.settings.contains(c.topic));
        EXPECT_EQ(client->defaultTopic(), builtIn);
    }
    // The Tencent class stores only its two types.
    const int writes = tp.settings.writeCount();
    // Type 5 is neither Tencent type, so the call writes nothing and the write count stays the
    // same.
    NVShareToTencentClient::setDefaultTopic(tp.settings, QStringLiteral("x"), 5);
    EXPECT_EQ(tp.settings.writeCount(), writes);
    EXPECT_EQ(TextRange::fromString("{12, 3}"), (TextRange{12, 3}));
    // Text that does not parse gives the empty range {0, 0}.
    EXPECT_EQ(TextRange::fromString("garbage"), (TextRange{0, 0}));
}

TEST_F(ShareClientTest, TheLocationStandInGivesAFixOrTheFailureAlert) {
    auto sinaClient = make(2);
    // The location setting holds latitude then longitude, separated by a comma.
    tp.settings.setString(shareconfig::kLocation, "31.5, 121.25");
    sinaClient->startUpdatingLocation();
    EXPECT_TRUE(rec.events.isEmpty());  // the fix arrives later, as a location manager's does
    // The location event, with the parsed coordinates, is delivered on the next scheduler turn.
    tp.scheduler.manual.advance(0);
    EXPECT_EQ(rec.events, QStringList{"location"});
    EXPECT_FLOAT_EQ(sinaClient->location.latitude, 31.5f);
    EXPECT_FLOAT_EQ(sinaClient->location.longitude, 121.25f);

    // An empty value, a latitude of 91 (beyond the valid range) and non-numeric text each end in
    // the failure event and one alert with no title and a single button.
    for (const char* bad : {"", "91,0", "north"}) {
        rec.events.clear();
        tp.alerts.shown.clear();
        tp.settings.setString(shareconfig::kLocation, bad);
        sinaClient->startUpdatingLocation();
        tp.scheduler.manual.advance(0);
        EXPECT_EQ(rec.events, QStringList{"locationFailed:获取地理位置失败,请确认定位功能已打开"}) << bad;
        ASSERT_EQ(tp.alerts.shown.size(), 1u);
        EXPECT_EQ(tp.alerts.shown[0].title, "");
        EXPECT_EQ(tp.alerts.shown[0].buttons, QStringList{"确定"});
    }
    // Stopping before the fix: nothing arrives.
    rec.events.clear();
    sinaClient->startUpdatingLocation();
    sinaClient->stopUpdatingLocation();
    // Stopping before the scheduler runs cancels the pending delivery, so neither a fix nor a
    // failure follows.
    tp.scheduler.manual.advance(10);
    EXPECT_TRUE(rec.events.isEmpty());
}

TEST_F(ShareClientTest, ANewRequestOrACancelDropsTheAnswerInFlight) {
    auto client = make(2);
    client->accessToken = "t";
    client->userId = "1";
    sina.answers["/2/statuses/upload.json"] = {200, R"({"id":1})", 600};
    sina.answers["/2/search/suggestions/at_users.json"] = {200, R"([{"nickname":"a"}])", 600};

    client->shareWithStatus("a", "GIF89a");
    ASSERT_TRUE(client->hasRequestInFlight());
    // Cancelling ends the request and removes the progress listener, and no answer is recorded
    // afterwards.
    client->cancelShareRequest();
    EXPECT_FALSE(client->hasRequestInFlight());
    EXPECT_FALSE(client->isListening(NVShareBaseClient::Answers::Progress, &rec.receiver));
    nvtest::settle(900);
    EXPECT_TRUE(rec.events.isEmpty());

    // A slow suggestion request is replaced by the post: only the post is answered.
    rec.attach(*client);
    sina.answers["/2/statuses/upload.json"] = {200, R"({"id":1})"};
    // Starting the post while the suggestion request is pending replaces that request, so only the
    // post's success event arrives.
    client->getAtSearchSuggestionWithKeyword("a");
    client->shareWithStatus("b", "GIF89a");
    ASSERT_TRUE(rec.waitEvents(1));
    nvtest::settle(900);
    EXPECT_EQ(rec.events, QStringList{"shareSuccess:分享成功"});
}

// ---- Sina Weibo ----

class SinaTest : public ShareClientTest {
protected:
    // Builds a Sina client with its type, user id, token and nickname set in memory and attaches
    // the recorder. Nothing is saved until saveAuthentication is called.
    std::unique_ptr<NVShareClientSina> loggedIn() {
        auto c = std::make_unique<NVShareClientSina>(context);
        c->setType(2);
        c->userId = "1404376560";
        c->accessToken = "SINA-TOKEN-5f1d";
        c->userName = "小兔子";
        rec.attach(*c);
        return c;
    }
};

TEST_F(SinaTest, APostSendsTheTextOrTheStandInAndTheGif) {
    struct Case {
        QString text;
        QString status;
    } cases[] = {{"   ", "分享图片"}, {" \n\t\n", "分享图片"}, {"", "分享图片"}, {"好图 #x#", "好图 #x#"}};
    auto c = loggedIn();
    // Blank, whitespace-only and empty texts are all posted as the fixed status text. Any other
    // text is sent as given.
    for (const Case& k : cases) {
        rec.events.clear();
        c->shareWithStatus(k.text, "GIF89a-bytes");
        ASSERT_TRUE(rec.waitEvents(1));
        const auto* r = sina.last("/2/statuses/upload.json");
        ASSERT_TRUE(r);
        const auto fields = multipartFields(*r);
        EXPECT_EQ(QString::fromUtf8(fields.value("status")), k.status);
        EXPECT_EQ(fields.value("access_token"), "SINA-TOKEN-5f1d");
        EXPECT_EQ(fields.value("pic"), "GIF89a-bytes");
        // The picture goes as a GIF file named myphoto.gif, and no coordinates are sent when there
        // is no location.
        EXPECT_TRUE(r->body.contains("filename=\"myphoto.gif\"\r\nContent-Type: image/gif"));
        EXPECT_FALSE(fields.contains("lat"));
    }
}

TEST_F(SinaTest, ALocationFixIsSentWithOnePostOnly) {
    auto c = loggedIn();
    c->location = {31.5f, -121.25f};
    c->shareWithStatus("a", "GIF");
    ASSERT_TRUE(rec.waitEvents(1));
    auto fields = multipartFields(*sina.last("/2/statuses/upload.json"));
    // Coordinates are written with six decimals, latitude as lat and longitude as long.
    EXPECT_EQ(fields.value("lat"), "31.500000");
    EXPECT_EQ(fields.value("long"), "-121.250000");
    // Posting clears the location, so the next post carries no coordinates.
    EXPECT_TRUE(c->location.isNone());
    c->shareWithStatus("b", "GIF");
    ASSERT_TRUE(rec.waitEvents(2));
    fields = multipartFields(*sina.last("/2/statuses/upload.json"));
    EXPECT_FALSE(fields.contains("lat"));
    EXPECT_FALSE(fields.contains("long"));
}

TEST_F(SinaTest, PostAnswersBecomeSuccessFailureOrALogout) {
    struct Case {
        CannedResponse answer;
        QString event;
        bool loggedOut;
    } cases[] = {
        {{200, R"({"id":1,"text":"x"})"}, "shareSuccess:分享成功", false},
        {{500, R"({"error":"busy"})"}, "shareFailed:" + kTimeoutSina, false},
        {{200, R"({"error_code":""})"}, "shareFailed:" + kTimeoutSina, false},
        {{200, "<html>oops</html>"}, "shareFailed:" + kTimeoutSina, false},
        {{400, R"({"error_code":20019,"error":"repeat"})"}, "shareFailed:提交相同的信息", false},
        {{400, R"({"error_code":"20099"})"}, "shareFailed:分享失败，error(20099)", false},
        {{403, R"({"error_code":21327})"}, "authFailure:授权失效或已取消，error_code = 21327", true},
        {{401, R"({"error_code":21315})"}, "authFailure:Token已经过期", true},
        {{200, R"({"id":1})", 0, true}, "shareFailed:服务器错误或超时，请重试", false},
        {{200, R"({"error_code":20019})", 0, true}, "shareFailed:提交相同的信息", false},
    };
    // Each case saves a logged-in client first, so the logout cases can show the token gone from
    // the secrets and a new client no longer authorized. Only codes 21327 and 21315 log out. 20019
    // maps to its own message in both of its cases, and an unknown code string is shown with its
    // number. Non-JSON, an HTTP error without a code, and an empty code all give the timeout text.
    for (const Case& k : cases) {
        auto c = loggedIn();
        c->saveAuthentication();
        rec.events.clear();
        sina.answers["/2/statuses/upload.json"] = k.answer;
        c->shareWithStatus("a", "GIF");
        ASSERT_TRUE(rec.waitEvents(1)) << k.event.toStdString();
        EXPECT_EQ(rec.events, QStringList{k.event});
        // resultInfo holds the message part of the event, the text after the first colon.
        EXPECT_EQ(c->resultInfo, k.event.section(u':', 1));
        EXPECT_EQ(!c->isAuthorized(), k.loggedOut) << k.event.toStdString();
        EXPECT_EQ(secrets.read("OAUTH_WEIBO_KEY").isEmpty(), k.loggedOut);
        EXPECT_EQ(NVShareClientSina(context).isAuthorized(), !k.loggedOut);
    }
}

TEST_F(SinaTest, MentionSuggestionsEndWithTheMarker) {
    struct Case {
        CannedResponse answer;
        QStringList events;
        QStringList followers;
    } cases[] = {
        {{200, R"([{"uid":1,"nickname":"阿花"},{"uid":2,"nickname":"bob"}])"},
         {"followers"},
         {"阿花", "bob", "nvpz_at_search_list"}},
        {{200, R"([{"uid":1},{"nickname":"c"}])"}, {"followers"}, {"c", "nvpz_at_search_list"}},
        {{200, "[]"}, {}, {}},
        {{400, R"({"error":"x","error_code":21332})"}, {"authFailure:授权失效或已取消，error_code = 21332"}, {}},
        {{400, R"({"error":"x","error_code":10001})"}, {"followersFailed:" + kTimeoutSina}, {}},
        {{200, R"({"users":[]})"}, {"followersFailed:服务器返回错误数据格式。"}, {}},
    };
    // Entries without a nickname are skipped, and a non-empty list ends with the
    // nvpz_at_search_list marker. An empty list reports nothing, code 21332 is an auth failure,
    // other codes give the timeout text, and an object in place of a list gives the format error.
    for (const Case& k : cases) {
        auto c = loggedIn();
        rec.events.clear();
        rec.followers.clear();
        sina.answers["/2/search/suggestions/at_users.json"] = k.answer;
        c->getAtSearchSuggestionWithKeyword("a b");
        // The test waits for the request to end rather than for an event, which covers the
        // empty-list case that records none.
        ASSERT_TRUE(waitFor([&] { return !c->hasRequestInFlight(); }));
        EXPECT_EQ(rec.events, k.events);
        EXPECT_EQ(rec.followers, k.followers);
    }
    const auto* r = sina.last("/2/search/suggestions/at_users.json");
    // The keyword is sent as given, together with count 200 and type 0.
    EXPECT_EQ(r->query().queryItemValue("q", QUrl::FullyDecoded), "a b");
    EXPECT_EQ(r->query().queryItemValue("count"), "200");
    EXPECT_EQ(r->query().queryItemValue("type"), "0");
    // Without a token nothing is asked.
    const auto before = sina.server.requests().size();
    // A client without a token never sends the request.
    NVShareClientSina anonymous(context);
    anonymous.getAtSearchSuggestionWithKeyword("x");
    EXPECT_FALSE(anonymous.hasRequestInFlight());
    EXPECT_EQ(sina.server.requests().size(), before);
}

TEST_F(SinaTest, TheAuthorisationCodeIsTradedForATokenAndTheNicknameIsStored) {
    auto c = make(2);
    // The authorise page carries the app key, the redirect address, a code response type, the
    // scope, mobile display and the caller's state.
    const QUrl page = c->oauthURLRequest("http://127.0.0.1:5555/", "s1");
    EXPECT_EQ(page.path(), "/oauth2/authorize");
    const QUrlQuery q(page.query());
    EXPECT_EQ(q.queryItemValue("client_id"), "sina-app-key");
    EXPECT_EQ(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), "http://127.0.0.1:5555/");
    EXPECT_EQ(q.queryItemValue("response_type"), "code");
    EXPECT_EQ(q.queryItemValue("scope"), "friendships_groups_read");
    EXPECT_EQ(q.queryItemValue("display"), "mobile");
    EXPECT_EQ(q.queryItemValue("state"), "s1");

    // The code exchange is a POST with an empty body and every parameter, the client secret
    // included, in the query.
    c->requestAccessTokenWith("code/1");
    ASSERT_TRUE(rec.waitEvents(1));
    EXPECT_EQ(rec.events, QStringList{"loginSuccess"});
    const auto* r = sina.last("/oauth2/access_token");
    EXPECT_EQ(r->method, "POST");
    EXPECT_TRUE(r->body.isEmpty());
    EXPECT_EQ(r->query().queryItemValue("client_secret"), kSinaSecret);
    EXPECT_EQ(r->query().queryItemValue("grant_type"), "authorization_code");
    EXPECT_EQ(r->query().queryItemValue("code", QUrl::FullyDecoded), "code/1");
    EXPECT_EQ(r->query().queryItemValue("redirect_uri", QUrl::FullyDecoded), "http://127.0.0.1:5555/");
    EXPECT_EQ(c->userId, "1404376560");
    EXPECT_EQ(c->accessToken, "SINA-TOKEN-5f1d");
    // The code exchange sets method 2. The client is not yet authorized because no nickname is
    // known.
    EXPECT_EQ(c->authorizedMethod(), 2);
    EXPECT_FALSE(c->isAuthorized());  // no nickname yet

    // Fetching the user stores the nickname and makes the client authorized. The user id and
    // screen name go to the settings, and the token goes only to the secrets store.
    c->getCurrentUserInfo();
    ASSERT_TRUE(rec.waitEvents(2));
    EXPECT_EQ(rec.events.last(), "userInfo");
    EXPECT_EQ(c->userName, "小兔子");
    EXPECT_TRUE(c->isAuthorized());
    EXPECT_EQ(tp.settings.stringValue("OAUTH_WEIBO_USER_ID"), "1404376560");
    EXPECT_EQ(tp.settings.stringValue("sina_screenname"), "小兔子");
    EXPECT_FALSE(tp.settings.contains("OAUTH_WEIBO_KEY"));  // the token is kept out of the settings
    EXPECT_EQ(secrets.read("OAUTH_WEIBO_KEY"), "SINA-TOKEN-5f1d");
    EXPECT_EQ(sina.count("/2/friendships/show.json"), 0);  // a browser login is not reminded
    EXPECT_TRUE(NVShareClientSina(context).isAuthorized());
}

TEST_F(SinaTest, TokenAndNicknameFailuresCarryTheirMessages) {
    struct TokenCase {
        CannedResponse answer;
        QString event;
    } tokenCases[] = {
        {{400, R"({"error":"x","error_code":21315,"error_description":"expired"})"}, "loginFailed:Token已经过期"},
        {{400, R"({"error":"x","error_code":21999,"error_description":"desc"})"}, "loginFailed:desc"},
        {{400, R"({"error":"x"})"}, "loginFailed:服务器错误或超时！"},
        {{200, "error_code=21315&x=1", 0, true}, "loginFailed:Token已经过期"},
        {{200, "error_CN=%E6%8B%92%E7%BB%9D", 0, true}, "loginFailed:拒绝"},
    };
    // For token exchange failures, code 21315 gives the expired message, any other code shows
    // error_description, and no code gives the server-error text. The form-encoded bodies are read
    // as pairs, so their error_code and percent-encoded error_CN are understood too.
    for (const TokenCase& k : tokenCases) {
        auto c = make(2);
        rec.events.clear();
        sina.answers["/oauth2/access_token"] = k.answer;
        c->requestAccessTokenWith("c");
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{k.event});
    }
    struct InfoCase {
        CannedResponse answer;
        QString event;
    } infoCases[] = {
        {{400, R"({"error":"x","error_code":21315})"}, "userInfoFailed:Token已经过期"},
        {{400, R"({"error":"x","error_code":1})"}, "userInfoFailed:" + kTimeoutSina},
        {{200, R"({"id":1})"}, "userInfoFailed:" + kTimeoutSina},
        {{200, R"({"screen_name":"x"})", 0, true}, "userInfoFailed:服务器错误或超时，请重试"},
    };
    // Every user-info failure logs the client out: the last error code is -1, the client is not
    // authorized, and the token is gone from the secrets.
    for (const InfoCase& k : infoCases) {
        auto c = loggedIn();
        c->saveAuthentication();
        rec.events.clear();
        sina.answers["/2/users/show.json"] = k.answer;
        c->getCurrentUserInfo();
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{k.event});
        EXPECT_EQ(rec.lastErrorCode, -1);
        EXPECT_FALSE(c->isAuthorized());
        EXPECT_TRUE(secrets.read("OAUTH_WEIBO_KEY").isEmpty());
    }
}

TEST_F(SinaTest, TheFollowReminderFollowsTheStoredAnswerAndVersion) {
    // The follow stamp is the bundle version with .0007 appended.
    tp.p.info.bundleVersion = "2.1";
    const QString stamp = "2.1.0007";
    struct Case {
        int method;
        std::optional<bool> remind;  // "sina_follow_remind_<uid>"
        QString version;             // "sina_follow_software_version"
        bool needCheck;
        bool needsRemind;
    } cases[] = {
        {1, std::nullopt, "", true, false},
        {1, false, stamp, false, true},
        {1, true, stamp, false, false},
        {1, true, "1.0.0007", true, true},
        {0, false, "1.0.0007", true, true},
        {2, false, "1.0.0007", false, false},
        {2, std::nullopt, "", false, false},
    };
    // Methods 0 and 1 need a check when no answer is stored or the stored stamp differs from the
    // current one. A reminder is due once an answer is stored and it is false or its stamp is old.
    // A stored true with the current stamp needs neither, and method 2 never checks or reminds.
    for (const Case& k : cases) {
        auto c = loggedIn();
        c->setAuthorizedMethod(k.method);
        tp.settings.remove("sina_follow_remind_1404376560");
        if (k.remind) tp.settings.setBool("sina_follow_remind_1404376560", *k.remind);
        tp.settings.setString("sina_follow_software_version", k.version);
        EXPECT_EQ(c->needCheckFollowerNuvat(), k.needCheck) << k.method << k.version.toStdString();
        EXPECT_EQ(c->needsRemindToFollowingNVGIF(), k.needsRemind) << k.method << k.version.toStdString();
    }
    auto c = loggedIn();
    c->setAuthorizedMethod(1);
    // setNoRemind stores true together with the current stamp.
    c->setNoRemind();
    EXPECT_TRUE(tp.settings.boolValue("sina_follow_remind_1404376560"));
    EXPECT_EQ(tp.settings.stringValue("sina_follow_software_version"), stamp);

    // The network's answer is recorded with the stamp.
    tp.settings.remove("sina_follow_remind_1404376560");
    // The friendship query sends the user's id as source and a fixed account id as target. The
    // answer is stored as false, so a reminder is then due.
    c->checkFollowedNuvat();
    ASSERT_TRUE(waitFor([&] { return tp.settings.contains("sina_follow_remind_1404376560"); }));
    EXPECT_FALSE(tp.settings.boolValue("sina_follow_remind_1404376560", true));
    const auto* r = sina.last("/2/friendships/show.json");
    EXPECT_EQ(r->query().queryItemValue("source_id"), "1404376560");
    EXPECT_EQ(r->query().queryItemValue("target_id"), "1000001");
    EXPECT_TRUE(c->needsRemindToFollowingNVGIF());

    // Following posts that same target id as uid.
    c->followingNuvat();
    ASSERT_TRUE(waitFor([&] { return sina.count("/2/friendships/create.json") == 1; }));
    EXPECT_EQ(multipartFields(*sina.last("/2/friendships/create.json")).value("uid"), "1000001");
}

// ---- RenRen ----

class RenRenTest : public ShareClientTest {
protected:
    // The session expires one hour after the fake clock's current time.
    std::unique_ptr<NVShareClientRenRen> loggedIn() {
        auto c = std::make_unique<NVShareClientRenRen>(context);
        c->setType(3);
        c->userId = "222209506";
        c->sessionKey = "RENREN-SESSION-77aa";
        c->userName = "小明";
        c->expiresDate = tp.clock.now().addSecs(3600);
        rec.attach(*c);
        return c;
    }
    // Recomputes "sig" from the fields the fake received.
    static QString expectedSig(const nvtest::ReceivedRequest& r, const QStringList& names) {
        QString text;
        for (const QString& n : names) text += n + '=' + anyField(r, n);
        text += QString::fromLatin1(kRenRenSecretValue);
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    }
};

TEST_F(RenRenTest, TheSignedTextIsTheSortedPairsFollowedByTheSecret) {
    const QMap<QString, QString> params = {{"v", "1.0"},         {"uid", "7"},    {"session_key", "S"},
                                           {"method", "users.getInfo"}, {"format", "json"}, {"api_key", "K"},
                                           {"sig", "ignored"}};
    // signedText sorts the keys, leaves out sig, joins the name=value pairs with no separator and
    // appends the secret. signature is the hex MD5 of that text.
    EXPECT_EQ(NVShareClientRenRen::signedText(params, "SECRET"),
              "api_key=Kformat=jsonmethod=users.getInfosession_key=Suid=7v=1.0SECRET");
    EXPECT_EQ(NVShareClientRenRen::signature(params, "SECRET"),
              QCryptographicHash::hash("api_key=Kformat=jsonmethod=users.getInfosession_key=Suid=7v=1.0SECRET",
                                       QCryptographicHash::Md5)
                  .toHex());

    auto c = loggedIn();
    c->getCurrentUserInfo();
    ASSERT_TRUE(rec.waitEvents(1));
    const auto* r = renren.last("users.getInfo");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path(), "/restserver.do");
    EXPECT_EQ(r->formField("api_key"), "renren-api-key");
    EXPECT_EQ(r->formField("format"), "json");
    EXPECT_EQ(r->formField("v"), "1.0");
    EXPECT_EQ(r->formField("uid"), "222209506");
    EXPECT_EQ(r->formField("session_key"), "RENREN-SESSION-77aa");
    // A real request to the REST endpoint carries the common fields and a sig that matches the
    // recomputed one.
    EXPECT_EQ(r->formField("sig"), expectedSig(*r, {"api_key", "format", "method", "session_key", "uid", "v"}));
}

TEST_F(RenRenTest, ALoginTradesTheTokenForASessionThatExpires) {
    auto c = make(3);
    // With no arguments, the login page uses touch display. The token flow asks for the photo
    // upload and album read scopes.
    EXPECT_TRUE(c->oauthURLRequest().toString().contains("display=touch"));
    const QUrlQuery q(c->oauthURLRequest("http://127.0.0.1:1/", "st").query());
    EXPECT_EQ(q.queryItemValue("client_id"), "renren-app-id");
    EXPECT_EQ(q.queryItemValue("response_type"), "token");
    EXPECT_EQ(q.queryItemValue("scope", QUrl::FullyDecoded), "photo_upload,read_user_album");

    // Single sign-on is not offered, and the client reports so at once.
    c->loginBySSO();
    EXPECT_EQ(rec.events, QStringList{"ssoUnavailable"});
    rec.events.clear();
    // An empty token records nothing. A real token is traded for a session key by a request sent
    // only after the scheduler moves 100 ms.
    c->loginWithAccessToken("");
    c->loginWithAccessToken("RENREN-ACCESS-1");
    EXPECT_EQ(renren.count("/renren_api/session_key"), 0);  // a tenth of a second later
    tp.scheduler.manual.advance(100);
    ASSERT_TRUE(rec.waitEvents(1));
    EXPECT_EQ(rec.events, QStringList{"loginSuccess"});
    EXPECT_EQ(renren.last("/renren_api/session_key")->formField("oauth_token"), "RENREN-ACCESS-1");
    c->getCurrentUserInfo();
    ASSERT_TRUE(rec.waitEvents(2));
    EXPECT_EQ(c->userName, "小明");
    EXPECT_TRUE(c->isAuthorized());
    // The expiry goes to the settings and the session key only to the secrets store.
    EXPECT_EQ(tp.settings.dateValue("renren_expiresDate"), tp.clock.now().addSecs(3600));
    EXPECT_EQ(secrets.read("renren_sessionKey"), "RENREN-SESSION-77aa");
    EXPECT_FALSE(tp.settings.contains("renren_sessionKey"));

    // At exactly the expiry the session still counts as valid. One second later, neither the old
    // client nor a new one is authorized.
    tp.clock.advanceSeconds(3600);
    EXPECT_TRUE(NVShareClientRenRen(context).isAuthorized());
    tp.clock.advanceSeconds(1);
    EXPECT_FALSE(c->isAuthorized());
    EXPECT_FALSE(NVShareClientRenRen(context).isAuthorized());

    // Logging out keeps the user id but nothing else.
    c->cleanAuthentication();
    EXPECT_EQ(tp.settings.stringValue("renren_uid"), "222209506");
    for (const char* gone : {"renren_screenname", "renren_expiresDate", "renren_albumid", "renren_albumname"})
        EXPECT_FALSE(tp.settings.contains(gone)) << gone;
    EXPECT_TRUE(secrets.read("renren_sessionKey").isEmpty());
}

TEST_F(RenRenTest, SessionAndNicknameFailuresCarryTheirMessages) {
    // A session answer that carries an error ends in the timeout text.
    renren.answers["/renren_api/session_key"] = {200, R"({"error":"invalid_token"})"};
    auto c = make(3);
    c->loginWithAccessToken("t");
    tp.scheduler.manual.advance(100);
    ASSERT_TRUE(rec.waitEvents(1));
    EXPECT_EQ(rec.events, QStringList{"loginFailed:" + kTimeoutRenRen});

    struct Case {
        CannedResponse answer;
        QString event;
    } cases[] = {
        {{200, "[]"}, "userInfoFailed:" + kTimeoutRenRen},
        {{200, R"([{"name":"x"}])"}, "userInfoFailed:" + kTimeoutRenRen},
        {{200, R"({"error_code":2003,"error_msg":"帐号已冻结"})"}, "userInfoFailed:帐号已冻结,请登录人人进行解冻处理"},
        {{200, R"({"error_code":"2003","error_msg":"冻结"})"}, "userInfoFailed:冻结,请登录人人进行解冻处理"},
        {{200, R"({"error_code":1,"error_msg":"x"})"}, "userInfoFailed:" + kTimeoutRenRen},
        {{200, R"([{"name":"x","sex":1}])", 0, true}, "userInfoFailed:" + kTimeoutRenRen},
    };
    // User info needs a non-empty list whose entry has more than a name. Error 2003, as a number
    // or a string, shows error_msg with a fixed suffix. Other codes, and the case with the fourth
    // field set, give the timeout text.
    for (const Case& k : cases) {
        auto client = loggedIn();
        rec.events.clear();
        renren.answers["users.getInfo"] = k.answer;
        client->getCurrentUserInfo();
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{k.event});
    }
}

TEST_F(RenRenTest, PostAnswersBecomeSuccessFailureOrALogout) {
    struct Case {
        CannedResponse answer;
        QString event;
    } cases[] = {
        {{200, R"({"pid":1})"}, "shareSuccess:分享成功"},
        {{200, R"({"error_code":202})"}, "authFailure:授权失效，请重新登录"},
        {{200, R"({"error_code":450})"}, "authFailure:授权失效，请重新登录"},
        {{200, R"({"error_code":20200})"}, "authFailure:授权失效，请重新登录"},
        {{200, R"({"error_code":300})"}, "shareFailed:发送失败，请尝试修改图片尺寸或者发布文字，再试试"},
        {{200, R"({"error_code":10504})"}, "shareFailed:指定的相册不存在!"},
        {{200, R"({"error_code":7})"}, "shareFailed:发生未知错误！"},
        {{200, R"({"x":1})"}, "shareFailed:" + kTimeoutRenRen},
        {{200, "[1]"}, "shareFailed:" + kTimeoutRenRen},
        {{400, R"({"error_description":"Invalid username or password."})", 0, true}, "shareFailed:帐号或密码错误"},
        {{400, R"({"error_description":"This account is canceled."})", 0, true}, "shareFailed:帐号已被删除"},
        {{400, R"({"error_description":"?"})", 0, true}, "shareFailed:发生未知错误！"},
        {{400, R"({"error_description":"Invalid username or password."})"}, "shareFailed:帐号或密码错误"},
        {{400, "", 0, true}, "shareFailed:" + kTimeoutRenRen},
    };
    // Codes 202, 450 and 20200 log out. Codes 300 and 10504 and any other code map to fixed
    // messages. An answer without pid, or a list, gives the timeout text. A 400 reply is matched
    // on its error_description, and an unknown description gives the unknown-error text.
    for (const Case& k : cases) {
        auto c = loggedIn();
        rec.events.clear();
        renren.answers["photos.upload"] = k.answer;
        c->shareWithStatus("   ", "GIF");
        ASSERT_TRUE(rec.waitEvents(1)) << k.event.toStdString();
        EXPECT_EQ(rec.events, QStringList{k.event});
        EXPECT_EQ(c->isAuthorized(), !k.event.startsWith("authFailure"));
    }
    auto c = loggedIn();
    // With album 99 set, the upload adds aid, and sig covers aid and caption along with the common
    // fields in sorted order.
    c->setAlbumId("99");
    rec.events.clear();
    renren.answers["photos.upload"] = {200, R"({"pid":1})"};
    c->shareWithStatus("文字", "GIF");
    ASSERT_TRUE(rec.waitEvents(1));
    const auto* r = renren.last("photos.upload");
    const auto fields = multipartFields(*r);
    EXPECT_EQ(QString::fromUtf8(fields.value("caption")), "文字");
    EXPECT_EQ(fields.value("aid"), "99");
    EXPECT_EQ(fields.value("upload"), "GIF");
    EXPECT_EQ(QString::fromUtf8(fields.value("sig")),
              expectedSig(*r, {"aid", "api_key", "caption", "format", "method", "session_key", "v"}));
    // A three-space caption is replaced (the earlier cases), no album means no "aid".
    EXPECT_EQ(c->albumName(), "应用相册");
}

TEST_F(RenRenTest, AlbumListsDropTheProfileAlbumAndHiddenOnes) {
    struct Case {
        QByteArray answer;
        QList<ShareAlbum> albums;
    } cases[] = {
        {R"([{"aid":1,"name":"头像相册","visible":99},{"aid":2,"name":"旅行","visible":99},{"aid":3,"name":"私密"}])",
         {{"2", "旅行"}}},
        {"[]", {{"0", "应用相册"}}},
        {R"([{"aid":1,"name":"头像相册","visible":99}])", {{"0", "应用相册"}}},
        // Only the first visible profile album is dropped; the hidden one is not listed.
        {R"([{"aid":1,"name":"头像相册"},{"aid":5,"name":"头像相册","visible":1}])", {{"0", "应用相册"}}},
    };
    // The first visible profile album and entries without a visible field are dropped. When
    // nothing is left, the single default album with id 0 is returned.
    for (const Case& k : cases) {
        auto c = loggedIn();
        rec.events.clear();
        renren.answers["photos.getAlbums"] = {200, k.answer};
        c->getAlbums();
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{"albums"});
        EXPECT_EQ(rec.albums, k.albums) << k.answer.toStdString();
        // The second call is answered from the list.
        const int asked = renren.count("photos.getAlbums");
        c->getAlbums();
        EXPECT_EQ(rec.events.size(), 2);
        EXPECT_EQ(renren.count("photos.getAlbums"), asked);
    }
    // Albums are requested with count 999.
    EXPECT_EQ(anyField(*renren.last("photos.getAlbums"), "count"), "999");

    struct Failure {
        CannedResponse answer;
        QString event;
    } failures[] = {
        {{200, R"({"error_code":450})"}, "authFailure:授权失效，请重新登录"},
        {{200, R"({"error_code":300})"}, "albumsFailed:人人网暂不支持上传"},
        {{200, R"({"error_code":9})"}, "albumsFailed:发生未知错误！"},
        {{200, "{}"}, "albumsFailed:" + kTimeoutRenRen},
        {{200, "[]", 0, true}, "albumsFailed:" + kTimeoutRenRen},
    };
    // Code 450 logs out, and 300 and other codes give their album messages. An object without a
    // list, or the case with the fourth field set, gives the timeout text.
    for (const Failure& k : failures) {
        auto c = loggedIn();
        rec.events.clear();
        renren.answers["photos.getAlbums"] = k.answer;
        c->getAlbums();
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{k.event});
    }
}

// ---- QZone and Tencent Weibo ----

class TencentTest : public ShareClientTest {
protected:
    // This helper saves the credentials at once, with an expiry 90 days ahead, so stored state
    // exists before each test acts.
    std::unique_ptr<NVShareToTencentClient> loggedIn(int type) {
        auto c = std::make_unique<NVShareToTencentClient>(context);
        c->setType(type);
        c->accessToken = "QQ-TOKEN-1b7f";
        c->openid = "QQ-OPENID-9c2e";
        c->userName = "企鹅";
        c->expirationDate = tp.clock.now().addDays(90);
        c->saveAuthentication();
        rec.attach(*c);
        return c;
    }
};

TEST_F(TencentTest, TheOpenIdIsReadFromTheCallbackLine) {
    struct Case {
        QString answer;
        QString openid;
    } cases[] = {
        {"callback( {\"client_id\":\"100001\",\"openid\":\"ABC123\"} );", "ABC123"},
        {"{\"openid\":\"X\"}", "X"},
        {"no colon here", ""},
        {"a:b", ""},
    };
    // The openid is the quoted value after the openid key. Text without that key gives an empty
    // string.
    for (const Case& k : cases) EXPECT_EQ(NVShareToTencentClient::openIdFromAnswer(k.answer), k.openid) << k.answer.toStdString();

    auto c = make(1);
    // An empty token fails at once with the message -, without any request.
    c->loginWithAccessToken("");
    EXPECT_EQ(rec.events, QStringList{"loginFailed:-"});
    rec.events.clear();
    c->loginWithAccessToken("QQ-TOKEN-1b7f");
    ASSERT_TRUE(rec.waitEvents(1));
    EXPECT_EQ(rec.events, QStringList{"loginSuccess"});
    auto* qq = static_cast<NVShareToTencentClient*>(c.get());
    EXPECT_EQ(qq->openid, "QQ-OPENID-9c2e");
    EXPECT_EQ(tencent.last("/oauth2.0/me")->query().queryItemValue("access_token"), "QQ-TOKEN-1b7f");

    // An answer that carries an error and no openid fails the same way.
    tencent.answers["/oauth2.0/me"] = {200, "callback( {\"error\":100016} );"};
    rec.events.clear();
    c->loginWithAccessToken("t2");
    ASSERT_TRUE(rec.waitEvents(1));
    EXPECT_EQ(rec.events, QStringList{"loginFailed:-"});
}

TEST_F(TencentTest, NicknameAnswersAndTheirMessages) {
    struct Case {
        CannedResponse answer;
        QString event;
    } cases[] = {
        {{200, R"({"ret":0,"msg":"","nickname":"企鹅"})"}, "userInfo"},
        {{500, R"({"nickname":"x"})"}, "userInfoFailed:获取用户信息名请求失败"},
        {{200, R"({"nickname":"x"})", 0, true}, "userInfoFailed:获取用户信息名请求出错"},
        {{200, "not json"}, "userInfoFailed:服务器返回数据错误"},
        {{200, R"({"ret":0})"}, "userInfoFailed:获取用户信息失败"},
    };
    // An HTTP error, the fourth-field case, a non-JSON body and JSON without a nickname each have
    // their own message. None of them removes the credentials.
    for (const Case& k : cases) {
        auto c = loggedIn(1);
        c->userName.clear();
        rec.events.clear();
        tencent.answers["/user/get_simple_userinfo"] = k.answer;
        c->getCurrentUserInfo();
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{k.event});
        EXPECT_EQ(c->accessToken, "QQ-TOKEN-1b7f");  // failures keep the credentials
    }
    // The reported user info carries the nickname under qq_screenname and the openid as id.
    EXPECT_EQ(rec.userInfo.value("qq_screenname").toString(), "企鹅");
    EXPECT_EQ(rec.userInfo.value("id").toString(), "QQ-OPENID-9c2e");
    const QUrlQuery q(tencent.last("/user/get_simple_userinfo")->query());
    EXPECT_EQ(q.queryItemValue("oauth_consumer_key"), "100001");
    EXPECT_EQ(q.queryItemValue("openid"), "QQ-OPENID-9c2e");
    EXPECT_EQ(q.queryItemValue("format"), "json");
}

TEST_F(TencentTest, AWeiboPostSendsTheClientAddressAndZeroCoordinates) {
    auto c = loggedIn(0);
    c->shareWithStatus(" \n ", "GIF89a");
    ASSERT_TRUE(rec.waitEvents(1));
    EXPECT_EQ(rec.events, QStringList{"shareSuccess:分享成功"});
    const auto* r = tencent.last("/t/add_pic_t");
    ASSERT_TRUE(r);
    // The Weibo photo post sends its fields in this order. Blank text becomes the fixed status
    // text, and with no location both coordinates are zero.
    EXPECT_EQ(nvtest::multipartNames(*r),
              (QStringList{"oauth_consumer_key", "access_token", "openid", "format", "content", "clientip", "longitude",
                           "latitude", "pic", "compatibleflag"}));
    const auto f = multipartFields(*r);
    EXPECT_EQ(QString::fromUtf8(f.value("content")), "分享图片");
    // clientip comes from the fake's address lookup.
    EXPECT_EQ(f.value("clientip"), "203.0.113.9");
    EXPECT_EQ(f.value("longitude"), "0.000000");
    EXPECT_EQ(f.value("latitude"), "0.000000");
    EXPECT_EQ(f.value("compatibleflag"), "0x2|0x4|0x8|0x20");
    EXPECT_EQ(f.value("pic"), "GIF89a");
    EXPECT_DOUBLE_EQ(rec.lastProgress, 1.0);  // the upload progress outlives the address lookup

    // Without an address the loopback one stands in; without a picture the text-only path.
    tencent.answers["/1/getIP.php"] = {500, "x"};
    c->location = {1.5f, 2.25f};
    // When the address lookup fails, the loopback address is used. An empty picture switches to
    // the text-only endpoint, and the coordinates that were set are sent.
    c->shareWithStatus("hi", {});
    ASSERT_TRUE(rec.waitEvents(2));
    const auto g = multipartFields(*tencent.last("/t/add_t"));
    EXPECT_EQ(g.value("clientip"), "127.0.0.1");
    EXPECT_EQ(g.value("latitude"), "1.500000");
    EXPECT_EQ(g.value("longitude"), "2.250000");
    EXPECT_FALSE(c->location.isNone());  // the location is not reset
}

TEST_F(TencentTest, WeiboResultsMapToTheirMessages) {
    struct Case {
        CannedResponse answer;
        QString event;
    } cases[] = {
        {{200, R"({"ret":4,"errcode":13,"msg":"m"})"}, "shareFailed:重复发表，请不要连续发表重复内容。"},
        {{200, R"({"ret":4,"errcode":11,"msg":"服务器的话"})"}, "shareFailed:服务器的话"},
        {{200, R"({"ret":2,"errcode":77,"msg":"m"})"}, "shareFailed:发表太快，被频率限制，请控制发表频率。"},
        {{200, R"({"ret":4,"errcode":1472,"msg":"m"})"}, "shareFailed:服务器内部错误导致发表失败，请联系企业QQ（800013811）反馈问题。"},
        {{200, R"({"ret":100031,"errcode":0,"msg":"m"})"}, "shareFailed:NuvatGIF没有此操作的权限。"},
        {{200, R"({"ret":3,"errcode":99,"msg":"m"})"}, "authFailure:授权失效或已取消"},
        {{200, R"({"ret":100015,"msg":"m"})"}, "authFailure:授权失效或已取消"},
        {{200, R"([1])"}, "shareFailed:" + kTimeoutTencent},
        {{200, R"({"ret":0,"msg":"ok"})", 0, true}, "shareFailed:分享失败"},
    };
    // ret and errcode together pick the message. errcode 13, errcode 77 with ret 2, and errcode
    // 1472 have fixed texts, while errcode 11 shows the server's msg. ret 100031 gives the
    // permission text, and ret 3 or 100015 logs out and clears the stored credentials. A list
    // gives the timeout text, and the fourth-field case gives the generic failure.
    for (const Case& k : cases) {
        auto c = loggedIn(0);
        rec.events.clear();
        tencent.answers["/t/add_pic_t"] = k.answer;
        c->shareWithStatus("a", "GIF");
        ASSERT_TRUE(rec.waitEvents(1)) << k.event.toStdString();
        EXPECT_EQ(rec.events, QStringList{k.event});
        const bool out = k.event.startsWith("authFailure");
        EXPECT_EQ(c->isAuthorized(), !out);
        EXPECT_EQ(NVShareToTencentClient(context).isOauthInfoExist(), !out);
    }
    // A pair with no mapping has an empty message.
    EXPECT_EQ(NVShareToTencentClient::resultErrorInfoWith(9, 9), "");
}

TEST_F(TencentTest, AQZonePostGoesIntoTheChosenAlbum) {
    struct Case {
        CannedResponse answer;
        QString event;
    } cases[] = {
        {{200, R"({"ret":0,"msg":""})"}, "shareSuccess:分享成功"},
        {{200, R"({"ret":3801,"msg":"m"})"}, "shareFailed:指定的相册不存在"},
        {{200, R"({"ret":100014,"msg":"m"})"}, "authFailure:授权失效或已取消"},
        {{200, R"({"ret":-23,"msg":"m"})"}, "authFailure:授权失效或已取消"},
        {{200, R"({"ret":9,"msg":"相册已满"})"}, "shareFailed:相册已满"},
        {{200, "oops"}, "shareFailed:" + kTimeoutTencent},
    };
    // Code 3801 means the album is missing, and 100014 and -23 log out. Other codes show msg, and
    // a non-JSON body gives the timeout text.
    for (const Case& k : cases) {
        auto c = loggedIn(1);
        c->setAlbumId("a1");
        rec.events.clear();
        tencent.answers["/photo/upload_pic"] = k.answer;
        c->shareWithStatus("   ", "GIF");
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{k.event});
    }
    const auto* r = tencent.last("/photo/upload_pic");
    const auto f = multipartFields(*r);
    // The blank description is replaced, the chosen album id is sent, and the picture goes as
    // myphoto.jpg with a JPEG type. The QZone upload never asks for the client address.
    EXPECT_EQ(QString::fromUtf8(f.value("photodesc")), "分享图片");
    EXPECT_EQ(f.value("albumid"), "a1");
    EXPECT_EQ(f.value("picture"), "GIF");
    EXPECT_TRUE(r->body.contains("filename=\"myphoto.jpg\"\r\nContent-Type: image/jpeg"));
    EXPECT_EQ(tencent.count("/1/getIP.php"), 0);
}

TEST_F(TencentTest, QZoneAlbumListsFollowTheirRules) {
    struct Case {
        QByteArray answer;
        QList<ShareAlbum> albums;
    } cases[] = {
        {R"({"ret":0,"msg":"","album":[{"albumid":"a1","name":"我的相册"}]})", {{"a1", "我的相册"}, {"", "贴图相册 "}}},
        {R"({"ret":0,"msg":"","album":[{"albumid":"p","name":"贴图相册 "},{"albumid":"b","name":"Tom &amp; Jerry&#39;s"}]})",
         {{"p", "贴图相册 "}, {"b", "Tom & Jerry's"}}},
        {R"({"ret":0,"msg":"","album":null})", {{"", "贴图相册"}}},
    };
    // The default album is appended when the list lacks an album of that name. Names are decoded
    // from HTML entities, and a null list gives only the default.
    for (const Case& k : cases) {
        auto c = loggedIn(1);
        rec.events.clear();
        tencent.answers["/photo/list_album"] = {200, k.answer};
        c->getAlbums();
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{"albums"});
        EXPECT_EQ(rec.albums, k.albums) << k.answer.toStdString();
    }
    // Decoding runs once, so &amp;amp; becomes &amp; rather than &.
    EXPECT_EQ(NVShareToTencentClient::asciiDecode("&lt;&#37;&quot;&gt;&amp;amp;"), "<%\">&amp;");

    struct Failure {
        QByteArray answer;
        QString event;
        bool loggedOut;
    } failures[] = {
        {R"({"ret":100013,"msg":"x"})", "authFailure:授权失效，请重新登录", true},
        {R"({"ret":5,"msg":"参数错误"})", "albumsFailed:5 参数错误", false},
        {R"({"ret":100016})", "albumsFailed:授权失效，请重新登录", true},
        {R"({"msg":"x"})", "albumsFailed:" + kTimeoutTencent, false},
        {R"(["x"])", "albumsFailed:" + kTimeoutTencent, false},
        {R"({"ret":10004,"msg":"again"})", "albumsFailed:" + kTimeoutTencent, false},
    };
    // 100013 logs out with an auth event. 100016 reports an album failure but also logs out. Other
    // codes show ret and msg. A missing ret, a list, or a repeated 10004 gives the timeout text.
    for (const Failure& k : failures) {
        auto c = loggedIn(1);
        rec.events.clear();
        tencent.answers["/photo/list_album"] = {200, k.answer};
        c->getAlbums();
        ASSERT_TRUE(rec.waitEvents(1));
        EXPECT_EQ(rec.events, QStringList{k.event});
        EXPECT_EQ(c->isAuthorized(), !k.loggedOut);
    }
}

TEST_F(TencentTest, AnAskAgainAnswerIsFollowedByANewRequest) {
    int asked = 0;
    // The default responder still answers every other path.
    auto defaultRespond = tencent.server.respond;
    tencent.server.respond = [&](const nvtest::ReceivedRequest& r) {
        if (r.path() != "/photo/list_album") return defaultRespond(r);
        // The first album request gets ret 10004 and the second succeeds, so a single getAlbums
        // must ask twice and report one albums event.
        return ++asked == 1 ? CannedResponse{200, R"({"ret":10004,"msg":"again"})"}
                            : CannedResponse{200, R"({"ret":0,"msg":"","album":null})"};
    };
    auto c = loggedIn(1);
    c->getAlbums();
    ASSERT_TRUE(rec.waitEvents(1));
    EXPECT_EQ(rec.events, QStringList{"albums"});
    EXPECT_EQ(asked, 2);
}

TEST_F(TencentTest, CredentialsStayOutOfTheSettingsAndLogoutRemovesThemAll) {
    auto c = loggedIn(1);
    c->setAlbumId("a1");
    c->setAlbumName("我的相册");
    // The nickname is kept in the settings and the token and openid only in the secrets store, and
    // a new client reads them all back.
    EXPECT_EQ(tp.settings.stringValue("tencent_username"), "企鹅");
    EXPECT_FALSE(tp.settings.contains("tencent_accessToken"));
    EXPECT_FALSE(tp.settings.contains("tencent_openid"));
    EXPECT_EQ(secrets.read("tencent_accessToken"), "QQ-TOKEN-1b7f");
    EXPECT_EQ(secrets.read("tencent_openid"), "QQ-OPENID-9c2e");
    NVShareToTencentClient again(context);
    EXPECT_TRUE(again.isAuthorized());
    EXPECT_TRUE(again.isOauthInfoExist());

    // Logging out removes the nickname, expiry, album settings and both secrets, and the album
    // name falls back to the default.
    c->cleanAuthentication();
    for (const char* gone : {"tencent_username", "tencent_accessToken_expirationDate", "qzone_albumid", "qzone_albumname"})
        EXPECT_FALSE(tp.settings.contains(gone)) << gone;
    EXPECT_TRUE(secrets.read("tencent_accessToken").isEmpty());
    EXPECT_TRUE(secrets.read("tencent_openid").isEmpty());
    EXPECT_EQ(c->albumName(), "贴图相册");

    // The Weibo follow reminder is recorded as answered, never asked.
    auto weibo = loggedIn(0);
    // After loggedIn(0), the reminder flag keyed by the nickname is true, so neither a check nor a
    // reminder is due.
    EXPECT_FALSE(weibo->needCheckFollowerNuvat());
    EXPECT_TRUE(tp.settings.boolValue("qqweibo_follow_remind_企鹅"));
    EXPECT_FALSE(weibo->needsRemindToFollowingNVGIF());
}

}  // namespace
