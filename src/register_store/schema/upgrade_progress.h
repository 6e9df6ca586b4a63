#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// How far the program has got bringing a register up to date: the step, counted among those the
// register lacked when the program found it, and how much of that step is done.
struct TUpgradeProgress {
    int Step = 1;
    int Steps = 1;
    int Percent = 0;
    bool operator==(const TUpgradeProgress&) const = default;
};

// "The register is being brought up to date: step 2 of 6, 40 %", in the window's language.
QString UpgradeText(const TUpgradeProgress& progress);

// The upgrade of the register of that name (TRegisterConnection::Name()) this program runs now,
// on whichever of its connections found the register behind: there is one while any of them
// brings it up to date or waits to.
std::optional<TUpgradeProgress> UpgradeOf(const QString& registerName);

// Marks the register as being brought up to date by this program for the object's life, and
// tells the watchers of that register each step of the way and when the last run ends.
class TUpgradeRun {
  public:
    explicit TUpgradeRun(QString registerName);
    ~TUpgradeRun();
    TUpgradeRun(const TUpgradeRun&) = delete;
    TUpgradeRun& operator=(const TUpgradeRun&) = delete;

    void Report(const TUpgradeProgress& progress);

  private:
    QString name_;
};

// For the object's life, `moved` is given the progress of the register's upgrade each time it
// moves on, and nothing when it ends. It is called on the thread that brings the register up to
// date, which waits for it; it may ask UpgradeOf, but must not start or end a run or a watch.
class TUpgradeWatch {
  public:
    using TMoved = std::function<void(const std::optional<TUpgradeProgress>&)>;
    TUpgradeWatch(QString registerName, TMoved moved);
    ~TUpgradeWatch();
    TUpgradeWatch(const TUpgradeWatch&) = delete;
    TUpgradeWatch& operator=(const TUpgradeWatch&) = delete;

  private:
    std::uint64_t id_;
};
