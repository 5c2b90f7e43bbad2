// TideRunCheck  Decides whether one month's tide run failed and what the user is told then.
// Shared by the calendar and HTML windows.
#pragma once

#include <QByteArray>
#include <QString>

class TideGetter;

struct TideRunResult {
    bool failed = false;
    QString message;  // for the message box; empty when the month did not fail
};

// A month fails when
//  - tide printed more than the getter takes (TideGetter::kOutputLimit) and was stopped;
//  - its whole output (standard output, then error output) begins with "harmonics.tcd:" in
//    any case: the message is that whole output;
//  - bash could not be started, the process was killed by a signal, or it exited non-zero;
//  - its error output reports an error ("Error:", as in "XTide Error:  STATION_NOT_FOUND",
//    which tide prints with exit status 0 and no prediction).
// Otherwise the error messages are tide's error output without its disclaimer banner,
// "Indexing ..." line and nosunmoon warning, headed by "Unable to run tide (exit status N)"
// where that output names no error itself (a missing or unrunnable tide).
// A month that passes these checks still fails when the run needs sun, moon or phase events and
// tide warned that the user's XTide settings set the obsolete nosunmoon setting (see
// SuppressesSunMoon): the message is NoSunMoonMessage(). A failed month stops the run.
class TideRunCheck {
  public:
    // Reads a TideGetter whose process has ended. `needsSunMoon`: the run writes sun, moon or
    // moon-phase events (a calendar with any of those boxes checked, every generation run).
    static TideRunResult Check(const TideGetter& getter, bool needsSunMoon = false);
    static TideRunResult Check(bool started, bool crashed, int exitCode,
                               const QByteArray& standardOutput, const QByteArray& errorOutput,
                               bool needsSunMoon = false);

    // The message of a month whose tide printed past the bound.
    static QString OutputLimitMessage();

    // `errorOutput` less tide's disclaimer banner (the block between two dashed lines and the
    // blank line after it), its "Indexing ..." lines, its nosunmoon warning and blank lines at
    // both ends.
    static QString WithoutBanner(const QString& errorOutput);

    // Whether tide's error output holds its warning that the nosunmoon setting ("ns" in
    // ~/.xtide.xml) is obsolete: the line that begins "XTide Warning:  The nosunmoon setting"
    // (any run of blanks between the words, any letter case). tide then sets its event mask from
    // that setting over the command line's -em; with ns="y" it prints no sun, moon or phase event.
    static bool SuppressesSunMoon(const QString& errorOutput);

    // The message of a month that needs sun and moon events and whose tide warned of the
    // nosunmoon setting.
    static QString NoSunMoonMessage();
};
