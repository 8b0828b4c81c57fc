/*
 * Implements the diagnostic log window. The constructor lays out the text box with the save and
 * close buttons. append adds each entry as one plain-text paragraph and mirrors it to the logging
 * category. saveContent writes the header, a timestamp and the entries to a file the user picks.
 */
#include "debugwindow.h"

#include "configwriter.h"
#include "textwindow.h"
#include "windowplacement.h"

#include <QDateTime>
#include <QFileDialog>
#include <QPushButton>
#include <QTextEdit>

DebugWindow::DebugWindow(const QString &title, const char *category)
    : m_mirror(category, QtWarningMsg), m_save(new QPushButton(tr("Inhalt speichern"), this)),
      m_close(new QPushButton(tr("Schliessen"), this))
{
    setWindowTitle(title);
    m_text = lay_out_text_window(this, {m_save, m_close});
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

// QTextEdit::append would parse anything that looks like HTML.
void DebugWindow::append(const QString &entry)
{
    qCInfo(m_mirror).noquote() << entry;
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    // No new block before the first entry, so the text never starts with an empty line.
    if (!m_text->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(entry);
}

void DebugWindow::clearEntries()
{
    m_text->clear();
    append(tr("Inhalt wurde gelöscht"));
}

bool DebugWindow::saveContent(const QString &header)
{
    const QString name = QFileDialog::getSaveFileName(
        this, tr("Inhalt speichern"), QStringLiteral("debug.txt"), tr("Text (*.txt)"));
    if (name.isEmpty())
        return false;
    // toLatin1 replaces characters outside Latin-1 with '?' in the saved file.
    const QString content = header + QLatin1Char('\n') +
                            QDateTime::currentDateTime().toString(Qt::TextDate) +
                            QStringLiteral("\n\n") + m_text->toPlainText();
    return write_file_atomically(name, content.toLatin1());
}

void DebugWindow::openBeside(QWidget *main, int width)
{
    resize(width, main->height());
    place_beside(main, this);
}
