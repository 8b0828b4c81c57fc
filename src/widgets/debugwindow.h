#ifndef DEBUGWINDOW_H
#define DEBUGWINDOW_H

#include <QLoggingCategory>
#include <QWidget>

class QPushButton;
class QTextEdit;

// The running diagnostic log of a program: a top-level window with the
// entries and the buttons "Inhalt speichern" and "Schliessen". Entries are
// mirrored as info messages to a logging category of the program, off
// unless Qt's logging rules enable it (e.g. "kestrova.debugwindow.info=true"):
// a busy link would otherwise flood standard error.
class DebugWindow : public QWidget
{
    Q_OBJECT

public:
    // `category` names the mirror; it must live as long as the window (a literal).
    DebugWindow(const QString &title, const char *category);

    QTextEdit *text() const { return m_text; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }

    // One entry, as a plain-text paragraph: device text is never read as markup.
    void append(const QString &entry);
    // Empties the window, leaving only the notice that it was emptied.
    void clearEntries();
    // Asks for a file name and saves `header`, the date and time, an empty
    // line and the entries, replacing the file whole. False when nothing was
    // saved (the dialog cancelled, or the file could not be written).
    bool saveContent(const QString &header);
    // Sized to `width` and the main window's height, then shown beside it.
    void openBeside(QWidget *main, int width);

private:
    QLoggingCategory m_mirror;
    QPushButton *m_save;
    QPushButton *m_close;
    QTextEdit *m_text;
};

#endif
