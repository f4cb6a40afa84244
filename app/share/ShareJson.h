#pragma once
// Reading the networks' JSON answers: whole-document parsing and the looser field readings the
// clients need (a code that may be a number or a string).

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace nvapp::sharejson {

// The answer parsed as JSON (UTF-8); a null document when it is not JSON.
inline QJsonDocument parse(const QByteArray& body) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError ? doc : QJsonDocument();
}

// A JSON number as a 64-bit integer, the fraction dropped; nothing when it lies outside the range
// (converting such a double is undefined) or is not a number.
inline std::optional<qint64> truncatedInteger(double d) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!(d >= -kLimit && d < kLimit)) return std::nullopt;
    return static_cast<qint64>(d);
}

// A whole number in the 64-bit range as its decimal digits; nothing for any other number.
inline std::optional<QString> integerText(double d) {
    const std::optional<qint64> n = truncatedInteger(d);
    if (!n || static_cast<double>(*n) != d) return std::nullopt;
    return QString::number(*n);
}

// A number as its decimal text, a string as it is, anything else (or absent) as nothing.
inline std::optional<QString> codeString(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (v.isString()) return v.toString();
    if (v.isDouble()) return integerText(v.toDouble()).value_or(QString::number(v.toDouble()));
    return std::nullopt;
}

// A number, or a string holding an integer, as an integer; nothing otherwise.
inline std::optional<qint64> codeInt(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (v.isDouble()) return truncatedInteger(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// A value read as text: strings as they are, numbers in decimal, anything else empty.
inline QString text(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return integerText(v.toDouble()).value_or(QString::number(v.toDouble(), 'f'));
    return {};
}

}  // namespace nvapp::sharejson
