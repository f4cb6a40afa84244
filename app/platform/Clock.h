#pragma once
// Wall-clock time behind an interface, so the daily report and the upload stamps can be tested
// across a faked change of day.

#include <QDateTime>

namespace nvapp {

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that only moves when told to (tests).
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start) : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    void set(const QDateTime& t) { now_ = t; }
    void advanceSeconds(qint64 s) { now_ = now_.addSecs(s); }
    void advanceDays(int d) { now_ = now_.addDays(d); }

private:
    QDateTime now_;
};

}  // namespace nvapp
