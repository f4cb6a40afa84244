#pragma once
// The fetch of the notice document: a GET whose body is decoded as UTF-8, whose CR LF pairs
// become the line marker "@换行@" (so multi-line texts survive inside JSON strings), and whose
// JSON object goes to the delegate. A periodic check and a forced version check may be in
// flight at the same time; starting one cancels the previous one of the same kind.

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace nvapp {

class HttpClient;

// The marker that stands for a line break inside the notice texts.
inline constexpr const char* kNoticeLineMarker = "@换行@";

class NVPushAndUpdateRequestDelegate {
public:
    virtual ~NVPushAndUpdateRequestDelegate() = default;
    // The parsed document; nullopt when the body was empty or not a JSON object.
    virtual void checkAllFinished(const std::optional<QJsonObject>& document) = 0;
    virtual void checkAllFailed(const QVariantMap& userInfo) = 0;
    virtual void checkVersionUpateFinished(const std::optional<QJsonObject>& document) = 0;
    virtual void checkVersionUpateFailed(const QVariantMap& userInfo) = 0;
};

class NVPushAndUpdateRequest {
public:
    NVPushAndUpdateRequest(HttpClient& http, NVPushAndUpdateRequestDelegate& delegate);
    ~NVPushAndUpdateRequest();  // cancels both fetches
    NVPushAndUpdateRequest(const NVPushAndUpdateRequest&) = delete;
    NVPushAndUpdateRequest& operator=(const NVPushAndUpdateRequest&) = delete;

    void checkAll(const QString& url);
    void checkVersionUpdate(const QString& url);
    void canceledChecks();
    bool isCheckingAll() const { return allId_ != 0; }
    bool isCheckingVersion() const { return versionId_ != 0; }

    // The body rule: marker substitution, then the JSON object or nothing.
    static std::optional<QJsonObject> parseDocument(const QByteArray& body);

private:
    enum class Kind { All, Version };
    void start(Kind kind, const QString& url);
    void finish(Kind kind, int status, const QByteArray& body, const QString& error);
    HttpClient& http_;
    NVPushAndUpdateRequestDelegate& delegate_;
    int allId_ = 0;
    int versionId_ = 0;
};

}  // namespace nvapp
