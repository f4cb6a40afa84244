#pragma once
// Writing a message with a GIF attached in the user's mail program.
//
//   XdgMailComposer       the desktop: `xdg-email --attach` (the mail program opens a draft)
//   RecordingMailComposer the double: keeps the messages and answers with a preset result

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nvapp {

struct MailMessage {
    QString subject;
    QString htmlBody;           // the body; mail programs that take plain text get it as is
    QStringList recipients;     // may be empty: the user fills them in
    QString attachmentPath;     // the GIF file
};

struct MailResult {
    bool ok = false;
    QString error;  // why the draft could not be made, for the user
};

class MailComposer {
public:
    using Done = std::function<void(const MailResult&)>;
    virtual ~MailComposer() = default;
    // False when this machine has no way to write mail at all.
    virtual bool canSendMail() const = 0;
    // Opens a draft of `message`; `done` runs on the main thread, once.
    virtual void compose(const MailMessage& message, Done done) = 0;
};

class XdgMailComposer final : public QObject, public MailComposer {
    Q_OBJECT

public:
    // `program` is the helper to run (found on PATH when not absolute).
    explicit XdgMailComposer(QString program = QStringLiteral("xdg-email"), QObject* parent = nullptr);
    bool canSendMail() const override;
    void compose(const MailMessage& message, Done done) override;

    // The helper's arguments for a message (each one argument; no shell is involved).
    static QStringList arguments(const MailMessage& message);

private:
    QString program_;
};

class RecordingMailComposer final : public MailComposer {
public:
    bool canSendMail() const override { return available; }
    void compose(const MailMessage& message, Done done) override {
        messages.push_back(message);
        if (done) done(available ? MailResult{true, {}} : MailResult{false, QStringLiteral("no mail program")});
    }
    bool available = true;
    std::vector<MailMessage> messages;
};

}  // namespace nvapp
