#ifndef DRTEXT_H
#define DRTEXT_H

#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;
class QTextEdit;

// The page of the device's dead-reckoning text for the page window. A page
// begins with the header "Sensor Data:" and holds at most 12 lines; a line
// with "Sensor Data" but without "Used" starts a new page and is not shown
// itself. The device sends the same page every cycle, so the text box is
// filled only while its window is shown, once per pass of the event loop
// and only when the page differs from what it shows.
class DrPage : public QObject
{
public:
    using QObject::QObject;

    // The text box that shows the page (in its own window).
    void set_display(QTextEdit *display);

    void add_line(const QString &line);
    // Lines of the current page, the header included (0 before the first page).
    int line_count() const { return int(m_lines.size()); }
    // The text box's text, brought up to date first.
    QString text();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void new_page();
    void changed();
    void show_page();

    QPointer<QTextEdit> m_display;
    QStringList m_lines;
    QStringList m_shown;
    bool m_due = false;
};

// The sensor state of a "Sensor Failure" line: what follows its first ":"
// (the whole line without one), every ":" removed, is "-" when all is well:
// "Sensor:" and "Status ok" in green; anything else is shown as the fault in
// red under "Sensor Störung:".
void show_sensor_state(QLabel *caption, QLabel *state, const QString &line);

#endif
