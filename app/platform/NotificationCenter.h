#pragma once
// Named notifications: observers register for a name and are called synchronously, in
// registration order, on the thread that posts.

#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>

namespace nvapp {

// Posted on every activation of the application; the capture screens listen for it.
inline constexpr const char* kAppBecomeActive = "AppBecomeActive";
// Posted when the application goes to the background and when it is about to quit, after the
// delegate's own saving; areas that keep state save it then.
inline constexpr const char* kAppDidEnterBackground = "AppDidEnterBackground";
inline constexpr const char* kAppWillTerminate = "AppWillTerminate";

class NotificationCenter {
public:
    using Observer = std::function<void(const QVariantMap& userInfo)>;

    static NotificationCenter& defaultCenter();

    // Returns a token for removeObserver().
    int addObserver(const QString& name, Observer fn);
    void removeObserver(int token);
    // Observers added or removed by an observer take effect from the next post.
    void post(const QString& name, const QVariantMap& userInfo = {});
    std::size_t observerCount(const QString& name) const;

private:
    struct Entry {
        QString name;
        Observer fn;
    };
    std::map<int, Entry> observers_;
    int nextToken_ = 1;
};

}  // namespace nvapp
