#include "app/magic/StateManager.h"

#include "app/platform/NotificationCenter.h"
#include "app/platform/SettingsStore.h"
#include "app/settings/MagicFrameCount.h"
#include "app/shell/AppContext.h"

namespace nvapp::magic {

StateManager::StateManager(SettingsStore& settings, const QString& hardwareModel)
    : settings_(settings), options_(magicFrameOptionsFor(hardwareModel)), frameNum_(options_.back()) {}

StateManager::~StateManager() {
    for (int token : observers_) center_->removeObserver(token);
}

StateManager& StateManager::sharedStateManager() { return AppContext::current()->magicState; }

void StateManager::loadState() {
    if (!settings_.contains(kCountKey)) {
        frameNum_ = options_.back();
        return;
    }
    const qint64 stored = settings_.intValue(kCountKey, options_.back());
    // An old format stored the option's position; its length stands for the last option. A count
    // below two or above the largest option (every frame is kept in memory) is not used either.
    const bool usable = stored >= 2 && stored <= options_.back() && stored != magicGifOptionsLength();
    frameNum_ = usable ? static_cast<int>(stored) : options_.back();
}

void StateManager::saveState() {
    settings_.setString(kCountKey, QString::number(frameNum_));
}

void StateManager::saveOnLeaving(NotificationCenter& center) {
    for (int token : observers_) center_->removeObserver(token);
    observers_.clear();
    center_ = &center;
    for (const char* name : {kAppDidEnterBackground, kAppWillTerminate})
        observers_.push_back(center.addObserver(QString::fromLatin1(name), [this](const QVariantMap&) { saveState(); }));
}

float StateManager::picSize() const {
    return settings_.doubleValue(kPicSizeKey, 180) == 150 ? 150.0f : 180.0f;
}

void StateManager::setPicSize(float size) {
    settings_.setValue(kPicSizeKey, QVariant(static_cast<double>(size)));
}

}  // namespace nvapp::magic
