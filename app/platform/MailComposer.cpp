/*
 * Opens a draft in the desktop mail program by running a helper program with one argument per
 * value, and reports the outcome once through the caller's callback. canSendMail checks that the
 * helper can be run, arguments builds its command line, and compose checks the attachment and
 * helper before starting a QProcess owned by the composer. The process's error and finish signals
 * both lead into one guarded answer, which maps the helper's exit code to a result and schedules
 * the process for deletion.
 */
#include "app/platform/MailComposer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

namespace nvapp {

XdgMailComposer::XdgMailComposer(QString program, QObject* parent) : QObject(parent), program_(std::move(program)) {}

bool XdgMailComposer::canSendMail() const {
    // An absolute path must name an executable file; any other name is looked up on PATH.
    if (QFileInfo(program_).isAbsolute()) return QFileInfo(program_).isExecutable();
    return !QStandardPaths::findExecutable(program_).isEmpty();
}

QStringList XdgMailComposer::arguments(const MailMessage& m) {
    QStringList args{QStringLiteral("--utf8")};
    if (!m.subject.isEmpty()) args << QStringLiteral("--subject") << m.subject;
    if (!m.htmlBody.isEmpty()) args << QStringLiteral("--body") << m.htmlBody;
    // The attachment is passed as an absolute path, whatever form the message gave it in.
    if (!m.attachmentPath.isEmpty()) args << QStringLiteral("--attach") << QFileInfo(m.attachmentPath).absoluteFilePath();
    // An "address" starting with a dash would be read as an option of the helper: left out.
    for (const QString& to : m.recipients) {
        const QString address = to.trimmed();
        // Recipients are trimmed and empties dropped, so {" a@b ", "", "-x"} adds only "a@b".
        if (!address.isEmpty() && !address.startsWith(QLatin1Char('-'))) args << address;
    }
    return args;
}

void XdgMailComposer::compose(const MailMessage& message, Done done) {
    auto finish = [done](MailResult r) {
        if (done) done(r);
    };
    // A missing attachment is reported before a missing mail program, and neither starts a
    // process.
    if (!message.attachmentPath.isEmpty() && !QFileInfo(message.attachmentPath).isFile()) {
        finish({false, tr("找不到要发送的GIF文件")});
        return;
    }
    if (!canSendMail()) {
        finish({false, tr("没有可用的邮件程序，请先安装并设置邮件客户端")});
        return;
    }
    auto* process = new QProcess(this);
    // errorOccurred and finished can both arrive for one run; the shared flag lets only the first
    // call `done` and delete the process.
    auto answered = std::make_shared<bool>(false);
    auto answer = [process, answered, finish](MailResult r) {
        if (*answered) return;
        *answered = true;
        finish(std::move(r));
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::errorOccurred, this, [answer](QProcess::ProcessError) {
        answer({false, tr("无法启动邮件程序")});
    });
    QObject::connect(process, &QProcess::finished, this, [answer](int code, QProcess::ExitStatus status) {
        // xdg-email: 0 done, 3 no mail program or tool found, others a failure to open it.
        if (status == QProcess::NormalExit && code == 0)
            answer({true, {}});
        else if (code == 3)
            answer({false, tr("没有可用的邮件程序，请先安装并设置邮件客户端")});
        else
            answer({false, tr("无法打开邮件程序")});
    });
    process->start(program_, arguments(message));
}

}  // namespace nvapp
