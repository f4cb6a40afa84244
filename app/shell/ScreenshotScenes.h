#pragma once
// Named screenshot scenes: each stages a screen with prepared data so that
// `nuvatgif-app --screenshot FILE --scene NAME` can render it offscreen. Every screen area adds
// its scenes from a function of its own, called from ScreenshotTable.cpp.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace nvapp {

struct AppContext;
class NavigationController;

struct SceneStage {
    AppContext& context;
    NavigationController& navigation;
    QString dataFolder;                          // sample pictures a scene may use (--scene-data)
    std::function<void()> beforeGrab;            // runs once the staged screens have settled
    QPointer<QWidget> grabInstead;               // a window of its own (a dialog) rendered instead
    std::vector<std::shared_ptr<void>>& keepAlive;  // objects the scene needs until the program ends
    int settleMs = 0;                            // how long work the scene started takes to show
};

class ScreenshotScenes {
public:
    // Stages the scene; false when it cannot (a message on standard error says why).
    using Scene = std::function<bool(SceneStage&)>;
    void add(const QString& name, Scene scene) { scenes_[name] = std::move(scene); }
    // A scene that only opens screens (or panels) and needs `settleMs` for them to finish
    // opening before the grab.
    void addOpening(const QString& name, std::function<void(AppContext&, NavigationController&)> open,
                    int settleMs = 400) {
        add(name, [open = std::move(open), settleMs](SceneStage& stage) {
            open(stage.context, stage.navigation);
            stage.settleMs = settleMs;
            return true;
        });
    }
    const Scene* find(const QString& name) const {
        auto it = scenes_.find(name);
        return it == scenes_.end() ? nullptr : &it->second;
    }
    QStringList names() const {
        QStringList out;
        for (const auto& entry : scenes_) out << entry.first;
        return out;
    }

private:
    std::map<QString, Scene> scenes_;
};

// Every area's scenes (ScreenshotTable.cpp).
void registerScreenshotScenes(ScreenshotScenes& scenes);

}  // namespace nvapp
