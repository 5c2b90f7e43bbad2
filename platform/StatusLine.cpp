// StatusLine  A status label that cuts a long text at its end and offers the whole as a tooltip.
#include "platform/StatusLine.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The widest a line of the tooltip grows, in characters.
constexpr int kTipWidth = 80;

// `text` broken at blanks into lines of at most `width` characters; a longer word stands alone.
QString Wrapped(const QString& text, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line = word;
        } else {
            line = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        }
    }
    lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QString StatusLine::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void StatusLine::paintEvent(QPaintEvent* event) {
    const QString shown = ShownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), shown, foregroundRole());
}

bool StatusLine::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && ShownText() != text()) {
        // Wrapped here: a plain tooltip would be one line across the screen, and one in rich
        // text that Qt wraps itself a narrow column.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           Qt::convertFromPlainText(Wrapped(text(), kTipWidth), Qt::WhiteSpacePre),
                           this);
        return true;
    }
    return QLabel::event(event);
}
