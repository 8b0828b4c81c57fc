#ifndef ABOUTBOX_H
#define ABOUTBOX_H

#include <QString>

#include <functional>

// The maker's web page, shown on the about box and opened from it.
QString maker_url();
void open_maker_page();

// The modal about box: the maker's logo "data/brunsel_logo.png", `title`,
// the program's name and version `text` in large type, and a flat button
// with the maker's address that calls `open_link`.
void show_about_box(const QString &title, const QString &text,
                    const std::function<void()> &open_link);

#endif
