#pragma once
// Named screenshot scenes: each prepares the window (pushes a screen with prepared data, shows
// a panel) before `nuvatgif-app --screenshot FILE --scene NAME` grabs it. Screen areas add their
// scenes in ScreenTable.cpp (registerScreenshotScenes), each in a block of its own.

#include <QString>
#include <functional>
#include <map>

namespace nvapp {

struct AppContext;
class NavigationController;

class ScreenshotScenes {
public:
    using Scene = std::function<void(AppContext&, NavigationController&)>;
    void add(const QString& name, Scene scene) { scenes_[name] = std::move(scene); }
    const Scene* find(const QString& name) const {
        auto it = scenes_.find(name);
        return it == scenes_.end() ? nullptr : &it->second;
    }
    QStringList names() const {
        QStringList n;
        for (const auto& [name, scene] : scenes_) n << name;
        return n;
    }

private:
    std::map<QString, Scene> scenes_;
};

void registerScreenshotScenes(ScreenshotScenes& scenes);

}  // namespace nvapp
