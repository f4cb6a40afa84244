#pragma once
// Loopback fakes of the social networks' APIs for the share-client tests: real HTTP servers on
// 127.0.0.1 that answer each path with the documented shapes by default. A test changes the
// answer of a path (errors, rejected tokens, slow or cut-off answers) through `answers`.

#include <QMap>
#include <QString>
#include <map>

#include "app/tests/LoopbackHttpServer.h"

namespace nvtest {

// The fields of a multipart/form-data body by name (file parts hold their bytes).
inline QMap<QString, QByteArray> multipartFields(const ReceivedRequest& r) {
    QMap<QString, QByteArray> fields;
    const qsizetype b = r.contentType.indexOf("boundary=");
    if (b < 0) return fields;
    const QByteArray boundary = "--" + r.contentType.mid(b + 9);
    qsizetype pos = r.body.indexOf(boundary);
    while (pos >= 0) {
        const qsizetype headStart = pos + boundary.size() + 2;
        const qsizetype headEnd = r.body.indexOf("\r\n\r\n", headStart);
        const qsizetype next = r.body.indexOf(boundary, headStart);
        if (headEnd < 0 || next < 0) break;
        const QByteArray head = r.body.mid(headStart, headEnd - headStart);
        const qsizetype n = head.indexOf("name=\"");
        if (n >= 0) {
            const qsizetype close = head.indexOf('"', n + 6);
            const QString name = QString::fromUtf8(head.mid(n + 6, close - n - 6));
            fields.insert(name, r.body.mid(headEnd + 4, next - 2 - (headEnd + 4)));
        }
        pos = next;
    }
    return fields;
}

// The names of a multipart body's fields in the order sent.
inline QStringList multipartNames(const ReceivedRequest& r) {
    QStringList names;
    qsizetype at = 0;
    while ((at = r.body.indexOf("form-data; name=\"", at)) >= 0) {
        at += 17;
        names << QString::fromUtf8(r.body.mid(at, r.body.indexOf('"', at) - at));
    }
    return names;
}

// Any field of a request: query, form body or multipart body.
inline QString anyField(const ReceivedRequest& r, const QString& name) {
    if (r.query().hasQueryItem(name)) return r.query().queryItemValue(name, QUrl::FullyDecoded);
    if (r.contentType.startsWith("multipart/")) return QString::fromUtf8(multipartFields(r).value(name));
    return r.formField(name);
}

class FakeNetworkApi {
public:
    FakeNetworkApi() {
        server.respond = [this](const ReceivedRequest& r) {
            const QString key = routeOf(r);
            auto it = answers.find(key);
            return it != answers.end() ? it->second : CannedResponse{404, "{\"error\":\"not found\"}"};
        };
    }
    virtual ~FakeNetworkApi() = default;

    QString baseUrl() const { return server.baseUrl(); }
    // The last request to a route, or nullptr.
    const ReceivedRequest* last(const QString& route) const {
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it)
            if (routeOf(*it) == route) return &*it;
        return nullptr;
    }
    int count(const QString& route) const {
        int n = 0;
        for (const auto& r : server.requests()) n += routeOf(r) == route;
        return n;
    }

    LoopbackHttpServer server;
    std::map<QString, CannedResponse> answers;

protected:
    // The key of `answers` a request is looked up by: its path.
    virtual QString routeOf(const ReceivedRequest& r) const { return r.path(); }
};

class FakeSinaApi final : public FakeNetworkApi {
public:
    FakeSinaApi() {
        answers["/oauth2/access_token"] = {200, R"({"access_token":"SINA-TOKEN-5f1d","expires_in":157679999,"uid":"1404376560"})"};
        answers["/2/users/show.json"] = {200, R"({"id":1404376560,"screen_name":"小兔子","name":"小兔子"})"};
        answers["/2/statuses/upload.json"] = {200, R"({"id":11488058246,"text":"ok"})"};
        answers["/2/search/suggestions/at_users.json"] = {200, R"([{"uid":1,"nickname":"阿花"},{"uid":2,"nickname":"bob"}])"};
        answers["/2/friendships/show.json"] = {200, R"({"source":{"id":1404376560,"following":false},"target":{"id":2}})"};
        answers["/2/friendships/create.json"] = {200, R"({"id":2})"};
    }
};

// RenRen routes "restserver.do" calls by their "method" field.
class FakeRenRenApi final : public FakeNetworkApi {
public:
    FakeRenRenApi() {
        answers["/renren_api/session_key"] = {
            200, R"({"renren_token":{"session_key":"RENREN-SESSION-77aa","expires_in":3600},"user":{"id":222209506}})"};
        answers["users.getInfo"] = {200, R"([{"uid":222209506,"name":"小明","sex":1}])"};
        answers["photos.upload"] = {200, R"({"pid":5123,"aid":1,"src":"x"})"};
        answers["photos.getAlbums"] = {200, R"([{"aid":7,"name":"旅行","visible":99}])"};
    }

protected:
    QString routeOf(const ReceivedRequest& r) const override {
        if (r.path() != QLatin1String("/restserver.do")) return r.path();
        return anyField(r, QStringLiteral("method"));
    }
};

class FakeTencentApi final : public FakeNetworkApi {
public:
    FakeTencentApi() {
        answers["/oauth2.0/me"] = {200, "callback( {\"client_id\":\"100001\",\"openid\":\"QQ-OPENID-9c2e\"} );\n"};
        answers["/user/get_simple_userinfo"] = {200, R"({"ret":0,"msg":"","nickname":"企鹅"})"};
        answers["/photo/upload_pic"] = {200, R"({"ret":0,"msg":"","albumid":"a1","lloc":"x"})"};
        answers["/t/add_pic_t"] = {200, R"({"ret":0,"msg":"ok","errcode":0,"data":{"id":"1"}})"};
        answers["/t/add_t"] = {200, R"({"ret":0,"msg":"ok","errcode":0,"data":{"id":"1"}})"};
        answers["/photo/list_album"] = {200, R"({"ret":0,"msg":"","album":[{"albumid":"a1","name":"我的相册"}]})"};
        answers["/1/getIP.php"] = {200, "203.0.113.9"};
    }
};

}  // namespace nvtest
