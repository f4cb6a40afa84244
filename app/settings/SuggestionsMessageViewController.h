#pragma once
// Feedback: a message and a contact. Sending posts both to the feedback server (the setting
// nvgif_feedback_host; unset, nothing is sent), thanks the user and closes a second later; a
// message of only white space sends nothing but still thanks and closes.

#include <QCoreApplication>
#include <QPointer>
#include <vector>

#include "app/shell/Navigation.h"

class QPlainTextEdit;
class QLineEdit;

namespace nvapp {

struct AppContext;
class NVProgressHud;

class SuggestionsMessageViewController final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(SuggestionsMessageViewController)

public:
    explicit SuggestionsMessageViewController(AppContext& context) : context_(context) {}
    ~SuggestionsMessageViewController() override;
    QString screenName() const override { return QStringLiteral("SuggestionsMessageViewController"); }

    // The fields' texts (the view's editors write them).
    QString message;
    QString contact;
    QString hudText() const { return hudText_; }

    void send();
    void back();
    void backRequested() override { back(); }
    // Posts the trimmed message and contact; false when nothing was sent.
    bool sendSuggestinoMessage(const QString& trimmedMessage, const QString& trimmedContact);

protected:
    QWidget* loadView() override;

private:
    void sendOnNextTurn();
    void setHud(const QString& text);
    AppContext& context_;
    QString hudText_;
    QPointer<NVProgressHud> hud_;
    QWidget* frame_ = nullptr;
};

}  // namespace nvapp
