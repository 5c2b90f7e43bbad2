// TideRunCheck  Failure check of one month's tide run.
#include "calendar/TideRunCheck.h"

#include <QStringList>
#include <algorithm>

#include "calendar/TideOutputReader.h"
#include "engine/TideGetter.h"
#include "platform/Text.h"

namespace {

const QString kHarmonicsError = QStringLiteral("harmonics.tcd:");
const QString kErrorMark = QStringLiteral("Error:");

// A dash line is at least ten characters once trimmed, all of them '-'. A short rule such as
// "----" does not count, so it cannot be taken for the banner's edge.
bool IsDashLine(const QString& line) {
    const QString t = line.trimmed();
    return t.size() >= 10 && t.count(QLatin1Char('-')) == t.size();
}

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

// The first line of tide's warning that the nosunmoon setting is obsolete.
bool IsNoSunMoonWarning(const QString& line) {
    // simplified() folds each run of blanks into one space, so "XTide Warning:  The  nosunmoon"
    // matches the single-spaced prefix.
    return line.simplified().startsWith(QLatin1String("XTide Warning: The nosunmoon setting"),
                                        Qt::CaseInsensitive);
}

// The warning is five lines, the last naming the settings page; it never runs on into a blank
// line or another message of tide.
constexpr int kNoSunMoonWarningLines = 5;
bool EndsNoSunMoonWarning(const QString& line) {
    return line.contains(QLatin1String("settings.html"), Qt::CaseInsensitive);
}
bool FollowsNoSunMoonWarning(const QString& line) {
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1String("XTide ")) ||
           t.startsWith(QLatin1String("Indexing ")) || IsDashLine(t);
}

// Drops every nosunmoon warning and keeps all other lines in order.
QStringList WithoutNoSunMoonWarning(const QStringList& lines) {
    QStringList kept;
    for (int i = 0; i < lines.size(); ++i) {
        if (!IsNoSunMoonWarning(lines.at(i))) {
            kept.append(lines.at(i));
            continue;
        }
        int last = i;
        while (last - i + 1 < kNoSunMoonWarningLines && !EndsNoSunMoonWarning(lines.at(last)) &&
               last + 1 < lines.size() && !FollowsNoSunMoonWarning(lines.at(last + 1)))
            ++last;
        // The for loop's ++i then resumes just past the warning.
        i = last;
    }
    return kept;
}

// Whether the whole output (standard output, then error output) begins with "harmonics.tcd:" in
// any case. Its first bytes decide when they are plain ASCII, as they read so whichever way the
// whole is decoded; only otherwise is the whole output decoded, a month's some 10 KB.
bool BeginsWithHarmonicsError(const QByteArray& standardOutput, const QByteArray& errorOutput) {
    const qsizetype n = kHarmonicsError.size();
    // The first n bytes of standard output, topped up from error output when standard output is
    // shorter. An empty standard output lets error output's "harmonics.tcd:" decide alone.
    const QByteArray head = (standardOutput.left(n) + errorOutput.left(n)).left(n);
    if (std::all_of(head.begin(), head.end(), [](char c) { return uchar(c) < 0x80; }))
        return Text::Same(QString::fromLatin1(head), kHarmonicsError);
    const QString all = TideOutputReader::OutputText(standardOutput + errorOutput);
    return Text::Same(Text::Left(all, n), kHarmonicsError);
}

}  // namespace

TideRunResult TideRunCheck::Check(const TideGetter& getter, bool needsSunMoon) {
    // The output limit is checked before any other test, so its message replaces whatever the
    // cut-off output would report.
    if (getter.OutputLimitReached()) return {true, OutputLimitMessage()};
    return Check(getter.Started(), getter.Crashed(), getter.ErrorCode(), getter.StandardOutput(),
                 getter.ErrorOutput(), needsSunMoon);
}

QString TideRunCheck::NoSunMoonMessage() {
    return QStringLiteral(
        "XTide's settings file ~/.xtide.xml sets the obsolete ns (nosunmoon) setting, which "
        "makes tide leave out sun and moon events whatever Quorvex asks for.\n\n"
        "To mend it, remove the ns setting from ~/.xtide.xml, or save the settings once from "
        "XTide's own control panel, which converts it.");
}

bool TideRunCheck::SuppressesSunMoon(const QString& errorOutput) {
    // Each line is tested on its own. A trailing '\r' is harmless because only the line's start is
    // compared.
    for (const QString& line : errorOutput.split(QLatin1Char('\n')))
        if (IsNoSunMoonWarning(line)) return true;
    return false;
}

QString TideRunCheck::OutputLimitMessage() {
    return QStringLiteral(
               "tide was stopped: it printed more than %1 MiB for one month, where a month of "
               "predictions takes some 10 KB. Check that the XTide folder holds XTide's tide "
               "program.")
        .arg(TideGetter::kOutputLimit / (1024 * 1024));
}

TideRunResult TideRunCheck::Check(bool started, bool crashed, int exitCode,
                                  const QByteArray& standardOutput, const QByteArray& errorOutput,
                                  bool needsSunMoon) {
    TideRunResult result;
    // The message for this case is the whole output, both streams, undecorated and unstripped.
    if (BeginsWithHarmonicsError(standardOutput, errorOutput)) {
        result.failed = true;
        result.message = TideOutputReader::OutputText(standardOutput + errorOutput);
        return result;
    }

    const QString errorText = TideOutputReader::OutputText(errorOutput);
    const QString errors = WithoutBanner(errorText);
    // The mark is searched in the stripped text, so only what remains after the banner and warning
    // removal counts.
    const bool namesError = Text::InStr(errors, kErrorMark) > 0;
    QString heading;
    if (!started)
        heading = QStringLiteral("Unable to run tide: the shell could not be started.");
    else if (crashed)
        heading = QStringLiteral("tide stopped unexpectedly.");
    else if (exitCode != 0 && !namesError)
        heading = QStringLiteral("Unable to run tide (exit status %1)").arg(exitCode);

    if (heading.isEmpty() && !namesError && exitCode == 0) {
        // errorText, not errors, is searched here, because WithoutBanner has already removed the
        // warning from errors.
        if (needsSunMoon && SuppressesSunMoon(errorText)) {
            result.failed = true;
            result.message = NoSunMoonMessage();
        }
        return result;
    }

    result.failed = true;
    // At this point either a heading is set, an error is named, or the exit status was non-zero
    // with a named error. Each of these fails the month.
    if (heading.isEmpty())
        result.message = errors;
    else if (errors.isEmpty())
        result.message = heading;
    else
        result.message = heading + QStringLiteral("\n\n") + errors;
    return result;
}

QString TideRunCheck::WithoutBanner(const QString& errorOutput) {
    QStringList lines = errorOutput.split(QLatin1Char('\n'));
    // Removes a trailing '\r' from each line, so CRLF output trims and compares the same as LF
    // output.
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // The warning may come before the banner or after it.
    lines = WithoutNoSunMoonWarning(lines);

    int first = 0;
    while (first < lines.size() && IsBlank(lines.at(first))) ++first;
    // The banner is recognised only when the first non-blank line is a dash line. Without a
    // closing dash line, nothing is cut.
    if (first < lines.size() && IsDashLine(lines.at(first))) {
        int close = first + 1;
        while (close < lines.size() && !IsDashLine(lines.at(close))) ++close;
        // Keeps what follows the closing dash line. The blank line after the banner goes with the
        // end-trimming below.
        if (close < lines.size()) lines = lines.mid(close + 1);
    }

    QStringList kept;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        // Only "Indexing ..." progress lines ending in "..." are skipped; other lines starting
        // "Indexing " stay.
        if (t.startsWith(QLatin1String("Indexing ")) && t.endsWith(QLatin1String("..."))) continue;
        kept.append(line);
    }
    while (!kept.isEmpty() && IsBlank(kept.first())) kept.removeFirst();
    while (!kept.isEmpty() && IsBlank(kept.last())) kept.removeLast();
    return kept.join(QLatin1Char('\n'));
}
