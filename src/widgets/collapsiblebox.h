#ifndef COLLAPSIBLEBOX_H
#define COLLAPSIBLEBOX_H

#include <QGroupBox>

// A checkable group box that folds away its content while unchecked, so a
// panel can be collapsed to its title line.
class CollapsibleBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit CollapsibleBox(const QString &title, QWidget *parent = nullptr);

    // The panel widget shown inside the box; the box takes it over.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

private:
    void setExpanded(bool expanded);

    QWidget *m_content = nullptr;
};

#endif
