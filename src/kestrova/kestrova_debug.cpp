#include "kestrova.h"

#include "configwriter.h"
#include "debuglog.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

// Off unless enabled ("kestrova.debugwindow.info=true" in QT_LOGGING_RULES):
// a busy link would otherwise flood standard error.
Q_LOGGING_CATEGORY(lcDebugWindow, "kestrova.debugwindow", QtWarningMsg)

namespace {

const char maker_url[] = "http://www.brunsel.de";

// Appends one paragraph as plain text: device text must never be read as
// markup, as QTextEdit::append would do with anything that looks like HTML.
void append_plain(QTextEdit *edit, const QString &text)
{
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    if (!edit->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
}

} // namespace

void kestrova::write_debug_window(const QString &text)
{
    qCInfo(lcDebugWindow).noquote() << text;
    append_plain(debug_window, text);
    ++line_count;
    if (line_count > 4999)
        emit debug_full();
}

void kestrova::clear_debug()
{
    debug_window->clear();
    append_plain(debug_window, tr("Inhalt wurde gelöscht"));
    line_count = 0;
}

void kestrova::open_debugwindow()
{
    debug_widget->resize(350, height());
    place_beside(debug_widget);
}

void kestrova::save_debug_content()
{
    const QString name = QFileDialog::getSaveFileName(
        debug_widget, tr("Inhalt speichern"), QStringLiteral("debug.txt"), tr("Text (*.txt)"));
    const QString content = QStringLiteral("Kestrova: Inhalt vom Debug Fenster\n") +
                            current_time_text() + QStringLiteral("\n\n") +
                            debug_window->toPlainText();
    if (name.isEmpty() || !write_file_atomically(name, content.toLatin1())) {
        message_box(QMessageBox::Information, tr("Debug Fenster"), tr("Keine Datei erstellt"));
        write_debug_window(tr("Inhalt wurde nicht gespeichert"));
    }
}

void kestrova::about()
{
    QMessageBox box;
    box.setIconPixmap(QPixmap(QStringLiteral("data/brunsel_logo.png")));
    box.setWindowTitle(tr("Über Kestrova"));
    box.setInformativeText(QStringLiteral(" \n\n\n\n\n\n "));
    auto *label = new QLabel(&box);
    label->setGeometry(15, 75, 500, 50);
    QFont font = label->font();
    font.setPointSize(13);
    label->setFont(font);
    label->setText(tr("Kestrova\nVersion 2.8.1"));
    auto *link = new QPushButton(&box);
    link->setGeometry(10, 130, 100, 20);
    link->setFlat(true);
    link->setText(QString::fromLatin1(maker_url));
    connect(link, &QPushButton::clicked, this, &kestrova::open_about_link);
    box.setStandardButtons(QMessageBox::Ok);
    // The label and the link lie over the box's own content; only some
    // platforms make a box without text wide enough for them, so room is
    // reserved above the Ok button.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(260, 150, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0, 2,
                      grid->columnCount());
    box.exec();
}

void kestrova::open_about_link()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(maker_url)));
}
