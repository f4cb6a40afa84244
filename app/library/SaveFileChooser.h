#pragma once
// Asks where to save a copy of a file. The desktop one opens the save dialog without waiting
// for it (the answer comes later, from the dialog's signal); the double answers with a preset
// path at once.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace nvapp {

class SaveFileChooser {
public:
    virtual ~SaveFileChooser() = default;
    // `done` receives the chosen path, or an empty string when the user cancelled. It may be
    // called after this call returns: bind it to its receiver.
    virtual void chooseSavePath(QWidget* parent, const QString& suggestedName, std::function<void(const QString&)> done) = 0;
};

class DialogSaveFileChooser final : public SaveFileChooser {
public:
    void chooseSavePath(QWidget* parent, const QString& suggestedName, std::function<void(const QString&)> done) override;
};

class PresetSaveFileChooser final : public SaveFileChooser {
public:
    explicit PresetSaveFileChooser(QString presetAnswer = {}) : answer(std::move(presetAnswer)) {}
    void chooseSavePath(QWidget*, const QString& suggestedName, std::function<void(const QString&)> done) override {
        asked.push_back(suggestedName);
        done(answer);
    }
    QString answer;
    std::vector<QString> asked;
};

}  // namespace nvapp
