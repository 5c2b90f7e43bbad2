// StatusLine  A window's one-line status text: a text too long for its width shows its start,
// cut with "…", and its whole as a tooltip, instead of being clipped at both ends.
#pragma once

#include <QLabel>
#include <QString>

class StatusLine : public QLabel {
    Q_OBJECT
  public:
    // Plain text only: whatever a message holds, nothing of it is taken as markup.
    explicit StatusLine(QWidget* parent = nullptr);

    // The text as the line shows it: text() when it fits the width, else as much of its start as
    // fits, followed by "…". A text that fits keeps the label's own alignment; a cut one starts
    // at the left edge.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Over a cut text, the tooltip shows the whole of it, wrapped.
    bool event(QEvent* event) override;
};
