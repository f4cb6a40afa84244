#pragma once
// The fetch of the notice document: a GET whose body is decoded as UTF-8, whose CR LF pairs
// become the line marker "@换行@" (so multi-line texts survive inside JSON strings), and whose
// JSON object is announced by a signal. A periodic check and a forced version check may be in
// flight at the same time; starting one cancels the previous one of the same kind. The fetches
// belong to the request object and are abandoned with it.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace nvapp {

class HttpClient;

// The marker that stands for a line break inside the notice texts.
inline constexpr const char* kNoticeLineMarker = "@换行@";

class NVPushAndUpdateRequest final : public QObject {
    Q_OBJECT

public:
    explicit NVPushAndUpdateRequest(HttpClient& http, QObject* parent = nullptr);
    ~NVPushAndUpdateRequest() override;  // cancels both fetches

    void checkAll(const QString& url);
    void checkVersionUpdate(const QString& url);
    void canceledChecks();
    bool isCheckingAll() const { return allId_ != 0; }
    bool isCheckingVersion() const { return versionId_ != 0; }

    // The body rule: marker substitution, then the JSON object or nothing.
    static std::optional<QJsonObject> parseDocument(const QByteArray& body);

Q_SIGNALS:
    // The parsed document; nullopt when the body was empty or not a JSON object.
    void checkAllFinished(const std::optional<QJsonObject>& document);
    void checkAllFailed(const QVariantMap& userInfo);
    void checkVersionUpateFinished(const std::optional<QJsonObject>& document);
    void checkVersionUpateFailed(const QVariantMap& userInfo);

private:
    enum class Kind { All, Version };
    void start(Kind kind, const QString& url);
    void finish(Kind kind, int status, const QByteArray& body, const QString& error);
    HttpClient& http_;
    int allId_ = 0;
    int versionId_ = 0;
};

}  // namespace nvapp
