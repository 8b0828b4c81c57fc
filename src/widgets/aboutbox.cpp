#include "aboutbox.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

QString maker_url()
{
    return QStringLiteral("http://www.brunsel.de");
}

void open_maker_page()
{
    QDesktopServices::openUrl(QUrl(maker_url()));
}

void show_about_box(const QString &title, const QString &text,
                    const std::function<void()> &open_link)
{
    QMessageBox box;
    box.setIconPixmap(QPixmap(QStringLiteral("data/brunsel_logo.png")));
    box.setWindowTitle(title);
    box.setInformativeText(QStringLiteral(" \n\n\n\n\n\n "));
    auto *label = new QLabel(&box);
    label->setGeometry(15, 75, 500, 50);
    QFont font = label->font();
    font.setPointSize(13);
    label->setFont(font);
    label->setText(text);
    auto *link = new QPushButton(&box);
    link->setGeometry(10, 130, 100, 20);
    link->setFlat(true);
    link->setText(maker_url());
    QObject::connect(link, &QPushButton::clicked, &box, [open_link] { open_link(); });
    box.setStandardButtons(QMessageBox::Ok);
    // The label and the link lie over the box's own content; only some
    // platforms make a box without text wide enough for them, so room is
    // reserved above the Ok button.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(260, 150, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0, 2,
                      grid->columnCount());
    box.exec();
}
