// MonthEdge  Events at a month's edge: those that the runs of two months both print, and those
// that only the run of the month before prints.
//
// tide's event times depend on where its run begins, so an event within seconds of midnight on a
// month's 1st comes out differently in runs that begin at different times. A month's run begins
// at its own first minute and ends a minute after the next month's begins, and three things
// follow at the edge between two months:
//   - an event printed at 11:59 PM on the last day by one run is printed again at 12:00 AM on
//     the 1st by the next, with the same zone and words (its value may differ in the last
//     digit): it is read once, as the earlier month's;
//   - an event that the earlier run prints at 12:00 AM on the 1st may be missing from the later
//     run, which begins at that very minute: the earlier run's lines of the 1st are held and read
//     first when the later month is read;
//   - unless the later run prints a line of its 1st at 12:00 or 12:01 AM with the same zone and
//     words (its value may differ): that is the same event, and the later run's line is read in
//     place of the held one. Each such line stands for one held line at most.
// Events are compared by zone and words only (see EventKey in MonthEdge.cpp). Every decision is
// taken on tide's lines before any filter, so every filter setting gives the same answer; held
// lines are then read like the month's own (a held line that repeats the last minute of the
// month before is passed over, and the filters apply to it). A run's first
// month reads its 12:00 AM events as its run prints them; its last month's held lines belong to
// a month outside the period and are never read.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "calendar/TideEventLine.h"

class TideOutputReader;

// Use: one per run, new (or Clear()ed) when the run starts. For each month in order: call
// BeginMonth() with the month's output, then take its lines with NextLine() and offer each to
// Read(), in order; read the event Read() gives, if any.
class MonthEdge {
  public:
    void Clear();

    // The run now reads the month (1-12) of `year`, whose tide output is `output` (the text a
    // TideOutputReader reads). What the month read before left (the events of its last minute,
    // its lines of this month's 1st) counts only when this is the calendar month after it.
    // Held lines that `output` prints again are dropped here, by a scan of the output's first
    // lines that stops at the first event after 12:01 AM on the 1st.
    void BeginMonth(int month, int year, const QString& output);

    // The month's lines in reading order: the lines held for this month first, then those of
    // `reader` (a reader of the output given to BeginMonth). False when none is left.
    bool NextLine(TideOutputReader& reader, QString* line);

    // The event of a line that NextLine gave, when the month reads it: a line of the month that
    // does not repeat an event of the last minute of the month before. A line of the next
    // month's 1st is held for that month. nullopt for any line not read.
    std::optional<TideEventLine> Read(const QString& line);

  private:
    int month = 0;
    int year = 0;
    int lastDay = 0;
    QString prefix;            // "YYYY-MM" of the month being read
    QString nextFirst;         // "YYYY-MM-01" of the month after it
    QStringList previous;      // keys of the last minute of the month before
    QStringList current;       // the same of the month being read
    QStringList held;          // the lines of the next month's 1st that this month's run printed
    QStringList incoming;      // the lines held for this month, to be read first
    qsizetype incomingAt = 0;  // the next of them to read
};
