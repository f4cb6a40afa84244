/*
 * Converts libplist nodes to Qt variants and back by recursion over dictionaries and arrays, and
 * builds dictionary file operations on top. A value with no counterpart becomes an invalid
 * QVariant or a null PlistPtr, and containers on both sides drop such children.
 * loadPlistDictionary reads one file. loadPlistDictionaryKeepingDamaged wraps it and moves an
 * unreadable file aside. updatePlistDictionary wraps that in the folder lock, applies a change and
 * writes the result atomically.
 */
#include "app/platform/PlistVariant.h"

#include "engine/core/FolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace nvapp {

namespace {
// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kAppleEpochOffset = 978307200;
}  // namespace

// A null node gives an invalid QVariant, which the dictionary and array cases skip.
QVariant plistToVariant(plist_t node) {
    if (!node) return {};
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t v = 0;
            plist_get_bool_val(node, &v);
            return QVariant(v != 0);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // libplist keeps signed integers in the unsigned slot (two's complement).
            return QVariant(static_cast<qlonglong>(v));
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return QVariant(v);
        }
        case PLIST_STRING:
            return QVariant(QString::fromStdString(nv::plistStringValue(node).value_or(std::string())));
        // Worked example: sec 0 and usec 500000 give ms = 978307200000 + 500, which is half a
        // second past the start of the property-list epoch.
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            qint64 ms = (static_cast<qint64>(sec) + kAppleEpochOffset) * 1000 + usec / 1000;
            return QVariant(QDateTime::fromMSecsSinceEpoch(ms));
        }
        // The buffer the call returns is copied into the QByteArray and then released with free.
        case PLIST_DATA: {
            char* d = nullptr;
            uint64_t len = 0;
            plist_get_data_val(node, &d, &len);
            QByteArray out(d, static_cast<qsizetype>(len));
            std::free(d);
            return QVariant(out);
        }
        // The loop ends when the iterator yields a null key. Each key is freed after use and the
        // iterator after the loop. If no iterator can be made, the result is an empty map.
        case PLIST_DICT: {
            QVariantMap map;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return QVariant(map);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!key) break;
                QVariant v = plistToVariant(value);
                if (v.isValid()) map.insert(QString::fromUtf8(key), v);
                std::free(key);
            }
            std::free(it);
            return QVariant(map);
        }
        // Unconvertible items are dropped, so later items move up: [1, <unsupported>, 3] becomes
        // [1, 3].
        case PLIST_ARRAY: {
            QVariantList list;
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                QVariant v = plistToVariant(plist_array_get_item(node, i));
                if (v.isValid()) list.append(v);
            }
            return QVariant(list);
        }
        default:
            return {};
    }
}

// Every signed integer type is stored as its 64-bit two's-complement bits. -1 becomes
// 0xFFFFFFFFFFFFFFFF here and reads back as -1 through the qlonglong cast in plistToVariant.
nv::PlistPtr variantToPlist(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return nv::PlistPtr(plist_new_bool(value.toBool() ? 1 : 0));
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return nv::PlistPtr(plist_new_uint(static_cast<uint64_t>(value.toLongLong())));
        case QMetaType::ULongLong:
            return nv::PlistPtr(plist_new_uint(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return nv::PlistPtr(plist_new_real(value.toDouble()));
        case QMetaType::QString:
            return nv::PlistPtr(plist_new_string(value.toString().toUtf8().constData()));
        case QMetaType::QByteArray: {
            QByteArray b = value.toByteArray();
            return nv::PlistPtr(plist_new_data(b.constData(), static_cast<uint64_t>(b.size())));
        }
        // The borrow keeps usec in [0, 1000000) for times before 1970. For ms = -1500: sec = -1 -
        // 978307200 and usec = -500000, which become usec 500000 and sec -978307202.
        case QMetaType::QDateTime: {
            qint64 ms = value.toDateTime().toMSecsSinceEpoch();
            qint64 sec = ms / 1000 - kAppleEpochOffset;
            qint64 usec = (ms % 1000) * 1000;
            if (usec < 0) {
                usec += 1000000;
                sec -= 1;
            }
            return nv::PlistPtr(plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(usec)));
        }
        // Children that cannot be converted are left out. release() hands ownership of each child
        // to the dictionary.
        case QMetaType::QVariantMap: {
            nv::PlistPtr dict(plist_new_dict());
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                nv::PlistPtr child = variantToPlist(it.value());
                if (child) plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child.release());
            }
            return dict;
        }
        // A QStringList goes through toList(), so it is written as an array of strings.
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            nv::PlistPtr array(plist_new_array());
            const QVariantList list = value.toList();
            for (const QVariant& v : list) {
                nv::PlistPtr child = variantToPlist(v);
                if (child) plist_array_append_item(array.get(), child.release());
            }
            return array;
        }
        default:
            return nv::PlistPtr();
    }
}

// The root is checked to be a dictionary before conversion, so a list or scalar file gives nullopt
// rather than an empty map.
std::optional<QVariantMap> loadPlistDictionary(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    auto root = nv::loadPlistFile(path.toStdString());
    if (!root) return std::nullopt;
    if (plist_get_node_type(root->get()) != PLIST_DICT) return std::nullopt;
    return plistToVariant(root->get()).toMap();
}

// The parent folder is created first. Unlike updatePlistDictionary, this takes no folder lock.
bool savePlistDictionary(const QString& path, const QVariantMap& dict) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    nv::PlistPtr root = variantToPlist(QVariant(dict));
    return nv::savePlistXmlAtomic(path.toStdString(), root.get()).ok();
}

// A missing file gives empty values and an empty problem. A damaged file is renamed to
// "<path>.corrupt-<stamp>", or "<stamp>-1", "<stamp>-2" and so on when those names are taken. If
// the rename fails, the values still start empty and the problem text says the file could not be
// moved.
PlistDictionaryLoad loadPlistDictionaryKeepingDamaged(const QString& path) {
    PlistDictionaryLoad out;
    if (!QFileInfo::exists(path)) return out;
    if (auto loaded = loadPlistDictionary(path)) {
        out.values = *loaded;
        return out;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = path + QStringLiteral(".corrupt-") + stamp;
    for (int k = 1; QFileInfo::exists(kept); ++k) kept = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(k);
    if (QFile::rename(path, kept))
        out.problem = QStringLiteral("%1 was damaged and has been kept as %2; starting afresh").arg(path, kept);
    else
        out.problem = QStringLiteral("%1 is damaged and cannot be moved aside; starting afresh").arg(path);
    return out;
}

// The folder is made before the lock is taken because the lock is on the folder. The lock object
// lives until return, so the read, the change and the write all happen under it. When change
// returns false, the values as read come back with written false.
PlistDictionaryUpdate updatePlistDictionary(const QString& path, const std::function<bool(QVariantMap&)>& change) {
    PlistDictionaryUpdate out;
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    nv::FolderLock lock(folder.toStdString());
    PlistDictionaryLoad loaded = loadPlistDictionaryKeepingDamaged(path);
    out.values = std::move(loaded.values);
    out.problem = loaded.problem;
    if (!change(out.values)) return out;
    nv::PlistPtr root = variantToPlist(QVariant(out.values));
    const nv::Status saved = nv::savePlistXmlAtomic(path.toStdString(), root.get());
    out.written = saved.ok();
    // A write error is appended after any damaged-file message, joined by "; ".
    if (!saved) {
        const QString reason = QString::fromStdString(saved.error());
        out.problem = out.problem.isEmpty() ? reason : out.problem + QStringLiteral("; ") + reason;
    }
    return out;
}

}  // namespace nvapp
