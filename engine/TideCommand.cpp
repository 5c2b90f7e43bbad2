// TideCommand  The shell command line of one month's tide prediction.
#include "engine/TideCommand.h"

#include "engine/LocationName.h"
#include "platform/ShellWord.h"
#include "platform/Text.h"

namespace TideCommand {

// The year is written with four digits and the month with two: month 3 of 2025 gives "2025-03-01
// 00:00".
QString BeginText(int month, int year) {
    return Text::Format(year, QStringLiteral("0000")) + QLatin1Char('-') +
           Text::Format(month, QStringLiteral("00")) + QStringLiteral("-01 00:00");
}

QString EndText(int month, int year) {
    // Any month from 12 up rolls over to January of the next year: month 12 of 2025 gives
    // "2026-01-01 00:01", while month 5 gives "2025-06-01 00:01".
    const bool december = month >= 12;
    return Text::Format(december ? year + 1 : year, QStringLiteral("0000")) + QLatin1Char('-') +
           Text::Format(december ? 1 : month + 1, QStringLiteral("00")) +
           QStringLiteral("-01 00:01");
}

QString SettingSwitches() {
    // Each format sits in double quotes, so the shell passes "%l:%M %p %Z" with its blanks to tide
    // as one argument.
    return QStringLiteral(" -df \"%Y-%m-%d\" -tf \"%l:%M %p %Z\" -z n -em x");
}

QString EnterFolder(const QString& xtideFolder) {
    return QStringLiteral("cd ") + ShellWord::ShellPath(xtideFolder) + QStringLiteral(" || exit");
}

QString Build(const QString& xtideFolder, const QString& location, int month, int year) {
    // The begin and end texts are quoted because each holds a blank between its date and its time.
    return EnterFolder(xtideFolder) +
           QStringLiteral("; export HFILE_PATH=./harmonics.tcd; ./tide -l ") +
           ShellWord::Quote(LocationName::ToCommandBytes(location)) + QStringLiteral(" -b ") +
           QLatin1Char('"') + BeginText(month, year) + QLatin1Char('"') + QStringLiteral(" -e ") +
           QLatin1Char('"') + EndText(month, year) + QLatin1Char('"') + SettingSwitches();
}

QString BuildInFeet(const QString& xtideFolder, const QString& location, int month, int year) {
    return Build(xtideFolder, location, month, year) + QStringLiteral(" -u ft");
}

}  // namespace TideCommand
