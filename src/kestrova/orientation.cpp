/*
 * Builds the Gyrocontrol dialog, whose button closes it, and turns a mounting-position code into
 * the picture in its label, keeping the file name in picture_file.
 */
#include "orientation.h"

#include "mountingposition.h"
#include "signalpaint.h"

orientation::orientation(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    setWindowTitle(QStringLiteral("Gyrocontrol"));
    connect(ui.pushButton, &QPushButton::clicked, this, &QWidget::close);
}

void orientation::set_orientation_picture(const QString &code)
{
    picture_file = mounting_picture_file(code);
    set_label_picture(ui.label, picture_file);
}
