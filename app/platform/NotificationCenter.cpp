/*
 * Keeps named observers in a map keyed by increasing tokens, so iterating it visits them in
 * registration order. A post calls the matching observers synchronously on the posting thread.
 */
#include "app/platform/NotificationCenter.h"

#include <vector>

namespace nvapp {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Function-local static: created on first use and shared by every caller.
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const QString& name, Observer fn) {
    int token = nextToken_++;
    observers_[token] = Entry{name, std::move(fn)};
    return token;
}

void NotificationCenter::removeObserver(int token) { observers_.erase(token); }

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo) {
    std::vector<int> tokens;
    // The matching tokens are taken up front, so an observer added during this post is not called
    // until the next one.
    for (const auto& [token, e] : observers_)
        if (e.name == name) tokens.push_back(token);
    for (int token : tokens) {
        auto it = observers_.find(token);
        if (it == observers_.end()) continue;  // removed by an earlier observer
        // A copy of the function is called, so an observer that removes itself does not destroy
        // the function it is running in.
        Observer fn = it->second.fn;
        fn(userInfo);
    }
}

std::size_t NotificationCenter::observerCount(const QString& name) const {
    std::size_t n = 0;
    for (const auto& [token, e] : observers_) n += e.name == name;
    return n;
}

}  // namespace nvapp
