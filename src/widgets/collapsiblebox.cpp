/*
 * Makes a group box whose check box folds its single content widget: toggling the box calls
 * setExpanded, which shows or hides that content.
 */
#include "collapsiblebox.h"

#include <QVBoxLayout>

CollapsibleBox::CollapsibleBox(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
    setCheckable(true);
    setChecked(true);
    setFlat(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    connect(this, &QGroupBox::toggled, this, &CollapsibleBox::setExpanded);
}

void CollapsibleBox::setContent(QWidget *content)
{
    m_content = content;
    content->setParent(this);
    layout()->addWidget(content);
    // The content starts in the box's current state, so an unchecked box keeps it hidden.
    content->setVisible(isChecked());
}

void CollapsibleBox::setExpanded(bool expanded)
{
    // A toggle before setContent has nothing to hide.
    if (m_content)
        m_content->setVisible(expanded);
}
